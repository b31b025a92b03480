#!/usr/bin/env python3
"""Reference model of a whole pedigree run.

Given a directory that holds the five PAF files and the option words, the
model computes the bytes of pedigree.rpt and pedigree.ndx, the bytes written
to standard output and standard error, and the exit status, without touching
the directory.  Everything is kept in memory; only the observable effects of
the work files matter.
"""

import os
import sys

MONTH_WORDS = [
    b"NOMONTH", b"Jan", b"Feb", b"Mar", b"Apr", b"May", b"Jun", b"Jul",
    b"Aug", b"Sep", b"Oct", b"Nov", b"Dec", b"SEENOTES", b"SUBMITTED",
    b"CLEARED", b"UNCLEARED", b"COMPLETED", b"CANCELLED", b"STILLBORN",
    b"INFANT", b"DNS/CAN", b"DNS", b"BIC", b"CHILD",
]
PREFIXES = [b"BEF ", b"ABT ", b"", b"AFT "]

PAF_FILES = [
    (b"name2.dat", 21),
    (b"indiv2.dat", 92),
    (b"marr2.dat", 28),
    (b"notes2.dat", 256),
    (b"namadd2.dat", 224),
]

EPSON_ON = b"\x0f"
EPSON_OFF = b"\x12"
HP_ON = b"\x1b&l6D\x1b(8U\x1b(s0P\x1b&k2S"
HP_OFF = b"\x1b&l6D\x1b(8U\x1b(s0P\x1b&k0S"
FORM_FEED = b"\x0c"

NOTES_PAGE_LINES = 55
INDEX_NAME_LINES = 51
INDEX_HEADER = (
    b"                        INDEX OF NAMES ON PEDIGREE CHART\n"
    + b"=" * 80 + b"\n"
    + b"Name                                  RIN Chrt           Born           Died\n"
    + b"-" * 80 + b"\n"
)

# (length, [(column, text), ...]) for template lines 0 to 62.
def _dash(a, b):
    return (a, b"-" * (b - a + 1))

TEMPLATE_SPEC = [
    (0, []),
    (71, [(57, b"PEDIGREE CHART")]),
    (77, []), (121, []), (77, []), (77, []), (77, []), (77, []),
    (130, [(87, b"8"), _dash(89, 129)]),
    (130, [(88, b"| BORN:")]),
    (100, [(88, b"| PLACE:")]),
    (100, [(88, b"| MARR:")]),
    (100, [(45, b"4"), _dash(47, 87), (88, b"| PLACE:")]),
    (100, [(46, b"| BORN:"), (88, b"| DIED:")]),
    (100, [(46, b"| PLACE:"), (88, b"| PLACE:")]),
    (89, [(46, b"| MARR:"), (88, b"|")]),
    (130, [(46, b"| PLACE:"), (87, b"9"), _dash(89, 129)]),
    (130, [(46, b"| DIED:"), (90, b"BORN:")]),
    (100, [(46, b"| PLACE:"), (90, b"PLACE:")]),
    (100, [(3, b"2"), _dash(5, 45), (46, b"|"), (90, b"DIED:")]),
    (100, [(4, b"| BORN:"), (46, b"|"), (90, b"PLACE:")]),
    (47, [(4, b"| PLACE:"), (46, b"|")]),
    (130, [(4, b"| MARR:"), (46, b"|"), (86, b"10"), _dash(89, 129)]),
    (130, [(4, b"| PLACE:"), (46, b"|"), (88, b"| BORN:")]),
    (100, [(4, b"| DIED:"), (46, b"|"), (88, b"| PLACE:")]),
    (100, [(4, b"| PLACE:"), (46, b"|"), (88, b"| MARR:")]),
    (100, [(4, b"|"), (45, b"5"), _dash(47, 87), (88, b"| PLACE:")]),
    (100, [(4, b"|"), (48, b"BORN:"), (88, b"| DIED:")]),
    (100, [(4, b"|"), (48, b"PLACE:"), (88, b"| PLACE:")]),
    (89, [(4, b"|"), (48, b"DIED:"), (88, b"|")]),
    (130, [(4, b"|"), (48, b"PLACE:"), (86, b"11"), _dash(89, 129)]),
    (130, [(3, b"1"), _dash(5, 42), (90, b"BORN:")]),
    (100, [(4, b"| BORN:"), (90, b"PLACE:")]),
    (100, [(4, b"| PLACE:"), (90, b"DIED:")]),
    (100, [(4, b"| MARR:"), (90, b"PLACE:")]),
    (17, [(4, b"| PLACE:")]),
    (130, [(4, b"| DIED:"), (86, b"12"), _dash(89, 129)]),
    (130, [(4, b"| PLACE:"), (88, b"| BORN:")]),
    (100, [(4, b"|"), _dash(5, 45), (88, b"| PLACE:")]),
    (100, [(4, b"| Spouse"), (88, b"| MARR:")]),
    (100, [(4, b"|"), (45, b"6"), _dash(47, 87), (88, b"| PLACE:")]),
    (100, [(4, b"|"), (46, b"| BORN:"), (88, b"| DIED:")]),
    (100, [(4, b"|"), (46, b"| PLACE:"), (88, b"| PLACE:")]),
    (89, [(4, b"|"), (46, b"| MARR:"), (88, b"|")]),
    (130, [(4, b"|"), (46, b"| PLACE:"), (86, b"13"), _dash(89, 129)]),
    (130, [(4, b"|"), (46, b"| DIED:"), (90, b"BORN:")]),
    (100, [(4, b"|"), (46, b"| PLACE:"), (90, b"PLACE:")]),
    (99, [(3, b"3"), _dash(5, 45), (46, b"|"), (90, b"DIED:")]),
    (100, [(6, b"BORN:"), (46, b"|"), (90, b"PLACE:")]),
    (47, [(6, b"PLACE:"), (46, b"|")]),
    (130, [(6, b"DIED:"), (46, b"|"), (86, b"14"), _dash(89, 129)]),
    (130, [(6, b"PLACE:"), (46, b"|"), (88, b"| BORN:")]),
    (100, [(46, b"|"), (88, b"| PLACE:")]),
    (99, [(46, b"|"), (88, b"| MARR:")]),
    (100, [(45, b"7"), _dash(47, 87), (88, b"| PLACE:")]),
    (99, [(48, b"BORN:"), (88, b"| DIED:")]),
    (100, [(48, b"PLACE:"), (88, b"| PLACE:")]),
    (89, [(3, b"Name and address of submitter:"), (48, b"DIED:"), (88, b"|")]),
    (130, [(48, b"PLACE:"), (86, b"15"), _dash(89, 129)]),
    (130, [(90, b"BORN:")]),
    (100, [(90, b"PLACE:")]),
    (99, [(90, b"DIED:")]),
    (100, [(3, b"Phone:"), (90, b"PLACE:")]),
]


def build_template():
    lines = []
    for length, texts in TEMPLATE_SPEC:
        buf = bytearray(b" " * length)
        for col, text in texts:
            assert col + len(text) <= length, (length, col, text)
            buf[col:col + len(text)] = text
        lines.append(bytes(buf))
    assert len(lines) == 63
    return lines


TEMPLATE = build_template()

POSITIONS = {
    1: (31, 3), 2: (19, 3), 3: (47, 3), 4: (12, 45), 5: (26, 45),
    6: (40, 45), 7: (54, 45), 8: (8, 87), 9: (16, 87), 10: (22, 87),
    11: (30, 87), 12: (36, 87), 13: (44, 87), 14: (50, 87), 15: (58, 87),
}

LEGEND = [b"Ordinance Codes:", b"B=Baptized", b"E=Endowed",
          b"P=Sealed to parents", b"S=Sealed to spouse",
          b"C=Children's ordinances"]


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def u16(b, off):
    return b[off] | (b[off + 1] << 8)


def decimal_low16(text):
    """Old number input: blanks/tabs, one sign, digits; low 16 bits."""
    i = 0
    n = len(text)
    while i < n and text[i] in (0x20, 0x09):
        i += 1
    neg = False
    if i < n and text[i] in (0x2B, 0x2D):
        neg = text[i] == 0x2D
        i += 1
    v = 0
    while i < n and 0x30 <= text[i] <= 0x39:
        v = (v * 10 + text[i] - 0x30) & 0xFFFF
        i += 1
    if neg:
        v = (-v) & 0xFFFF
    return v


def text_to_nul(b):
    z = b.find(b"\0")
    return b if z < 0 else b[:z]


def split_limited_lines(data, limit):
    """Line reader with a piece limit: lines up to limit characters come
    whole (their newline taken); longer lines come in pieces of limit
    characters; a last line without newline comes as it is."""
    out = []
    pos = 0
    n = len(data)
    while pos < n:
        nl = data.find(b"\n", pos)
        end = n if nl < 0 else nl
        if end - pos <= limit:
            out.append(data[pos:end])
            pos = end + 1 if nl >= 0 else n
        else:
            out.append(data[pos:pos + limit])
            pos += limit
    return out


def trim_trailing_blanks(line):
    n = len(line)
    while n > 1 and line[n - 1] == 0x20:
        n -= 1
    return line[:n]


def format_date(d):
    if d == b"\0\0\0\0":
        return b""
    D = d[0] | (d[1] << 8) | (d[2] << 16) | (d[3] << 24)
    year = ((D & 0xFF) << 4) | ((D >> 12) & 0xF)
    code = ((D >> 7) & 0x1E) | ((D >> 23) & 1)
    day = (D >> 18) & 0x1F
    mod = (D >> 16) & 3
    dual = D >> 24
    out = PREFIXES[mod]
    if code or day:
        word = MONTH_WORDS[code] if code < len(MONTH_WORDS) else MONTH_WORDS[0]
        if day == 0:
            out += b"%s %d" % (word, year)
        else:
            out += b"%2d %s %d" % (day, word, year)
    elif year:
        out += b"%d" % year
    if dual:
        out += b"/%d" % (year + dual)
    return out


class Fatal(Exception):
    def __init__(self, status):
        super().__init__(status)
        self.status = status


class Individual:
    __slots__ = ("surname", "given", "title", "sex", "birthDate",
                 "birthPlace", "deathDate", "deathPlace", "firstMarriage",
                 "parentsMarriage", "firstNote", "rin")

    @staticmethod
    def zero():
        return Individual(bytes(92), 0)

    def __init__(self, raw, rin):
        self.surname = u16(raw, 0)
        self.given = (u16(raw, 2), u16(raw, 4), u16(raw, 6))
        self.title = u16(raw, 8)
        self.sex = raw[10]
        self.birthDate = raw[11:15]
        self.birthPlace = tuple(u16(raw, 15 + 2 * j) for j in range(4))
        self.deathDate = raw[35:39]
        self.deathPlace = tuple(u16(raw, 39 + 2 * j) for j in range(4))
        self.firstMarriage = u16(raw, 76)
        self.parentsMarriage = u16(raw, 78)
        self.firstNote = u16(raw, 90)
        self.rin = rin


class Marriage:
    def __init__(self, raw):
        self.husband = u16(raw, 0)
        self.wife = u16(raw, 2)
        self.marriageDate = raw[6:10]
        self.marriagePlace = tuple(u16(raw, 10 + 2 * j) for j in range(4))
        self.wifeNextMarriage = u16(raw, 23)
        self.husbandNextMarriage = u16(raw, 25)


class Model:
    def __init__(self, dbdir, words, today, argv0=b"pedigree", env=None):
        self.dbdir = dbdir
        self.env = {} if env is None else env
        self.words = [argv0] + [w if isinstance(w, bytes) else w.encode()
                                for w in words]
        self.today = today  # (year, month, day)
        self.out = bytearray()
        self.err = bytearray()
        self.report = None
        self.index_out = None
        # run settings
        self.startRin = 1
        self.startSpouseRin = 0
        self.firstChartNo = 1
        self.nextChartNo = 2
        self.maxGenerations = 32767
        self.showRin = 1
        self.showMrin = 1
        self.showLegend = 0
        self.showNotes = 1
        self.printerType = 0

    # ---- console -------------------------------------------------------
    def say(self, b):
        self.out += b

    def warn(self, b):
        self.err += b

    # ---- options -------------------------------------------------------
    def print_options(self):
        self.say(b"\"r\" Start rin %d\n" % self.startRin)
        self.say(b"\"s\" Start spouse rin %d\n" % self.startSpouseRin)
        self.say(b"\"S\" Starting chart number %d\n" % self.firstChartNo)
        self.say(b"\"C\" Contining chart number %d\n" % self.nextChartNo)
        self.say(b"\"m\" Maximum generations to follow %d\n" % self.maxGenerations)
        self.say(b"\"R\" Show rin numbers %d\n" % self.showRin)
        self.say(b"\"M\" Show mrin numbers %d\n" % self.showMrin)
        self.say(b"\"n\" Show notes %d\n" % self.showNotes)
        self.say(b" \"d\" Deletes index files created for the gedcom file\n")
        self.say(b"\"p\" Select printer type %d\n" % self.printerType)
        self.say(b"Current printer type is "
                 + (b"Epson\n" if self.printerType == 0 else b"HP\n"))

    def print_usage(self):
        self.say(b"%s -[rsSCmRMn]<value>\n" % self.words[0])
        self.warn(b"REV 2.01\n")
        self.say(b"Generate cascading pedigree charts from PAF data.\n"
                 b"Charts are identical to PAF generated charts with\n"
                 b"the addition of all notes displayed on following pages.\n"
                 b"Selectable options are:\n")
        self.print_options()

    def scan_options(self):
        letters = b"r:s:n:S:C:R:M:L:m:p:d"
        words = self.words
        argc = len(words)
        idx, pos = 1, 1
        while True:
            if pos == 1:
                if idx >= argc or not words[idx].startswith(b"-") or words[idx] == b"-":
                    return
                if words[idx] == b"--":
                    return
            word = words[idx]
            ch = word[pos]
            li = letters.find(bytes([ch]))
            if ch == 0x3A or li < 0:
                self.warn(words[0] + b": illegal option -- " + bytes([ch]) + b"\n")
                pos += 1
                if pos >= len(word):
                    idx += 1
                    pos = 1
                self.print_usage()
                raise Fatal(255)
            takes = li + 1 < len(letters) and letters[li + 1] == 0x3A
            if takes:
                if pos + 1 < len(word):
                    arg = word[pos + 1:]
                    idx += 1
                else:
                    idx += 1
                    if idx >= argc:
                        self.warn(words[0] + b": option requires an argument -- "
                                  + bytes([ch]) + b"\n")
                        self.print_usage()
                        raise Fatal(255)
                    arg = words[idx]
                    idx += 1
                pos = 1
                self.apply_option(ch, arg)
            else:
                pos += 1
                if pos >= len(word):
                    pos = 1
                    idx += 1
                # the only letter without argument is d
                self.print_usage()
                raise Fatal(255)

    def apply_option(self, ch, arg):
        v = decimal_low16(arg)
        c = chr(ch)
        if c == "p":
            if v not in (0, 1):
                self.say(b"Illegal printer type\n")
                self.say(b"Allowed printer types are:\n0 = Epson\n1 = HP\n")
                raise Fatal(255)
            self.printerType = v
        elif c == "r":
            self.startRin = v
        elif c == "s":
            self.startSpouseRin = v
        elif c == "S":
            self.firstChartNo = s16(v)
        elif c == "C":
            self.nextChartNo = s16(v)
        elif c == "m":
            self.maxGenerations = s16(v)
        elif c == "R":
            self.showRin = s16(v)
        elif c == "M":
            self.showMrin = s16(v)
        elif c == "L":
            self.showLegend = s16(v)
        elif c == "n":
            self.showNotes = s16(v)

    # ---- PAF files -----------------------------------------------------
    def open_paf(self):
        self.paf = []
        for name, reclen in PAF_FILES:
            path = os.path.join(self.dbdir, name.decode())
            data = None
            if os.path.isfile(path):
                try:
                    with open(path, "rb") as f:
                        data = f.read()
                except OSError:
                    data = None
            if data is None:
                self.warn(b"Cannot open %s.\n" % name)
                self.paf.append((None, reclen, 0))
                continue
            head = data[1:11]
            head = head + bytes(10 - len(head))
            count = decimal_low16(text_to_nul(head))
            self.paf.append((data, reclen, count))

    def read_record(self, fileno, n):
        data, reclen, _ = self.paf[fileno]
        if data is None:
            self.say(b"Error in read %u\n" % n)
            return bytes(reclen)
        off = n * reclen
        chunk = data[off:off + reclen]
        if not chunk:
            self.say(b"Error in read %u\n" % n)
            return bytes(reclen)
        return chunk + bytes(reclen - len(chunk))

    def read_individual(self, rin):
        if self.rin_max == 0:
            self.warn(b"\nApplication err.  Must fill in rin_max. Aborting\n")
            raise Fatal(255)
        if rin == 0 or rin > self.rin_max:
            return Individual.zero()
        return Individual(self.read_record(1, rin), rin)

    def read_marriage(self, mrin):
        return Marriage(self.read_record(2, mrin))

    def read_note(self, n):
        raw = self.read_record(3, n)
        return u16(raw, 0), raw[2:256]

    def piece(self, n):
        raw = self.read_record(0, n)
        return text_to_nul(raw[2:19])

    # ---- names and places ----------------------------------------------
    def name_given_first(self, p):
        out = b""
        for g in p.given:
            if g:
                out += self.piece(g) + b" "
        out += self.piece(p.surname) if p.surname else b"????"
        if p.title:
            out += b" " + self.piece(p.title)
        return out

    def name_surname_first(self, p):
        givens = b""
        for g in p.given:
            if g:
                givens += self.piece(g) + b" "
        out = (self.piece(p.surname) if p.surname else b"????") + b" "
        out += givens
        if p.title:
            out += b" " + self.piece(p.title)
        return out

    def place_text(self, pl):
        out = b""
        for j, n in enumerate(pl):
            if n:
                out += self.piece(n)
            if j < 3:
                out += b","
        return out.rstrip(b",")

    # ---- bookkeeping ---------------------------------------------------
    def slot(self, rin):
        return self.rinmap.get(rin, (0, 0, 0))

    # ---- chart page ----------------------------------------------------
    def lay(self, line, col, text, most=None):
        n = len(text) if most is None else min(most, len(text))
        if n == 0:
            return
        cur = self.page[line]
        assert col <= len(cur)
        self.page[line] = cur[:col] + text[:n] + cur[col + n:]

    # ---- chart assembly ------------------------------------------------
    def find_ancestor(self, root, k):
        """Returns (found, rin, record)."""
        if root > self.rin_max:
            return 0, 0, None
        cur = self.read_individual(root)
        currin = root
        if cur.sex == 0x44:
            return 0, 0, None
        mask = 1
        while mask * 2 <= k:
            mask *= 2
        first = True
        while mask > 1:
            mask //= 2
            if not first and self.slot(currin)[2] == 1:
                return 0, 0, None
            first = False
            if cur.parentsMarriage == 0:
                return 0, 0, None
            m = self.read_marriage(cur.parentsMarriage)
            nxt = m.wife if k & mask else m.husband
            if nxt == 0:
                return 0, 0, None
            cur = self.read_individual(nxt)
            currin = nxt
        return 1, currin, cur

    def write_person_notes(self, i, rin):
        p = self.read_individual(rin)
        if p.sex == 0x44 or p.firstNote == 0:
            return
        buf = self.notes
        buf += b"\n%s [%d]" % (self.name_given_first(p), i + 1)
        c = 0
        brk = False
        seen = set()
        n = p.firstNote
        while n:
            if n in seen:
                self.warn(b"Note chain of RIN %u loops at record %u\n" % (rin, n))
                break
            seen.add(n)
            nxt, text = self.read_note(n)
            for b in text:
                if b == 1 and c == 0:
                    buf += b"\n  "
                    brk = True
                    c = 1
                elif b != 0:
                    buf.append(b)
                    c += 1
                elif c == 0:
                    c = 1
                elif c == 1:
                    c = 0
                    break
                else:
                    buf += b"\n  "
                    c = 0
            n = nxt
        if not brk:
            buf += b"\n"

    def fill_position(self, p, q, i, r):
        L, K = POSITIONS[i + 1]
        name = self.name_given_first(p)
        if self.showRin:
            name += b"-%u" % r
        iname = self.name_surname_first(p)
        self.say(b"Chart %3.3d Position %2.2d %32.32s\r" % (self.currentChartNo, i + 1, name))
        self.lay(L, K + 3, name, 36)
        if i == 0 and q.rin != 0:
            qname = self.name_given_first(q)
            if self.showRin:
                qname += b"-%u" % q.rin
            self.lay(L + 8, K + 10, qname, 36)
        chart, pos, placed = self.slot(r)
        if placed != 0 and i != 0:
            self.lay(L + 2, K + 10, b"This person is the same person", 36)
            self.lay(L + 3, K + 10, b"as no. %d on chart no. %d" % (pos + 1, chart))
            return 0
        birth = format_date(p.birthDate)
        self.lay(L + 1, K + 10, birth, 36)
        self.lay(L + 2, K + 10, self.place_text(p.birthPlace), 36)
        with_marr = i == 0 or i % 2 == 1
        if with_marr:
            mrin = p.firstMarriage
            seen = set()
            while mrin:
                if mrin in seen:
                    self.warn(b"Marriage chain of RIN %u loops at MRIN %u\n" % (r, mrin))
                    break
                seen.add(mrin)
                m = self.read_marriage(mrin)
                partner = m.wife if p.sex == 0x4D else m.husband
                if partner == q.rin:
                    self.lay(L + 3, K + 10, format_date(m.marriageDate), 36)
                    self.lay(L + 4, K + 10, self.place_text(m.marriagePlace), 36)
                    break
                mrin = m.husbandNextMarriage if p.sex == 0x4D else m.wifeNextMarriage
        death = format_date(p.deathDate)
        self.lay(L + (5 if with_marr else 3), K + 10, death, 36)
        self.index += b"%-32.32s %8u %4d %14s %14s\n" % (
            iname, r, self.currentChartNo, birth, death)
        self.lay(L + (6 if with_marr else 4), K + 10, self.place_text(p.deathPlace), 36)
        return 1

    def make_chart(self, root, spouse):
        self.page = list(TEMPLATE)
        self.lay(3, 59, self.chartDateText)
        self.lay(3, 116, b"Chart no. %d" % self.currentChartNo)
        if self.showLegend:
            for j, t in enumerate(LEGEND):
                self.lay(7 + j, 3, t)
        if self.currentChartNo != 1:
            chart, pos, placed = self.slot(root)
            if placed == 1:
                self.lay(5, 0, b"Number 1 on this chart is the same as no. %-2d on chart no. %d"
                         % (pos + 1, chart))
        self.notes = bytearray()
        placed_persons = []
        zero = Individual.zero()
        for k in range(1, 16):
            i = k - 1
            found, rin, p = self.find_ancestor(root, k)
            if not found:
                continue
            if k == 1:
                q = self.read_individual(spouse)
                qrin = spouse
            else:
                ok, qrin, q = self.find_ancestor(root, k + 1 if p.sex == 0x4D else k - 1)
                if not ok:
                    q, qrin = zero, 0
            if self.fill_position(p, q, i, rin):
                if self.showNotes:
                    self.write_person_notes(i, rin)
                if k >= 8 and (self.find_ancestor(root, 2 * k)[0]
                               or self.find_ancestor(root, 2 * k + 1)[0]):
                    L, K = POSITIONS[k]
                    self.lay(L + 1, K + 41, b"%4d" % self.nextChartNo)
                    gen = self.chartGeneration + 4
                    if gen < self.maxGenerations:
                        self.queue.append((rin, qrin, self.nextChartNo, k,
                                           self.currentChartNo, s16(gen)))
                    self.nextChartNo = s16(self.nextChartNo + 1)
            placed_persons.append((rin, i))
        rep = self.report
        on, off = (EPSON_ON, EPSON_OFF) if self.printerType == 0 else (HP_ON, HP_OFF)
        rep += on
        for line in self.page:
            rep += trim_trailing_blanks(line) + b"\n"
        rep += off + FORM_FEED
        self.write_notes_pages()
        for rin, i in placed_persons:
            self.rinmap[rin] = (self.currentChartNo, i, 1)
        self.chartsMade += 1

    def write_notes_pages(self):
        if not self.showNotes:
            return
        rep = self.report
        page = 1
        t = 0
        for line in split_limited_lines(bytes(self.notes), 254):
            if t > NOTES_PAGE_LINES:
                rep += FORM_FEED
                t = 0
                page += 1
            if t == 0:
                rep += (b"                                  Page %d of notes for chart no. %d\n\n"
                        % (page, self.currentChartNo))
                t += 2
            rep += trim_trailing_blanks(line) + b"\n"
            t += 1
        if t != 0:
            rep += FORM_FEED

    # ---- index ---------------------------------------------------------
    def sorted_index(self):
        records = split_limited_lines(bytes(self.index), 133)
        fold = bytes.maketrans(bytes(range(65, 91)), bytes(range(97, 123)))
        records.sort(key=lambda r: r.translate(fold))
        out = []
        for r in records:
            if out and out[-1] == r:
                continue
            out.append(r)
        return out

    def write_index_pages(self, lines):
        ndx = bytearray(INDEX_HEADER)
        count = 0
        for line in split_limited_lines(b"".join(l + b"\n" for l in lines), 255):
            if count == INDEX_NAME_LINES:
                ndx += FORM_FEED + INDEX_HEADER
                count = 0
            ndx += line + b"\n"
            count += 1
        ndx += FORM_FEED
        return bytes(ndx)

    def choose_tmp_dir(self):
        tmp = b"c:\\tmp"
        for name in ("TMP", "tmp", "TEMP", "temp"):
            if name in self.env:
                tmp = self.env[name].encode()
                break
        ok = tmp != b"" and os.path.exists(os.path.join(self.dbdir.encode(), tmp))
        if not ok:
            self.warn(b"Can't access tmp directory \"%s\"\n" % tmp)
            self.warn(b"Tmp files normally go in c:\\tmp\n")
            self.warn(b"or as specified by TMP or TEMP environmental variables\n")
            self.warn(b"Defaulting to current directory\n")

    # ---- run -----------------------------------------------------------
    def run(self):
        try:
            self.scan_options()
            self.say(b"Generating chart with options:\n")
            self.print_options()
            self.report = bytearray()
            self.open_paf()
            self.rin_max = self.paf[1][2]
            if self.rin_max == 0:
                self.warn(b"\nApplication err.  Must fill in rin_max. Aborting\n")
                raise Fatal(255)
            self.queue = []
            self.rinmap = {}
            y, mo, d = self.today
            self.chartDateText = b"%d %s %d" % (d, MONTH_WORDS[mo], y)
            self.currentChartNo = self.firstChartNo
            self.chartGeneration = 1
            self.chartsMade = 0
            self.say(b"\n")
            self.index = bytearray()
            self.make_chart(self.startRin, self.startSpouseRin)
            while True:
                idx = self.chartsMade - 1
                if idx < 0 or idx >= len(self.queue):
                    break
                rin, sp, chart, _pos, _from, gen = self.queue[idx]
                self.currentChartNo = chart
                self.chartGeneration = gen
                self.make_chart(rin, sp)
            self.say(b"\n")
            self.say(b"Sorting index file\n")
            self.choose_tmp_dir()
            self.index_out = self.write_index_pages(self.sorted_index())
            status = 0
        except Fatal as e:
            status = e.status
        crlf = lambda b: None if b is None else bytes(b).replace(b"\n", b"\r\n")
        return {
            "rpt": crlf(self.report),
            "ndx": crlf(self.index_out),
            "stdout": bytes(self.out),
            "stderr": bytes(self.err),
            "status": status,
        }


def run_model(dbdir, words, today, argv0=b"pedigree", env=None):
    """env: the sort's directory variables (TMP, tmp, TEMP, temp) that are set."""
    return Model(dbdir, words, today, argv0, env).run()


def main(argv):
    import datetime
    if len(argv) < 2:
        print("usage: pedigree_model.py DBDIR [option words...]", file=sys.stderr)
        return 2
    t = datetime.date.today()
    res = run_model(argv[1], argv[2:], (t.year, t.month, t.day))
    for key in ("rpt", "ndx"):
        if res[key] is not None:
            with open("model_" + ("pedigree.rpt" if key == "rpt" else "pedigree.ndx"), "wb") as f:
                f.write(res[key])
    sys.stdout.buffer.write(res["stdout"])
    sys.stderr.buffer.write(res["stderr"])
    return res["status"]


if __name__ == "__main__":
    sys.exit(main(sys.argv))
