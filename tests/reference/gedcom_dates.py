"""GEDCOM dates read independently, as the text the charts should print.

expect(value, phrase, v7) gives (text, lossy): text is the printed date
(None when any text is acceptable), lossy tells that the original date must
also be in the person's notes."""

import re

from pedigree_model import MONTH_WORDS, format_date

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP",
          "OCT", "NOV", "DEC"]
FULL = ["JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
        "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"]
WORDS = [w.decode().upper() for w in MONTH_WORDS]
PREFIX = {"BEF": 0, "ABT": 1, "AFT": 3}
OTHER_CALENDARS = ("@#DHEBREW@", "@#DFRENCH R@", "@#DROMAN@", "@#DUNKNOWN@",
                   "HEBREW", "FRENCH_R")
STATUS = ("STILLBORN", "INFANT", "CHILD")


def pack(year, code, day, mod, dual):
    """The four bytes of a PafDate in file order."""
    b = (year << 20) | (code << 15) | (day << 10) | (mod << 8) | dual
    return bytes([(b >> 24) & 0xFF, (b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF])


def printed(year, code, day, mod, dual=0):
    return format_date(pack(year, code, day, mod, dual)).decode("cp437")


def _month(word):
    w = word.rstrip(".")
    if w == "SEPT":
        return 9
    for table in (MONTHS, FULL):
        if w in table:
            return table.index(w) + 1
    return None


def simple(text, v7):
    """[day] [month] year[/yy] -> (year, month, day, dual) or None; the
    string 'far' for a date the packed form cannot hold."""
    words = text.split()
    if not words:
        return None
    if words[-1] in ("B.C.", "BC", "BCE", "(B.C.)"):
        return "far"
    m = re.fullmatch(r"(\d{1,5})(?:/(\d{1,4}))?", words[-1])
    if not m or len(words) > 3:
        return None
    year, dual = int(m.group(1)), 0
    if m.group(2):
        # 7.0 has no dual years; one written all the same is read as 5.5.1's.
        yy = m.group(2)
        second = int(str(year)[:-len(yy)] + yy) if len(yy) < len(str(year)) else int(yy)
        if second <= year:
            second += 10 ** len(yy)
        dual = second - year
    month = day = 0
    if len(words) >= 2:
        month = _month(words[-2])
        if month is None:
            return None
    if len(words) == 3:
        if not words[0].isdigit() or not 1 <= int(words[0]) <= 31:
            return None
        day = int(words[0])
    if year > 4095:
        return "far"
    if year < 1 or dual > 255:
        return None
    return (year, month, day, dual)


def _text(d, mod):
    year, month, day, dual = d
    return printed(year, month, day, mod, dual)


def _shared(a, b):
    if a[0] != b[0] or a[3] or b[3]:
        return None
    if a[1] != b[1] or not a[1]:
        return (a[0], 0, 0, 0)
    if a[2] != b[2] or not a[2]:
        return (a[0], a[1], 0, 0)
    return a


def printed_form(text):
    """A phrase in the printed form -> the printed text, else None."""
    t = " ".join(text.upper().split())
    m = re.fullmatch(r"PAFDATE ([0-9A-F]{8})", t)
    if m:
        return format_date(bytes.fromhex(m.group(1))).decode("cp437")
    mod = 2
    for word, value in PREFIX.items():
        if t == word:
            return printed(0, 0, 0, value)
        if t.startswith(word + " "):
            mod, t = value, t[len(word) + 1:]
            break
    m = re.fullmatch(r"(?:(?:(\d{1,2}) )?(\S+) )?(\d{1,4})?(?:\s*/(\d{1,4}))?", t)
    if not m or (m.group(3) is None and m.group(4) is None):
        return None
    day = int(m.group(1) or 0)
    code = 0
    if m.group(2):
        if m.group(2) not in WORDS:
            return None
        code = WORDS.index(m.group(2))
    year = int(m.group(3) or 0)
    second = int(m.group(4)) if m.group(4) else None
    dual = 0 if second is None else second - year
    if m.group(2) is None and m.group(1) is None and m.group(3) is None:
        dual = second
    if year > 4095 or not 0 <= dual <= 255 or day > 31:
        return None
    return printed(year, code, day, mod, dual)


def _phrase(text, printed_forms=True):
    p = printed_form(text) if printed_forms else None
    if p is not None:
        return p, False
    up = text.upper()
    for word in STATUS:
        if re.search(r"\b%s\b" % word, up):
            y = re.search(r"\b(\d{3,4})\b", up)
            # The word alone (with its year) is all there was: nothing lost.
            alone = re.fullmatch(r"\s*%s(\s+\d{1,4})?\s*" % word, up) is not None
            return printed(int(y.group(1)) if y else 0, WORDS.index(word), 0, 2), not alone
    return "", True


def expect(value, phrase, v7):
    v = " ".join((value or "").upper().split())
    if not v:
        return (_phrase(phrase) if phrase else ("", False))
    lossy = phrase is not None
    if v.startswith("(") and v.endswith(")"):
        return _phrase((value or "").strip()[1:-1])
    # Calendar escapes may stand first or after a modifier or range word
    # (ABT @#DJULIAN@ 1104); each one is read alike.
    calendars = []

    def _escape(m):
        calendars.append("@#D%s@" % m.group(1))
        return " "
    v = " ".join(re.sub(r"@#D([^@]*)@", _escape, v).split())
    words = []
    for w in v.split():
        if w in ("JULIAN", "GREGORIAN", "HEBREW", "FRENCH_R"):
            calendars.append(w)
        else:
            words.append(w)
    v = " ".join(words)
    for cal in calendars:
        if cal in OTHER_CALENDARS or cal not in ("@#DJULIAN@", "JULIAN", "@#DGREGORIAN@", "GREGORIAN"):
            return "", True
    julian = any(c in ("@#DJULIAN@", "JULIAN") for c in calendars)
    r = _expect_plain(v, v7)
    if r is None:
        # Text that is no date: its status word, as in a phrase.
        return _phrase((value or "").strip(), printed_forms=False)
    text, loss = r
    if julian:
        # Exact in its own calendar: day, month and year as written. From
        # 1 January to 24 March of a year up to 1752 the English records
        # count two years (2 MAR 1725 is 2 Mar 1724/1725); any other Julian
        # date keeps its original text in the notes.
        word, _, rest = v.partition(" ")
        body = rest if word in ("BEF", "AFT", "ABT") else v
        d = simple(body, v7)
        if isinstance(d, tuple) and not loss:
            year, month, day, dual = d
            if dual == 0 and 2 <= year <= 1752 and (
                    month in (1, 2) or (month == 3 and 1 <= day <= 24)):
                return printed(year - 1, month, day, PREFIX.get(word, 2), 1), lossy
            if dual:
                return text, lossy
        return text, True
    return text, loss or lossy


def _expect_plain(v, v7):
    m = re.fullmatch(r"INT (.*?)(?: \(.*\))?", v)
    if m:
        d = simple(m.group(1), v7)
        return (_text(d, 1), True) if isinstance(d, tuple) else ("", True)
    word, _, rest = v.partition(" ")
    if word in PREFIX or word in ("EST", "CAL"):
        d = simple(rest, v7)
        if d == "far":
            return "", True
        if d is None:
            return None
        return _text(d, PREFIX.get(word, 1)), word not in PREFIX
    m = re.fullmatch(r"(?:BET (.+) AND (.+))|(?:FROM (.+) TO (.+))", v)
    if m:
        a = simple(m.group(1) or m.group(3), v7)
        b = simple(m.group(2) or m.group(4), v7)
        if not isinstance(a, tuple) or not isinstance(b, tuple):
            return None, True
        s = _shared(a, b)
        return (_text(s, 2) if s else _text(a, 3)), True
    if word in ("FROM", "TO", "BET", "AFT"):
        d = simple(rest, v7)
        if not isinstance(d, tuple):
            return None, True
        return _text(d, 3 if word in ("FROM", "BET") else 0), True
    d = simple(v, v7)
    if d == "far":
        return "", True
    if d is None:
        return None
    return _text(d, 2), False
