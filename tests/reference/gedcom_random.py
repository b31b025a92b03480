"""Random GEDCOM files for the import check (seeded): names with accents
and letters outside code page 437, places of 1 to 6 levels, every date
form, remarriages, same-sex couples, children, notes with CONC and CONT,
pointer and shared notes, several versions, encodings and line ends."""

import random

GIVEN = ["John", "Mary", "Anne", "Henry", "José", "Zoë", "Björn", "Łukasz",
         "Řehoř", "Ödön", "Иван", "Σοφία", "Ærling", "Marie-Louise",
         "Bartholomew-Alexander", "Ñuño", "Günther", "Siobhán", "Đorđe", "Ō"]
SURNAMES = ["Smith", "Müller", "Dvořák", "Łęcki", "Ångström", "O'Brien",
            "van der Berg", "Petrović", "Schwarzenegger-Maximilian",
            "Kowalczyk-Wiśniewski", "Ибрагимов", "Ng", "Æsir", "Çelik"]
TITLES = ["Jr.", "Sr.", "III", "Dr.", "Earl of Northumberland and Kent", "Şah"]
PLACES = ["Boston", "Suffolk", "Massachusetts", "USA", "Kraków", "Małopolska",
          "Plzeň", "Bohemia", "Saint-Jean-de-Luz-sur-Nivelle", "Zürich",
          "Île-de-France", "Москва", "Reykjavík", "Llanfairpwllgwyngyll",
          "Ærø", "Tromsø"]
WORDS = ["the", "family", "moved", "to", "a", "farm", "near", "river", "Łódź",
         "in", "spring", "naïve", "über", "église", "Ωmega", "and", "@home",
         "wrote", "letters", "x" * 90, "señor", "→", "tab\there"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP",
          "OCT", "NOV", "DEC"]
FULL = ["January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December"]
ENCODINGS_551 = [("UTF-8", "utf-8", b""), ("UTF-8", "utf-8", b"\xef\xbb\xbf"),
                 ("UNICODE", "utf-16-le", b"\xff\xfe"),
                 ("UNICODE", "utf-16-be", b"\xfe\xff"),
                 ("ANSI", "cp1252", b""), ("IBMPC", "cp437", b""),
                 ("ASCII", "ascii", b""), ("MACINTOSH", "mac_roman", b""),
                 # UTF-16 found by its zero bytes; UTF-8 that says otherwise
                 ("UNICODE", "utf-16-le", b""), ("UNICODE", "utf-16-be", b""),
                 ("ANSEL", "utf-8", b""), ("ANSI", "utf-8", b"")]


class Gen:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        r = self.rng
        self.v7 = r.random() < 0.3
        if self.v7:
            self.char, self.codec, self.bom = "UTF-8", "utf-8", r.choice([b"", b"\xef\xbb\xbf"])
        else:
            self.char, self.codec, self.bom = r.choice(ENCODINGS_551)
        self.eol = r.choice(["\r\n", "\n", "\r"])
        self.lines = []

    # ---- text ----------------------------------------------------------
    def fits(self, s):
        try:
            s.encode(self.codec)
            return True
        except UnicodeEncodeError:
            return False

    def pick(self, pool):
        choices = [w for w in pool if self.fits(w)]
        return self.rng.choice(choices)

    def emit(self, level, tag, value=None, xref=None):
        head = "%d %s%s" % (level, xref + " " if xref else "", tag)
        self.lines.append(head if value is None else head + " " + value)

    def escape(self, s):
        if self.v7:
            return "@" + s if s.startswith("@") else s
        return s.replace("@", "@@")

    def long_text(self, level, tag, text, xref=None):
        """A value over several lines: CONT for line breaks, CONC for long
        lines, split next to letters only."""
        parts = text.split("\n")
        first = True
        for part in parts:
            chunks = self.split_conc(part)
            for i, chunk in enumerate(chunks):
                if first:
                    self.emit(level, tag, self.escape(chunk) or None, xref)
                    first = False
                else:
                    self.emit(level + 1, "CONT" if i == 0 else "CONC",
                              self.escape(chunk) if chunk else None)

    def split_conc(self, s):
        r = self.rng
        out = []
        while len(s) > 40 and r.random() < 0.7:
            cut = r.randint(10, min(len(s) - 1, 120))
            while cut < len(s) - 1 and (s[cut] == " " or s[cut - 1] == " " or s[cut] == "@" or s[cut - 1] == "@"):
                cut += 1
            if cut >= len(s) - 1:
                break
            out.append(s[:cut])
            s = s[cut:]
        out.append(s)
        return out

    # ---- pieces --------------------------------------------------------
    def name(self, level):
        r = self.rng
        given = [self.pick(GIVEN) for _ in range(r.choice([0, 1, 1, 2, 3, 4, 5]))]
        surname = self.pick(SURNAMES) if r.random() < 0.85 else ""
        title = self.pick(TITLES) if r.random() < 0.2 else ""
        pieces = r.random() < 0.6
        # Some programs give the suffix only as a piece, not in NAME.
        in_name = title and not (pieces and r.random() < 0.5)
        # A surname prefix, inside the slashes or only in SPFX.
        spfx = r.choice(["de", "van der", "von"]) if surname and r.random() < 0.1 else ""
        shown = spfx + " " + surname if spfx and r.random() < 0.5 else surname
        value = "%s /%s/%s" % (" ".join(given), shown, " " + title if in_name else "")
        if r.random() < 0.05 and surname and not in_name:
            value = "%s /%s" % (" ".join(given), surname)
        elif r.random() < 0.05:
            value = value.replace(" ", "  ")
        self.emit(level, "NAME", value.strip())
        if pieces:
            if given:
                self.emit(level + 1, "GIVN", r.choice([" ", ", "]).join(given))
            if surname:
                self.emit(level + 1, "SURN", surname)
            if title:
                self.emit(level + 1, "NSFX" if r.random() < 0.7 else "NPFX", title)
            if spfx and (shown == surname or r.random() < 0.5):
                self.emit(level + 1, "SPFX", spfx.replace(" ", ", "))
        if r.random() < 0.05:
            self.emit(level + 1, r.choice(["NICK", "_AKA"]), self.pick(GIVEN))

    def place(self, level):
        r = self.rng
        levels = []
        for _ in range(r.randint(1, 6)):
            levels.append("" if r.random() < 0.15 else self.pick(PLACES))
        if not any(levels):
            levels[0] = self.pick(PLACES)
        if r.random() < 0.1:
            levels = [""] + levels[:5]
        self.emit(level, "PLAC", r.choice([", ", ", ", ","]).join(levels))

    def date(self, level):
        r = self.rng
        y = r.randint(1000, 2020)
        m = r.choice(MONTHS)
        if r.random() < 0.15:
            m = r.choice([m.capitalize(), m.lower(), m.capitalize() + ".",
                          FULL[MONTHS.index(m)]])
        d = r.randint(1, 28)
        plain = r.choice(["%d %s %d" % (d, m, y), "%s %d" % (m, y), "%d" % y])
        forms = [plain, plain, "BEF " + plain, "AFT " + plain, "ABT " + plain,
                 "EST " + plain, "CAL " + plain, "BET %d AND %d" % (y, y + 5),
                 "BET %s %d AND %s %d" % ("MAR", y, "JUN", y),
                 "FROM %s TO %d" % (plain, y + 3), "FROM " + plain, "TO " + plain,
                 "INT %s (about then)" % plain, "%d %s 5000" % (d, m),
                 "HEBREW 5600" if self.v7 else "@#DHEBREW@ 5600",
                 "JULIAN %s" % plain if self.v7 else "@#DJULIAN@ %s" % plain]
        phrases = ["INFANT %d" % y, "STILLBORN", "CHILD %d" % y, "BEF /5",
                   "%2d NOMONTH 0" % d, "SUBMITTED 0", "ABT", "AFT",
                   "PAFDATE %08X" % r.getrandbits(32), "died young in %d" % y,
                   "Mar %d/%d" % (y, y + 2), "sometime"]
        if not self.v7:
            forms += ["%d %s %d/%02d" % (d, m, y, (y + 1) % 100), "%d B.C." % (y % 900 + 1)]
        else:
            forms += ["%d BCE" % (y % 900 + 1)]
        forms += [r.choice(["bef ", "Abt ", "aft "]) + plain]
        # Julian dates in the span of dual years, and calendars after a
        # modifier or range word.
        jul = "JULIAN" if self.v7 else "@#DJULIAN@"
        gre = "GREGORIAN" if self.v7 else "@#DGREGORIAN@"
        early = "%d %s %d" % (d % 24 + 1, r.choice(["JAN", "FEB", "MAR"]), y % 700 + 1050)
        forms += ["%s %s" % (jul, early), "ABT %s %s" % (jul, early),
                  "ABT %s %d" % (jul, y), "FROM %s %s" % (gre, plain),
                  "BET %s %d AND %s %d" % (jul, y, jul, y + 10)]
        if r.random() < 0.25:
            phrase = r.choice(phrases)
            if self.v7:
                self.emit(level, "DATE", plain if r.random() < 0.3 else None)
                self.emit(level + 1, "PHRASE", phrase)
            else:
                self.emit(level, "DATE", "(%s)" % phrase)
        else:
            self.emit(level, "DATE", r.choice(forms))

    def event(self, level, tag):
        r = self.rng
        self.emit(level, tag)
        if r.random() < 0.85:
            self.date(level + 1)
        if r.random() < 0.7:
            self.place(level + 1)

    def note_text(self):
        r = self.rng
        lines = []
        for _ in range(r.randint(1, 4)):
            n = r.choice([0, 3, 8, 20, 40])
            lines.append(" ".join(self.pick(WORDS) for _ in range(n)))
        return "\n".join(lines)

    # ---- the file ------------------------------------------------------
    def make(self):
        r = self.rng
        n = r.randint(1, 25)
        numbered = r.random() < 0.8
        nums = r.sample(range(1, 400), n) if numbered else None
        if numbered and r.random() < 0.1:
            nums[r.randrange(n)] = r.choice([0, 65535, 65536, nums[0]])
        xrefs = [("@I%d@" if i % 7 else "@P%d@") % nums[i] if numbered else "@P%s@" % (chr(65 + i % 26) * (1 + i // 26))
                 for i in range(n)]
        for i in range(n):
            # The same number under another letter, never the same xref:
            # a repeated one could make a person their own ancestor.
            if xrefs[i] in xrefs[:i]:
                xrefs[i] = xrefs[i].replace("@I", "@Q").replace("@P", "@R")
        males = [r.random() < 0.5 for _ in range(n)]
        fams = []
        for f in range(r.randint(0, n)):
            a, b = r.randrange(n), r.randrange(n)
            if a == b:
                continue
            if not males[a] and males[b] and r.random() < 0.8:
                a, b = b, a
            low = max(a, b) + 1
            kids = [k for k in range(low, n) if r.random() < 0.2]
            if kids and r.random() < 0.1:
                a, b = (None, None) if r.random() < 0.5 else (a, None)
            fams.append(("@F%d@" % (f + 1), a, b, kids))
        shared = []
        self.sources = []
        self.emit(0, "HEAD")
        self.emit(1, "GEDC")
        self.emit(2, "VERS", "7.0" if self.v7 else "5.5.1")
        if not self.v7:
            self.emit(2, "FORM", "LINEAGE-LINKED")
            self.emit(1, "CHAR", self.char)
        for i in range(n):
            self.person(i, xrefs, males, fams, shared)
        for fx, a, b, kids in fams:
            self.emit(0, "FAM", xref=fx)
            if a is not None:
                self.emit(1, "HUSB", xrefs[a])
            if b is not None:
                self.emit(1, "WIFE", xrefs[b])
            if r.random() < 0.7:
                self.event(1, "MARR")
            for k in kids:
                self.emit(1, "CHIL", xrefs[k])
            if kids and r.random() < 0.1:
                self.emit(1, "CHIL", xrefs[kids[0]])
            if r.random() < 0.15:
                self.event(1, r.choice(["DIV", "ENGA", "MARB"]))
            if r.random() < 0.05:
                # "not divorced", sometimes with a note that must be kept
                self.emit(1, "DIV", "N")
                if r.random() < 0.5:
                    self.emit(2, "NOTE", "Reconciled in %d" % r.randint(1800, 1950))
        if self.v7 and r.random() < 0.2:
            self.emit(0, "INDI")
            self.name(1)
        for nx, text in shared:
            self.long_text(0, "SNOTE" if self.v7 else "NOTE", text, xref=nx)
        for sx, title in self.sources:
            self.emit(0, "SOUR", xref=sx)
            self.emit(1, "TITL", title)
        self.emit(0, "TRLR")
        if r.random() < 0.2:
            self.lines = [(" " * r.choice([0, 0, 1, 2]) + l) for l in self.lines]
        if r.random() < 0.2:
            self.lines = [l for line in self.lines for l in ([line, ""] if r.random() < 0.05 else [line])]
        text = self.eol.join(self.lines) + self.eol
        return self.bom + text.encode(self.codec)

    def person(self, i, xrefs, males, fams, shared):
        r = self.rng
        self.emit(0, "INDI", xref=xrefs[i])
        if r.random() < 0.95:
            self.name(1)
        sex = "M" if males[i] else r.choice(["F", "F", "U", "X", None])
        if sex:
            self.emit(1, "SEX", sex)
        for tag, p in (("BIRT", 0.8), ("CHR", 0.2), ("DEAT", 0.5), ("BURI", 0.2)):
            if r.random() < p:
                self.event(1, tag)
        mine = [fx for fx, a, b, _ in fams if i in (a, b)]
        if r.random() < 0.05:
            self.emit(1, "FAMS", "@F999@")
        r.shuffle(mine)
        for fx in mine:
            self.emit(1, "FAMS", fx)
        for fx, _, _, kids in fams:
            if i in kids:
                self.emit(1, "FAMC", fx)
                if r.random() < 0.2:
                    self.emit(2, "PEDI", r.choice(["birth", "adopted"]))
        self.facts(r)
        for _ in range(r.choice([0, 0, 1, 1, 2, 3])):
            text = self.note_text()
            if r.random() < 0.3:
                nx = "@N%d@" % (len(shared) + 1)
                shared.append((nx, text))
                self.emit(1, "SNOTE" if self.v7 else "NOTE", nx)
            else:
                self.long_text(1, "NOTE", text)

    def facts(self, r):
        """Events and attributes beyond the box, some with notes and
        citations of source records."""
        for _ in range(r.choice([0, 0, 1, 2, 4])):
            tag = r.choice(["OCCU", "RESI", "EVEN", "_MILT", "RELI", "CENS", "TITL"])
            value = " ".join(self.pick(WORDS) for _ in range(r.randint(1, 3)))
            self.emit(1, tag, value if tag in ("OCCU", "RELI", "TITL", "EVEN") else None)
            if tag == "EVEN":
                self.emit(2, "TYPE", self.pick(WORDS))
            if r.random() < 0.6:
                self.date(2)
            if r.random() < 0.5:
                self.place(2)
            if r.random() < 0.2:
                self.emit(2, "NOTE", " ".join(self.pick(WORDS) for _ in range(4)))
            if r.random() < 0.2:
                sx = "@S%d@" % (len(self.sources) + 1)
                self.sources.append((sx, " ".join(self.pick(WORDS) for _ in range(3))))
                self.emit(2, "SOUR", sx)
                self.emit(3, "PAGE", "p. %d" % r.randint(1, 400))


def make(seed):
    return Gen(seed).make()
