#!/usr/bin/env python3
"""Writes a large, realistic family as a GEDCOM 5.5.1 file (UTF-8).

The family grows over generations: the persons of one generation marry
among themselves (some twice after a death, some cousins), and their
children make the next generation, several to a family. Every person has a
name (many with accents), a birth with date and place, most older ones a
death and a burial, occupations, residences, a few notes and sources with
citations. A person of the last generation has hundreds of ancestors.

Usage: bench/make_family.py PERSONS OUTPUT.ged [--seed N] [--note-bytes N]
                             [--xrefs numbered|letters|sparse]
--note-bytes gives every person a note of about N bytes more (in CONC
lines), for files past 4 GB.
The persons' cross-references are @I1@ to @IPERSONS@, the families' @F1@...,
the sources' @S1@...; with --xrefs letters they are spelled as some programs
write them, letters and digits mixed (@P_a8f3c2d1@, @F_...@, @S_...@), with
--xrefs sparse as large numbers far apart (@I406138507761@, ...); the k-th
record's xref is xref(kind, k, style) below. The first person of the last
generation is printed on standard output.
"""

import argparse
import random

GIVEN_MEN = ["Johann", "Jürgen", "José", "François", "Søren", "Łukasz", "Émile",
             "William", "Thomas", "Karl", "Henrik", "Mátyás", "Björn", "Jiří",
             "André", "Piotr", "Giovanni", "Seán", "Ólafur", "Nikolaus"]
GIVEN_WOMEN = ["Anna", "Maria", "Zoë", "Renée", "Ingrid", "Małgorzata", "Inés",
               "Élodie", "Margarethe", "Sofía", "Åsa", "Chloé", "Dorothea",
               "Kateřina", "Eleanor", "Brigitte", "Þóra", "Agnès", "Helga",
               "Wilhelmine"]
SURNAMES = ["Müller", "Schröder", "García", "Núñez", "Dvořák", "Kowalczyk",
            "Østergård", "Lefèvre", "Smith", "Brown", "Håkansson", "Weiß",
            "Ó Briain", "Fernández", "Novák", "Zieliński", "Bäcker", "Jönsson",
            "Castaño", "Lindqvist", "Moreau", "Köhler", "Szabó", "Pérez"]
PLACES = ["Aldmoor, Westfold, Norland", "Saint-Étienne, Loire, France",
          "Kraków, Małopolska, Polska", "Århus, Jylland, Danmark",
          "Zürich, Zürich, Schweiz", "Boston, Suffolk, Massachusetts, USA",
          "Göteborg, Västra Götaland, Sverige", "Sevilla, Andalucía, España",
          "Brno, Morava, Česko", "Cork, Munster, Éire"]
OCCUPATIONS = ["Farmer", "Smith", "Weaver", "Carpenter", "Miller", "Baker",
               "Schoolteacher", "Merchant", "Tailor", "Shoemaker", "Fisher"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP",
          "OCT", "NOV", "DEC"]
SOURCES = 2000
STYLES = ("numbered", "letters", "sparse")
PREFIX = {"I": "P", "F": "F", "S": "S"}


def xref(kind, k, style="numbered"):
    """The cross-reference of the k-th record of a kind ("I", "F", "S")."""
    if style == "letters":
        # Multiplying by an odd number is one to one modulo 2**32.
        return f"@{PREFIX[kind]}_{(k * 2654435761) % (1 << 32):08x}@"
    if style == "sparse":
        # The multiplier is prime to 10**12: one to one below it.
        return f"@{kind}{(k * 2654435761) % 10 ** 12}@"
    return f"@{kind}{k}@"


def date(rng, year):
    kind = rng.random()
    if kind < 0.6:
        return f"{rng.randint(1, 28)} {rng.choice(MONTHS)} {year}"
    if kind < 0.8:
        return f"ABT {year}"
    if kind < 0.9:
        return f"{rng.choice(MONTHS)} {year}"
    return f"BET {year} AND {year + 2}"


class Writer:
    def __init__(self, out, rng, note_bytes, style):
        self.out = out
        self.rng = rng
        self.note_bytes = note_bytes
        self.style = style

    def x(self, kind, k):
        return xref(kind, k, self.style)

    def person(self, p, sex, year, last_generation, famc, fams):
        rng = self.rng
        w = self.out.write
        names = GIVEN_MEN if sex == "M" else GIVEN_WOMEN
        given = rng.choice(names)
        if rng.random() < 0.4:
            given += " " + rng.choice(names)
        surname = rng.choice(SURNAMES)
        w(f"0 {self.x('I', p)} INDI\n1 NAME {given} /{surname}/\n")
        w(f"2 GIVN {given}\n2 SURN {surname}\n1 SEX {sex}\n")
        w(f"1 BIRT\n2 DATE {date(rng, year)}\n2 PLAC {rng.choice(PLACES)}\n")
        if rng.random() < 0.3:
            w(f"2 SOUR {self.x('S', rng.randint(1, SOURCES))}\n3 PAGE p. {rng.randint(1, 400)}\n")
        if not last_generation or rng.random() < 0.3:
            death = year + rng.randint(20, 85)
            w(f"1 DEAT\n2 DATE {date(rng, death)}\n2 PLAC {rng.choice(PLACES)}\n")
            if rng.random() < 0.6:
                w(f"1 BURI\n2 DATE {date(rng, death)}\n2 PLAC {rng.choice(PLACES)}\n")
        if rng.random() < 0.7:
            w(f"1 OCCU {rng.choice(OCCUPATIONS)}\n2 DATE {year + 25}\n")
        if rng.random() < 0.4:
            w(f"1 RESI\n2 DATE {year + 30}\n2 PLAC {rng.choice(PLACES)}\n")
            if rng.random() < 0.5:
                w(f"2 SOUR {self.x('S', rng.randint(1, SOURCES))}\n3 PAGE entry {rng.randint(1, 9999)}\n")
        if rng.random() < 0.1:
            w("1 NOTE Remembered in the parish chronicle as a kind and "
              "hard-working soul;\n2 CONT the family kept the house near "
              "the church for three generations.\n")
        if rng.random() < 0.2:
            w(f"1 SOUR {self.x('S', rng.randint(1, SOURCES))}\n2 PAGE folio {rng.randint(1, 300)}\n")
        if self.note_bytes:
            piece = "The chronicle of the parish tells of this life at length. "
            w("1 NOTE " + piece + "\n")
            for _ in range(self.note_bytes // (len(piece) + 7)):
                w("2 CONC " + piece + "\n")
        for f in fams:
            w(f"1 FAMS {self.x('F', f)}\n")
        if famc:
            w(f"1 FAMC {self.x('F', famc)}\n")


def generation_sizes(persons):
    # Twelve generations, each about 1.35 times the one before.
    weights = [1.35 ** g for g in range(12)]
    total = sum(weights)
    sizes = [max(4, int(persons * w / total)) for w in weights]
    sizes[-1] += persons - sum(sizes)
    return sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("persons", type=int)
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--note-bytes", type=int, default=0)
    parser.add_argument("--xrefs", choices=STYLES, default="numbered")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    sizes = generation_sizes(args.persons)

    # Persons by number, with their sex, birth year, generation and parents'
    # family; families with husband, wife and children.
    sex, year, famc = [None], [0], [0]
    fams = [None]
    families = [None]  # (husband, wife, marriage year, children)
    first = 1
    generation_start = []
    for g, size in enumerate(sizes):
        generation_start.append(first)
        base = 1650 + 28 * g
        parents = []
        if g > 0:
            parents = couples
        for i in range(size):
            sex.append("M" if rng.random() < 0.5 else "F")
            year.append(base + rng.randint(0, 10))
            fams.append([])
            if parents:
                f = rng.choice(parents)
                famc.append(f)
                families[f][3].append(first + i)
            else:
                famc.append(0)
        members = list(range(first, first + size))
        men = [p for p in members if sex[p] == "M"]
        women = [p for p in members if sex[p] == "F"]
        rng.shuffle(men)
        rng.shuffle(women)
        single = set(women)
        couples = []

        def cousin_of(man):
            # A woman whose grandparents are the man's father's parents.
            father = families[famc[man]][0] if famc[man] else 0
            grand = famc[father] if father else 0
            if not grand:
                return None
            for uncle in families[grand][3]:
                for f in fams[uncle]:
                    for child in families[f][3]:
                        if child in single and famc[child] != famc[man]:
                            return child
            return None

        def marry(man, woman, married):
            families.append((man, woman, married, []))
            f = len(families) - 1
            fams[man].append(f)
            fams[woman].append(f)
            couples.append(f)

        next_woman = 0
        for man in men:
            wife = cousin_of(man) if g > 1 and rng.random() < 0.05 else None
            while wife is None and next_woman < len(women):
                if women[next_woman] in single:
                    wife = women[next_woman]
                next_woman += 1
            if wife is None:
                break
            single.discard(wife)
            marry(man, wife, year[man] + 24)
            # Remarriage after a death: a second wife for some men.
            if rng.random() < 0.08 and next_woman < len(women):
                second = women[next_woman]
                next_woman += 1
                if second in single:
                    single.discard(second)
                    marry(man, second, year[man] + 35)
        first += size

    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("0 HEAD\n1 SOUR bench\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                  "1 CHAR UTF-8\n")
        writer = Writer(out, rng, args.note_bytes, args.xrefs)
        x = writer.x
        last = generation_start[-1]
        for p in range(1, len(sex)):
            writer.person(p, sex[p], year[p], p >= last, famc[p], fams[p])
        for f in range(1, len(families)):
            husband, wife, married, children = families[f]
            out.write(f"0 {x('F', f)} FAM\n1 HUSB {x('I', husband)}\n"
                      f"1 WIFE {x('I', wife)}\n")
            for c in children:
                out.write(f"1 CHIL {x('I', c)}\n")
            out.write(f"1 MARR\n2 DATE {date(rng, married)}\n"
                      f"2 PLAC {rng.choice(PLACES)}\n")
            if rng.random() < 0.1:
                out.write(f"2 SOUR {x('S', rng.randint(1, SOURCES))}\n")
        for s in range(1, SOURCES + 1):
            out.write(f"0 {x('S', s)} SOUR\n1 TITL Kirchenbuch {s}, Taufen und "
                      f"Trauungen\n1 AUTH Pfarramt {rng.choice(SURNAMES)}\n")
        out.write("0 TRLR\n")
    print(xref("I", generation_start[-1], args.xrefs))


if __name__ == "__main__":
    main()
