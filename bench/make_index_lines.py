#!/usr/bin/env python3
"""Writes COUNT index-like lines of 76 characters to standard output.

Each line is a blank-filled name field of 36 characters followed by a RIN,
a chart number and two date texts, right-aligned. Names mix upper and lower
case. About three per cent of the lines repeat an earlier line exactly; no
two other lines differ only in letter case, and none holds a character that
lies between Z and a in the code table.
"""
import random
import sys

SURNAMES = ["Smith", "JOHNSON", "Williams", "brown", "Jones", "Garcia",
            "MILLER", "Davis", "rodriguez", "Martinez", "Hernandez", "Lopez",
            "Gonzalez", "WILSON", "Anderson", "Thomas", "taylor", "Moore",
            "Jackson", "Martin", "LEE", "Perez", "Thompson", "White"]
GIVEN = ["John", "MARY", "William", "elizabeth", "James", "Sarah", "Thomas",
         "ANN", "George", "Margaret", "Henry", "jane", "Charles", "Alice"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP",
          "OCT", "NOV", "DEC"]


def date(rng):
    return "%d %s %d" % (rng.randint(1, 28), rng.choice(MONTHS),
                         rng.randint(1600, 1950))


def line(rng):
    name = "%s, %s %s" % (rng.choice(SURNAMES), rng.choice(GIVEN),
                          rng.choice(GIVEN))
    return "%-36.36s%5d%5d%15s%15s" % (name, rng.randint(1, 65535),
                                       rng.randint(1, 9999), date(rng),
                                       date(rng))


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    folded = set()
    lines = []
    out = sys.stdout
    while len(lines) < count:
        if lines and rng.random() < 0.03:
            text = rng.choice(lines)
        else:
            text = line(rng)
            if text.lower() in folded:
                continue
            folded.add(text.lower())
        lines.append(text)
        out.write(text + "\n")


if __name__ == "__main__":
    main()
