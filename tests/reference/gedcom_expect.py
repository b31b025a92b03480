"""What an import should make of each person of a parsed GEDCOM file:
name pieces, sex, birth and death, parents, marriages, notes, losses."""

import re

import gedcom_dates
import gedcom_text as gt

STAND_INS = {"birth": ("BIRT", "CHR", "BAPM"), "death": ("DEAT", "BURI", "CREM")}


class Event:
    def __init__(self, tag, date, place, stand_in, node=None):
        self.tag, self.stand_in = tag, stand_in
        self.date_value, self.place_value = date, place
        self.node = node


# Lines of a record that say nothing of the person's life: links, the
# record's own notes, record keeping, media. Every other line is a fact
# that the notes must carry.
NOT_FACTS = {"SEX", "FAMS", "FAMC", "HUSB", "WIFE", "CHIL", "NOTE", "SNOTE",
             "SOUR", "CHAN", "CREA", "RIN", "REFN", "RFN", "AFN", "UID", "_UID",
             "_UPD", "EXID", "RESN", "SUBM", "ANCI", "DESI", "OBJE"}


def _first_line(text):
    return (text or "").split("\n")[0].strip()


def fact_texts(node, shown, notes_by_xref, titles, sources=True):
    """What the notes must hold of one fact line: its date as written, the
    first level of its place, its value, AGE, CAUS, AGNC, the first line of
    its notes and the titles of the sources it cites. For an event the box
    shows (shown), only what the box cannot show."""
    out = []
    if not shown:
        d = node.first("DATE")
        if d is not None and (d.value or "").strip():
            out.append(d.value.strip())
        plac = (node.text("PLAC") or "").split(",")[0].strip()
        if plac:
            out.append(plac)
        v = _first_line(node.value)
        # "DIV N" says there was no divorce: its N is no text of the notes.
        denied = node.tag == "DIV" and v.upper() in ("N", "NO")
        if v and v not in ("Y", "@VOID@") and _ptr(v) is None and not denied:
            out.append(v.replace("/", " "))
    for tag in ("AGE", "CAUS", "AGNC"):
        t = _first_line(node.text(tag))
        if t:
            out.append(t)
    # The nicknames of a name: "Also known as" lines.
    for c in node.children:
        if c.tag in ("NICK", "_AKA") and _first_line(c.value):
            out.append(" ".join(_words(_first_line(c.value).replace("/", " "))))
    for c in node.children:
        if c.tag in ("NOTE", "SNOTE"):
            p = _ptr(c.value)
            t = notes_by_xref.get(p, "") if p else c.value
            if (c.value or "").strip() == "@VOID@":
                continue
            if _first_line(t):
                out.append(_first_line(t))
        elif c.tag == "SOUR" and sources:
            t = titles.get(_ptr(c.value) or "", "")
            if _first_line(t):
                out.append(_first_line(t))
    return out


class Family:
    def __init__(self, node):
        self.xref = node.xref
        self.husb = _ptr(node.text("HUSB"))
        self.wife = _ptr(node.text("WIFE"))
        self.children = [_ptr(c.value) for c in node.all("CHIL") if _ptr(c.value)]
        self.marr = _event(node, ("MARR",))
        self.node = node

    def facts(self, notes_by_xref, titles):
        """The texts of the family's facts, each in both partners' notes."""
        first = self.node.first("MARR")
        out = []
        for c in self.node.children:
            if c.tag not in NOT_FACTS:
                out += fact_texts(c, c is first, notes_by_xref, titles)
        # The family's own notes and sources too, read as those of a fact.
        return out + fact_texts(self.node, True, notes_by_xref, titles)
        self.line = node.line


class Person:
    def __init__(self, node, notes_by_xref, v7, titles=None):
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
        # The texts of the person's facts, each to be found in the notes.
        shown = [e.node for e in (self.birth, self.death) if e is not None]
        self.facts = []
        for c in node.children:
            if c is self.name_node:
                self.facts += fact_texts(c, True, notes_by_xref, titles or {})
            elif c.tag == "SOUR":
                t = (titles or {}).get(_ptr(c.value) or "", "")
                if _first_line(t):
                    self.facts.append(_first_line(t))
            elif c.tag not in NOT_FACTS:
                self.facts += fact_texts(c, c in shown, notes_by_xref, titles or {})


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
                ev = Event(tag, date, plac, i > 0, e)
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
    # A surname prefix that SURN leaves out is written before it: SPFX, or
    # the words inside the slashes before SURN, or lower-case words between
    # GIVN and the slashes.
    prefix = []
    spfx = node.text("SPFX")
    if spfx is not None and spfx.strip():
        prefix = _words(spfx.replace(",", " "))
    elif surn is not None:
        slashed = _words((sur_text or "").replace(",", " "))
        pieces = _words(surn.replace(",", " "))
        if len(slashed) > len(pieces) and slashed[len(slashed) - len(pieces):] == pieces:
            prefix = slashed[:len(slashed) - len(pieces)]
        elif givn is not None:
            named = _words(given_text.replace(",", " "))
            g = _words(givn.replace(",", " "))
            rest = named[len(g):]
            if named[:len(g)] == g and all(w[:1].islower() and w[:1].isascii() for w in rest):
                prefix = rest
    if prefix and _words(surname)[:len(prefix)] != prefix:
        surname = " ".join(prefix + _words(surname))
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
    # Titles of the source records, as citations name them.
    titles = {}
    for r in records:
        if r.tag == "SOUR" and r.xref:
            titles.setdefault(r.xref, r.text("TITL") or r.text("ABBR") or "")
    persons = [Person(r, notes, v7, titles) for r in records if r.tag == "INDI"]
    families = [Family(r) for r in records if r.tag == "FAM" and r.xref]
    for f in families:
        f.fact_texts = f.facts(notes, titles)
    return persons, families
