"""A small, independent GEDCOM reader for the import check.

Bytes -> text (byte order mark, zero bytes, then the header's CHAR, with
valid UTF-8 winning) -> lines -> a tree of records with CONC and CONT joined
and @@ unescaped.  Only what the check needs: no validation beyond that.
"""

import re

LINE = re.compile(r"^\s*(\d+)\s+(?:(@[^@\s]+@)\s+)?(\S+)(?: (.*))?$")
CHARSETS = {
    "UTF-8": "utf-8", "UTF8": "utf-8", "UNICODE": "utf-16",
    "ANSI": "cp1252", "WINDOWS-1252": "cp1252", "CP1252": "cp1252",
    "ISO-8859-1": "cp1252", "LATIN1": "cp1252", "IBM WINDOWS": "cp1252",
    "IBMPC": "cp437", "IBM PC": "cp437", "ASCII": "cp1252",
    "MACINTOSH": "mac_roman",
}


class Node:
    __slots__ = ("level", "xref", "tag", "value", "line", "children")

    def __init__(self, level, xref, tag, value, line):
        self.level, self.xref, self.tag = level, xref, tag
        self.value, self.line, self.children = value, line, []

    def first(self, tag):
        for c in self.children:
            if c.tag == tag:
                return c
        return None

    def all(self, tag):
        return [c for c in self.children if c.tag == tag]

    def text(self, tag):
        c = self.first(tag)
        return None if c is None else c.value


class Unsupported(Exception):
    """The file uses something this reader does not read (ANSEL)."""


def _header_charset(raw):
    m = re.search(rb"\n\s*1\s+CHAR\s+([^\r\n]*)", raw[:4000])
    return m.group(1).strip().decode("ascii", "replace").upper() if m else None


def decode(raw):
    """The text of a GEDCOM file and the name of the encoding used."""
    if raw.startswith(b"\xef\xbb\xbf"):
        return raw[3:].decode("utf-8", "replace"), "utf-8-bom"
    if raw.startswith(b"\xff\xfe"):
        return raw[2:].decode("utf-16-le", "replace"), "utf-16-le"
    if raw.startswith(b"\xfe\xff"):
        return raw[2:].decode("utf-16-be", "replace"), "utf-16-be"
    if len(raw) >= 2 and raw[0] == 0 and raw[1] != 0:
        return raw.decode("utf-16-be", "replace"), "utf-16-be"
    if len(raw) >= 2 and raw[0] != 0 and raw[1] == 0:
        return raw.decode("utf-16-le", "replace"), "utf-16-le"
    try:
        return raw.decode("utf-8"), "utf-8"
    except UnicodeDecodeError:
        pass
    cs = _header_charset(raw)
    if b"\n1 GEDC" in raw[:2000] and re.search(rb"2 VERS 7", raw[:2000]):
        return raw.decode("utf-8", "replace"), "utf-8"
    codec = CHARSETS.get(cs) if cs else None
    if codec is None or codec == "utf-16":
        raise Unsupported("encoding %s" % (cs or "ANSEL (no CHAR)"))
    return raw.decode(codec, "replace"), codec


def _version7(lines):
    for (_, _, tag, value, _) in lines[:40]:
        if tag == "VERS" and value and value.strip().startswith("7"):
            return True
    return False


def _lines(text):
    out = []
    for no, line in enumerate(re.split(r"\r\n|\r|\n", text), 1):
        if not line.strip():
            continue
        m = LINE.match(line)
        if not m:
            continue
        level, xref, tag, value = m.groups()
        out.append((int(level), xref, tag, value, no))
    return out


def _unescape(value, v7):
    if value is None:
        return None
    if v7:
        return value[1:] if value.startswith("@@") else value
    return value.replace("@@", "@")


def parse(raw):
    """Parse the bytes of a file: (records, version-7 flag, encoding)."""
    text, enc = decode(raw)
    lines = _lines(text)
    v7 = _version7(lines)
    records, stack = [], []
    for level, xref, tag, value, no in lines:
        while stack and stack[-1].level >= level:
            stack.pop()
        if tag in ("CONC", "CONT") and stack and stack[-1].level == level - 1:
            piece = _unescape(value, v7) or ""
            parent = stack[-1]
            parent.value = (parent.value or "") + ("\n" if tag == "CONT" else "") + piece
            continue
        node = Node(level, xref, tag, _unescape(value, v7), no)
        if level == 0 or not stack:
            records.append(node)
        else:
            stack[-1].children.append(node)
        stack.append(node)
    return records, v7, enc
