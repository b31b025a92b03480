"""Read a PAF database the way the charts and the notes pages read it:
names given first, places, dates as printed, marriage chains, notes lines.
Text comes back as Unicode, read from code page 437."""

import os

from pedigree_model import (Individual, Marriage, format_date, text_to_nul,
                            u16)


def _records(path, size):
    with open(path, "rb") as f:
        data = f.read()
    count = 0
    if len(data) >= 11:
        head = data[1:11].decode("ascii", "replace").strip()
        digits = ""
        for ch in head:
            if not ch.isdigit():
                break
            digits += ch
        count = int(digits) if digits else 0
    return data, count


def text437(b):
    return b.decode("cp437")


class PafDatabase:
    def __init__(self, dbdir):
        self.names, self.name_count = _records(os.path.join(dbdir, "name2.dat"), 21)
        self.indiv, self.rin_max = _records(os.path.join(dbdir, "indiv2.dat"), 92)
        self.marr, self.mrin_max = _records(os.path.join(dbdir, "marr2.dat"), 28)
        self.notes, self.note_count = _records(os.path.join(dbdir, "notes2.dat"), 256)

    def _rec(self, data, size, n):
        raw = data[n * size:(n + 1) * size]
        return raw + bytes(size - len(raw))

    def person(self, rin):
        return Individual(self._rec(self.indiv, 92, rin), rin)

    def marriage(self, mrin):
        return Marriage(self._rec(self.marr, 28, mrin))

    def piece(self, n):
        if n == 0:
            return None
        return text437(text_to_nul(self._rec(self.names, 21, n)[2:19]))

    def name(self, p):
        out = ""
        for g in p.given:
            if g:
                out += self.piece(g) + " "
        out += self.piece(p.surname) if p.surname else "????"
        if p.title:
            out += " " + self.piece(p.title)
        return out

    def name_pieces(self, p):
        return ([self.piece(g) for g in p.given], self.piece(p.surname),
                self.piece(p.title))

    def place(self, pl):
        out = ""
        for i, n in enumerate(pl):
            if n:
                out += self.piece(n)
            if i < 3:
                out += ","
        return out.rstrip(",")

    def levels(self, pl):
        return [self.piece(n) for n in pl]

    @staticmethod
    def date(d):
        return text437(format_date(d))

    def chain(self, p):
        """The person's marriages in the order the charts walk them."""
        out, seen, m = [], set(), p.firstMarriage
        while m and m not in seen:
            seen.add(m)
            out.append(m)
            rec = self.marriage(m)
            m = rec.husbandNextMarriage if p.sex == ord("M") else rec.wifeNextMarriage
        return out

    def note_lines(self, p):
        """The notes of a person as the notes page prints them: the text on
        the name line, then each following line without its indent."""
        text, c, seen, n = bytearray(), 0, set(), p.firstNote
        while n and n not in seen:
            seen.add(n)
            rec = self._rec(self.notes, 256, n)
            for b in rec[2:]:
                if b == 1 and c == 0:
                    text += b"\n"
                    c = 1
                elif b != 0:
                    text.append(b)
                    c += 1
                elif c == 0:
                    c = 1
                elif c == 1:
                    c = 0
                    break
                else:
                    text += b"\n"
                    c = 0
            n = u16(rec, 0)
        return [line.rstrip(" ") for line in text437(bytes(text)).split("\n")]
