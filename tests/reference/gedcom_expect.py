"""What an import should make of each person of a parsed GEDCOM file:
name pieces, sex, birth and death, parents, marriages, notes, losses."""

import re

import gedcom_dates
import gedcom_text as gt

STAND_INS = {"birth": ("BIRT", "CHR", "BAPM"), "death": ("DEAT", "BURI", "CREM")}


class Event:
    def __init__(self, tag, date, place, stand_in):
        self.tag, self.stand_in = tag, stand_in
        self.date_value, self.place_value = date, place


class Family:
    def __init__(self, node):
        self.xref = node.xref
        self.husb = _ptr(node.text("HUSB"))
        self.wife = _ptr(node.text("WIFE"))
        self.children = [_ptr(c.value) for c in node.all("CHIL") if _ptr(c.value)]
        self.marr = _event(node, ("MARR",))
        self.line = node.line


class Person:
    def __init__(self, node, notes_by_xref, v7):
        # A 7.0 record may have no cross-reference: named by its line here.
        self.xref = node.xref or "(line %d)" % node.line
        self.line, self.v7 = node.line, v7
        self.name_node = node.first("NAME")
        sex = (node.text("SEX") or "").strip().upper()
        self.male = sex.startswith("M")
        self.birth = _event(node, STAND_INS["birth"])
        self.death = _event(node, STAND_INS["death"])
        self.fams = _dedup(_ptr(c.value) for c in node.all("FAMS"))
        self.famc_nodes = [c for c in node.all("FAMC") if _ptr(c.value)]
        self.notes = []
        for c in node.children:
            if c.tag not in ("NOTE", "SNOTE"):
                continue
            p = _ptr(c.value)
            if p is not None:
                if p in notes_by_xref:
                    self.notes.append(notes_by_xref[p])
            else:
                self.notes.append(c.value or "")


def _ptr(v):
    if v is None:
        return None
    v = v.strip()
    if re.fullmatch(r"@[^@\s]+@", v) and v != "@VOID@":
        return v
    return None


def _dedup(seq):
    out = []
    for x in seq:
        if x and x not in out:
            out.append(x)
    return out


def _event(node, tags):
    for i, tag in enumerate(tags):
        for e in node.all(tag):
            date = e.first("DATE")
            plac = e.text("PLAC")
            if date is not None and (date.value or date.first("PHRASE")) or (plac or "").strip():
                ev = Event(tag, date, plac, i > 0)
                return ev
    return None


def event_date(ev, v7):
    """(text, lossy) for the date of an event; text None: any."""
    if ev is None or ev.date_value is None:
        return "", False
    d = ev.date_value
    phrase = d.text("PHRASE")
    text, lossy = gedcom_dates.expect(d.value, phrase, v7)
    if ev.stand_in:
        if text and not text.startswith(("BEF", "ABT", "AFT")):
            return "BEF " + text, True
        return None, True
    return text, lossy


def name_parts(node):
    """(given: token lists, surname tokens, title tokens); None is absent."""
    if node is None:
        return [], None, None
    value = node.value or ""
    m = re.match(r"^([^/]*)(?:/([^/]*)/?(.*))?$", value)
    given_text, sur_text, suffix_text = (m.group(1), m.group(2), m.group(3)) if m else (value, None, None)
    givn, surn = node.text("GIVN"), node.text("SURN")
    nsfx, npfx = node.text("NSFX"), node.text("NPFX")
    # Pieces list their parts separated by commas.
    given = _words((givn if givn is not None else given_text).replace(",", " "))
    surname = surn if surn is not None else (sur_text or "")
    surname = " ".join(_words(surname.replace(",", " ")))
    nsfx = " ".join(_words(nsfx.replace(",", " "))) if nsfx is not None else None
    title = next((t for t in (nsfx, suffix_text, npfx) if t and t.strip()), None)
    title = " ".join(_words(title)) if title else None  # blanks as one
    if len(given) > 3:
        given = given[:2] + [" ".join(given[2:])]
    given = [gt.convert(g) for g in given]
    surname = gt.convert(surname.strip()) if surname and surname.strip() else None
    title = gt.convert(title.strip()) if title and title.strip() else None
    return given, surname, title


def _words(text):
    """Words between blanks and tabs (other controls are text)."""
    return [w for w in re.split(r"[ \t]+", text) if w]


def place_levels(value):
    """Level token lists (None for an absent level) and whether a loss
    line is due; levels None when only a loose check is possible."""
    if value is None or not value.strip():
        return [None] * 4, False
    parts = [p.strip() for p in value.split(",")]
    while parts and not parts[-1]:
        parts.pop()
    if len(parts) > 4:
        return None, len([p for p in parts if p]) > 4 or any(
            gt.cut_needed(gt.convert(p)) for p in parts if p)
    levels = [gt.convert(p) if p else None for p in parts] + [None] * (4 - len(parts))
    return levels, any(t is not None and gt.cut_needed(t) for t in levels)


def build(records, v7):
    notes = {}
    for r in records:
        if r.tag in ("NOTE", "SNOTE") and r.xref:
            notes[r.xref] = r.value or ""
    persons = [Person(r, notes, v7) for r in records if r.tag == "INDI"]
    families = [Family(r) for r in records if r.tag == "FAM" and r.xref]
    return persons, families
