"""Compare an imported PAF database with an independent reading of the
GEDCOM file it came from, person by person."""

import os
import re

import gedcom_expect as ge
import gedcom_read
import gedcom_text as gt
from paf_read import PafDatabase

WRAP = 78


class Result:
    def __init__(self):
        self.mismatches = []
        self.summary = ""

    def add(self, xref, field, expected, got):
        self.mismatches.append((xref or "-", field, expected, got))


def read_xrefs(db, persons):
    """RINs per xref from xrefs.txt, and the search text of each RIN."""
    rins, texts = {}, {}
    with open(os.path.join(db, "xrefs.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 2 and parts[0].isdigit():
                rins.setdefault(parts[1], []).append(int(parts[0]))
                texts[int(parts[0])] = parts[2] if len(parts) > 2 else ""
    # Persons without a cross-reference have an empty one, a second record
    # with a cross-reference already used repeats it: pair them in file order.
    for p in persons:
        if p.file_xref != p.xref:
            more = sorted(rins.get(p.file_xref, []))
            first = [] if p.file_xref == "" else more[:1]
            rest = more[len(first):]
            rins[p.xref] = rest[:1]
            if rest or first:
                rins[p.file_xref] = first + rest[1:]
    if rins.get("") == []:
        del rins[""]
    return rins, texts


def collapse(s):
    """Runs of blanks as one blank (other white space is text here)."""
    return " ".join(w for w in s.split(" ") if w)


def expected_rins(persons):
    """RIN per xref by the numbering rule: the xrefs' numbers when every one
    carries a distinct number 1..65535, else file order."""
    nums = []
    for p in persons:
        m = re.fullmatch(r"@\D*(\d+)@", p.file_xref)
        nums.append(int(m.group(1)) if m else None)
    if all(n is not None and 1 <= n <= 65535 for n in nums) and len(set(nums)) == len(nums):
        return {p.xref: n for p, n in zip(persons, nums)}
    return {p.xref: i + 1 for i, p in enumerate(persons)}


class Checker:
    def __init__(self, raw, db, result):
        records, self.v7, self.encoding = gedcom_read.parse(raw)
        persons, families = ge.build(records, self.v7)
        self.persons = _name_records(persons)
        self.families = {}
        for f in families:
            self.families.setdefault(f.xref, f)  # pointers find the first
        self.family_count = len(families)
        self.db = PafDatabase(db)
        self.r_db = db
        self.r = result
        self.rin_of = {}
        self.family_mrins = {}
        self.notes_cache = {}

    # ---- helpers -------------------------------------------------------
    def xref(self, rin):
        return self.xref_of.get(rin) if rin else None

    def person_exists(self, xref):
        return xref in self.by_xref

    def notes(self, rin):
        if rin not in self.notes_cache:
            self.notes_cache[rin] = self.db.note_lines(self.db.person(rin))
        return self.notes_cache[rin]

    def loss_noted(self, rins, original):
        """The original text (its longest exact part) is somewhere in the
        notes; original is a text or its tokens."""
        tokens = gt.convert(collapse(original)) if isinstance(original, str) else original
        runs, cur = [], ""
        for t in tokens:
            if isinstance(t, str):
                cur += t
            else:
                runs.append(cur)
                cur = ""
        runs.append(cur)
        # Commas compared as blanks: a name's pieces may list their parts
        # with commas, the note line may show them either way.
        want = _loose(max(runs, key=len))
        if len(want) < 2:
            return True
        for rin in rins:
            if want in _loose(" ".join(self.notes(rin))):
                return True
        return False

    # ---- whole file ----------------------------------------------------
    def check_summary(self, err):
        """The summary on standard error counts what was written."""
        m = re.search(r"wrote (\d+) persons?, (\d+) famil\w* and (\d+) note records?", err)
        if not m:
            self.r.add(None, "summary on standard error", "wrote N persons, ...", err[:100])
            return
        persons, families, notes = (int(x) for x in m.groups())
        if persons != len(self.persons):
            self.r.add(None, "summary: persons", len(self.persons), persons)
        # Families counted as the file's or as the records they became.
        if not self.members <= families <= max(self.records_in_use, self.family_count):
            self.r.add(None, "summary: families", "%d..%d" % (
                self.members, max(self.records_in_use, self.family_count)), families)
        if notes != self.db.note_count:
            self.r.add(None, "summary: note records", self.db.note_count, notes)

    def run(self, err):
        """Check a written database; the summary line of the file."""
        self.by_xref = {p.xref: p for p in self.persons}
        self.check_counts()
        for p in self.persons:
            if p.xref in self.rin_of:
                self.check_person(p)
        self.check_children()
        self.check_summary(err)
        return "%d persons, %d families (%s)" % (len(self.persons), self.family_count,
                                                 self.encoding)

    def check_counts(self):
        rins, self.search_texts = read_xrefs(self.r_db, self.persons)
        want = expected_rins(self.persons)
        self.xref_of = {}
        for p in self.persons:
            got = rins.get(p.xref, [])
            if len(got) != 1:
                self.r.add(p.xref, "xrefs.txt lines", 1, len(got))
                continue
            self.rin_of[p.xref] = got[0]
            self.xref_of[got[0]] = p.xref
            if got[0] != want[p.xref]:
                self.r.add(p.xref, "RIN", want[p.xref], got[0])
        for x in rins:
            if x not in self.by_xref:
                self.r.add(x, "xrefs.txt", "no such person", rins[x])
        live = [n for n in range(1, self.db.rin_max + 1)
                if self.db.person(n).sex != ord("D")]
        if len(live) != len(self.persons):
            self.r.add(None, "persons", len(self.persons), len(live))
        for n in live:
            if n not in self.xref_of:
                self.r.add(None, "RIN %d" % n, "a person of xrefs.txt", "not listed")
        same = sum(1 for f in self.families.values() if self.needs_two(f))
        # A family must be written when it has a partner or is someone's
        # parents; one whose children all chose other parents need not be.
        chosen = {id(self.parents_family(p)) for p in self.persons}
        members = sum(1 for f in self.families.values()
                      if self.person_exists(f.husb) or self.person_exists(f.wife)
                      or id(f) in chosen)
        used = set()
        for n in live:
            rec = self.db.person(n)
            used.update(self.db.chain(rec))
            used.add(rec.parentsMarriage)
        for m in range(1, self.db.mrin_max + 1):
            rec = self.db.marriage(m)
            if rec.husband or rec.wife:
                used.add(m)
        used.discard(0)
        self.records_in_use = len(used)
        self.members = members
        if not members <= len(used) <= self.family_count + same:
            self.r.add(None, "families (marriage records in use)",
                       "%d..%d" % (members, self.family_count + same), len(used))

    def needs_two(self, f):
        """A family whose partners cannot both walk one record: a husband
        who is not a man or a wife who is (same-sex couples among them)."""
        a, b = self.by_xref.get(f.husb), self.by_xref.get(f.wife)
        return (a is not None and not a.male) or (b is not None and b.male)

    # ---- one person ----------------------------------------------------
    def check_person(self, p):
        rin = self.rin_of[p.xref]
        rec = self.db.person(rin)
        if (rec.sex == ord("M")) != p.male or rec.sex == ord("D"):
            self.r.add(p.xref, "sex", "M" if p.male else "not M", chr(rec.sex))
        self.check_name(p, rec, rin)
        for label, ev, date, place in (("birth", p.birth, rec.birthDate, rec.birthPlace),
                                       ("death", p.death, rec.deathDate, rec.deathPlace)):
            self.check_event(p.xref, label, ev, date, place, [rin])
        self.check_parents(p, rec)
        self.check_marriages(p, rec, rin)
        self.check_notes(p, rin)
        self.check_facts(p, rin)
        self.check_search_text(p, rin)

    def check_facts(self, p, rin):
        """Every fact of the person, and of the families they are a partner
        in, is somewhere in the person's notes."""
        texts = list(p.facts)
        for x in p.fams:
            f = self.families.get(x)
            if f is not None and p.xref in (f.husb, f.wife):
                texts += f.fact_texts
        for t in texts:
            if not self.loss_noted([rin], t):
                self.r.add(p.xref, "notes: fact", repr(t), "not in the notes")

    def check_search_text(self, p, rin):
        """xrefs.txt spells the name and the birth and death dates as the
        file does."""
        text = " ".join(self.search_texts.get(rin, "").split())
        name = " ".join((p.name_node.value or "").replace("/", " ").split()) if p.name_node else ""
        if not text.startswith(name):
            self.r.add(p.xref, "xrefs.txt name", name, text)
        for ev in (p.birth, p.death):
            if ev is not None and not ev.stand_in and ev.date_value is not None:
                d = " ".join((ev.date_value.value or "").split())
                if d and d not in text:
                    self.r.add(p.xref, "xrefs.txt date", d, text)
    def check_name(self, p, rec, rin):
        given, surname, title = ge.name_parts(p.name_node)
        g_given, g_sur, g_title = self.db.name_pieces(rec)
        g_given = [g for g in g_given if g is not None]
        ok = len(given) == len(g_given) and all(
            gt.piece_ok(t, g) for t, g in zip(given, g_given))
        ok = ok and _piece_or_none(surname, g_sur) and _piece_or_none(title, g_title)
        if not ok:
            want = " ".join([gt.likely(t) for t in given] +
                            [gt.likely(surname) if surname else "????"] +
                            ([gt.likely(title)] if title else []))
            self.r.add(p.xref, "name", want, self.db.name(rec))
        for t in given + [surname, title]:
            if t is not None and gt.cut_needed(t) and not self.loss_noted([rin], t):
                said = [l for l in self.notes(rin) if l.startswith("Name")]
                self.r.add(p.xref, "notes: name cut", gt.likely(t),
                           "not in the notes" + (" (%s)" % " / ".join(said) if said else ""))

    def check_event(self, xref, label, ev, date, place, rins):
        text, lossy = ge.event_date(ev, self.v7)
        got = self.db.date(date)
        if text is not None and got != text:
            self.r.add(xref, label + " date", repr(text), repr(got))
        if lossy and ev is not None and ev.date_value is not None:
            orig = ev.date_value.value or ev.date_value.text("PHRASE") or ""
            if not self.loss_noted(rins, orig):
                self.r.add(xref, "notes: %s date" % label, orig, "not in the notes")
        value = ev.place_value if ev is not None else None
        levels, lossy = ge.place_levels(value)
        got_levels = self.db.levels(place)
        if levels is None:
            parts = [gt.convert(x.strip()) for x in value.split(",") if x.strip()]
            if not _subsequence(parts, [g for g in got_levels if g is not None]):
                self.r.add(xref, label + " place", value, self.db.place(place))
        elif not all(_piece_or_none(t, g) for t, g in zip(levels, got_levels)):
            want = ",".join(gt.likely(t) if t else "" for t in levels).rstrip(",")
            self.r.add(xref, label + " place", want, self.db.place(place))
        if lossy and not self.loss_noted(rins, value):
            self.r.add(xref, "notes: %s place" % label, value, "not in the notes")

    def parents_family(self, p):
        fams = [(n, self.families.get(ge._ptr(n.value))) for n in p.famc_nodes]
        fams = [(n, f) for n, f in fams if f is not None]
        for n, f in fams:
            if (n.text("PEDI") or "").strip().upper() == "BIRTH":
                return f
        if fams:
            return fams[0][1]
        for f in self.families.values():
            if p.xref in f.children:
                return f
        return None

    def check_parents(self, p, rec):
        f = self.parents_family(p)
        if f is None:
            want = (None, None)
        else:
            want = tuple(x if self.person_exists(x) else None for x in (f.husb, f.wife))
            self.family_mrins.setdefault(f.xref, []).append((p.xref, rec.parentsMarriage))
        got = (None, None)
        if rec.parentsMarriage:
            m = self.db.marriage(rec.parentsMarriage)
            got = (self.xref(m.husband), self.xref(m.wife))
        if want != got and not (f is not None and want == (None, None) and got == (None, None)):
            self.r.add(p.xref, "parents", "%s + %s" % want, "%s + %s" % got)

    def check_marriages(self, p, rec, rin):
        want, extra = [], []
        for x in p.fams:
            f = self.families.get(x)
            if f is not None and p.xref in (f.husb, f.wife):
                want.append(f)
        for f in self.families.values():
            if p.xref in (f.husb, f.wife) and f not in want:
                extra.append(f)
        chain = self.db.chain(rec)
        got = []
        for mrin in chain:
            m = self.db.marriage(mrin)
            other = m.wife if m.husband == rin else m.husband
            got.append((mrin, self.xref(other), m))
        wanted_partners = [_partner(f, p.xref, self.person_exists) for f in want]
        got_partners = [g[1] for g in got]
        if extra:
            extra_partners = [_partner(f, p.xref, self.person_exists) for f in extra]
            if sorted(map(str, got_partners)) != sorted(map(str, wanted_partners + extra_partners)):
                self.r.add(p.xref, "marriages (partners, any order)",
                           wanted_partners + extra_partners, got_partners)
            return
        if got_partners != wanted_partners:
            self.r.add(p.xref, "marriages (partners in chain order)",
                       " ".join(map(str, wanted_partners)) or "none",
                       " ".join(map(str, got_partners)) or "none")
            return
        for f, (mrin, other, m) in zip(want, got):
            rins = [rin] + ([self.rin_of[other]] if other in self.rin_of else [])
            self.check_event(p.xref, "marriage %s date/place" % f.xref, f.marr,
                             m.marriageDate, m.marriagePlace, rins)

    def check_children(self):
        """The children of a family share one marriage record, which no
        other family's children use."""
        seen = {}
        for fx, kids in self.family_mrins.items():
            mrins = {m for _, m in kids}
            if len(mrins) > 1:
                self.r.add(fx, "children's marriage record", "one MRIN", sorted(mrins))
            for m in mrins:
                if m and seen.setdefault(m, fx) != fx:
                    self.r.add(fx, "MRIN %d" % m, "only " + seen[m], "also " + fx)

    # ---- notes ---------------------------------------------------------
    def check_notes(self, p, rin):
        lines = self.notes(rin)
        if lines[0] != "":
            self.r.add(p.xref, "notes: name line", "''", repr(lines[0]))
        k = 1
        for text in p.notes:
            if not text:
                continue  # an empty note adds nothing to the page
            note = text.split("\n")
            for i, line in enumerate(note):
                nk = _consume(lines, k, line)
                if nk is None and not "".join(note[i:]).strip():
                    break  # empty lines that end a note may be left out
                if nk is None:
                    self.r.add(p.xref, "notes line %d" % k, repr(gt.likely(gt.convert(line))),
                               repr(lines[k] if k < len(lines) else "(end of notes)"))
                    return
                k = nk
        for line in lines[1:]:
            if len(line) > WRAP and " " in line.strip():
                self.r.add(p.xref, "notes: line over %d" % WRAP, "wrapped", repr(line))


def _consume(lines, k, line):
    """Match one GEDCOM note line at printed line k; the next k or None."""
    tokens = gt.convert(line.rstrip())
    e = gt.exact(tokens)
    if e is not None and len(e) <= WRAP:
        return k + 1 if k < len(lines) and lines[k] == e else None
    target = gt.convert(collapse(line))
    for n in range(1, len(lines) - k + 1):
        cand = collapse(" ".join(lines[k:k + n]))
        if gt.matches(target, cand):
            return k + n
        if not gt.matches(target, cand, prefix_ok=True):
            return None
    return None


def _loose(text):
    return collapse(text.replace(",", " ")).strip()


def _partner(f, xref, exists):
    other = f.wife if f.husb == xref else f.husb
    return other if exists(other) else None


def _piece_or_none(tokens, got):
    if tokens is None:
        return got is None
    return gt.piece_ok(tokens, got)


def _subsequence(parts, got):
    i = 0
    for g in got:
        while i < len(parts) and not gt.piece_ok(parts[i], g):
            i += 1
        if i == len(parts):
            return False
        i += 1
    return True


def _name_records(persons):
    """Every person record; a repeated cross-reference is named by its line
    (pointers find the first record)."""
    seen = set()
    for p in persons:
        p.file_xref = p.xref if not p.xref.startswith("(line") else ""
        if p.xref in seen:
            p.xref = "%s (line %d)" % (p.xref, p.line)
        seen.add(p.xref)
    return persons


PAF_FILES = ("name2.dat", "indiv2.dat", "marr2.dat", "notes2.dat", "namadd2.dat",
             "xrefs.txt")


def compare(raw, db, rc, err):
    """Check one import: the file's bytes, the directory written, the exit
    status and standard error of paf-import."""
    result = Result()
    try:
        records, v7, _ = gedcom_read.parse(raw)
    except gedcom_read.Unsupported as e:
        result.summary = "skipped: %s" % e
        return result
    persons, _ = ge.build(records, v7)
    if not persons:
        if rc != 1:
            result.add(None, "exit status (no person)", 1, rc)
        result.summary = "no person: refused"
        return result
    if rc != 0:
        result.add(None, "exit status", 0, "%d: %s" % (rc, err.strip()[:200]))
        result.summary = "import failed"
        return result
    missing = [f for f in PAF_FILES if not os.path.isfile(os.path.join(db, f))]
    if missing:
        result.add(None, "files written", " ".join(PAF_FILES), "missing " + " ".join(missing))
        result.summary = "database incomplete"
        return result
    try:
        result.summary = Checker(raw, db, result).run(err)
    except (ValueError, IndexError, KeyError, UnicodeError) as e:
        # A database this reader cannot walk is a finding, not a crash.
        result.add(None, "database readable", "yes", "%s: %s" % (type(e).__name__, e))
        result.summary = "database unreadable"
    return result
