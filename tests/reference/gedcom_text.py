"""Text as an importer into code page 437 should write it, and a matcher
that allows for the transliterations an independent reader cannot predict.

A converted text is a list of tokens: a str (that exact text), a tuple of
acceptable spellings, or None (up to four characters of any kind, for a
letter whose Latin spelling this reader does not know)."""

import unicodedata

PIECE = 17
WILD_MAX = 4
# Letters outside code page 437 that do not decompose into a base letter.
KNOWN = {
    "Ł": "L", "ł": "l", "Đ": "D", "đ": "d", "Ø": "O", "ø": "o",
    "Œ": "OE", "œ": "oe", "Þ": "TH", "þ": "th", "ı": "i", "Ħ": "H",
    "ħ": "h", "Ŧ": "T", "ŧ": "t", "Ŋ": "N", "ŋ": "n", "ĸ": "q",
    "\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"',
    "\u2013": "-", "\u2014": "-", "\u2026": "...",
}


def in437(ch):
    try:
        b = ch.encode("cp437")
    except UnicodeEncodeError:
        return False
    return len(b) == 1 and b[0] >= 0x20 and b[0] != 0x7F


def _base(ch):
    d = unicodedata.normalize("NFKD", ch)
    base = "".join(c for c in d if not unicodedata.combining(c))
    if base and base != ch and all(in437(c) for c in base):
        return base
    return None


def convert(text):
    """Tokens of the 437 form of a Unicode text."""
    out = []
    for ch in unicodedata.normalize("NFC", text):
        o = ord(ch)
        if o < 0x20 or o == 0x7F or 0x80 <= o < 0xA0:
            out.append("?")
        elif in437(ch):
            out.append(ch)
        elif ch in KNOWN:
            out.append((KNOWN[ch], "?"))
        elif _base(ch):
            out.append((_base(ch), "?"))
        else:
            out.append(None)
    return out


def exact(tokens):
    """The text when every token is exact (first spelling of each choice),
    else None."""
    if any(t is None for t in tokens):
        return None
    if any(isinstance(t, tuple) for t in tokens):
        return None
    return "".join(tokens)


def likely(tokens):
    """A readable form for messages: first spellings, '*' for unknowns."""
    return "".join("*" if t is None else (t[0] if isinstance(t, tuple) else t)
                   for t in tokens)


def matches(tokens, text, prefix_ok=False):
    """Does text spell tokens (or, with prefix_ok, the start of them)?"""
    n = len(text)
    states = {0}
    for t in tokens:
        if not states:
            return False
        if prefix_ok and n in states:
            return True
        nxt = set()
        for j in states:
            if t is None:
                nxt.update(range(j, min(n, j + WILD_MAX) + 1))
                continue
            for a in (t if isinstance(t, tuple) else (t,)):
                if text.startswith(a, j):
                    nxt.add(j + len(a))
                elif prefix_ok and a.startswith(text[j:]):
                    return True
        states = nxt
    return n in states


def piece_ok(tokens, got):
    """A name piece or place level: exact when predictable, else a spelling
    of the tokens, cut to 17 characters."""
    e = exact(tokens)
    if e is not None:
        return got == e[:PIECE] or got == e[:PIECE].rstrip()
    if got is None:
        return False
    if len(got) < PIECE:
        return matches(tokens, got)
    return len(got) == PIECE and matches(tokens, got, prefix_ok=True)


def cut_needed(tokens):
    """Could this text need a cut (its 437 form longer than a piece)?"""
    e = exact(tokens)
    if e is not None:
        return len(e) > PIECE
    return len(likely(tokens)) > PIECE
