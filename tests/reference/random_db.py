#!/usr/bin/env python3
"""Random but plausible PAF databases, written straight in the file format.

`generate(rng, knobs)` returns {file name: bytes}; `write_db(dir, files)`
puts them into a directory.  `random_knobs(rng)` picks a knob set.  Names are
built so that two different index names never compare equal when letter
case is ignored: every name word starts with a capital letter (when it starts
with a letter at all) and has small letters after it.
"""

import os
import random
import struct

UPPER = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
LOWER = b"abcdefghijklmnopqrstuvwxyz"
ODD = bytes([0x27, 0x2D, 0x2E, 0x5B, 0x5F, 0x60, 0x7E, 0x09, 0x0C, 0x1B,
             0x80, 0x9A, 0xC4, 0xE9, 0xF6, 0xFF, 0x3F, 0x2C])


def random_knobs(rng):
    knobs = {
        "persons": rng.choice([1, 3, 8, 20, 40, 80, 150, 300] * 8 + [1500, 12000]),
        "p_parents": rng.choice([0.5, 0.8, 0.95, 1.0]),
        "p_father_only": rng.choice([0.0, 0.05, 0.15]),
        "collapse": rng.choice([0.0, 0.05, 0.2]),
        "loops": rng.choice([0.0, 0.0, 0.02, 0.08]),
        "multi_marriage": rng.choice([0.0, 0.2, 0.5]),
        "no_partner": rng.choice([0.0, 0.1, 0.3]),
        "marr_loop": rng.choice([0.0, 0.0, 0.1]),
        "notes": rng.choice([0.0, 0.3, 0.7]),
        "note_loop": rng.choice([0.0, 0.0, 0.1]),
        "deleted": rng.choice([0.0, 0.0, 0.05, 0.15]),
        "past_end": rng.choice([0.0, 0.0, 0.02, 0.06]),
        "above_max": rng.choice([0.0, 0.0, 0.03]),
        "long_names": rng.choice([0.0, 0.2, 0.6]),
        "nonascii": rng.choice([0.0, 0.1, 0.3]),
        "odd_sex": rng.choice([0.0, 0.0, 0.05]),
        "vocab": rng.choice([5, 30, 200]),
        "cut": rng.choice([0.0, 0.0, 0.0, 0.15, 0.4]),
        "header_delta": rng.choice([0, 0, 0, 0, 1, 3, -1, -2]),
        "missing": rng.choice([0.0] * 12 + [0.15]),
        "header_style": rng.choice(["plain"] * 12 + ["digit", "tab", "minus", "junk", "huge"]),
        "not_a_file": rng.random() < 0.02,
        "ctrl_names": rng.random() < 0.05,
        "giant_note": rng.random() < 0.02,
    }
    if knobs["persons"] >= 10000:
        big_knobs(knobs)
    elif rng.random() < 0.1:
        # damaged data everywhere in a small tree
        knobs.update(persons=rng.randint(1, 30), loops=0.2, collapse=0.3,
                     marr_loop=0.3, note_loop=0.3, deleted=0.3, past_end=0.15,
                     above_max=0.15, odd_sex=0.2, no_partner=0.4, multi_marriage=0.5,
                     notes=0.8)
    return knobs


def big_knobs(knobs):
    """A whole large tree, so that the index outgrows one sorted run."""
    knobs.update(p_parents=1.0, p_father_only=0.0, deleted=0.0, cut=0.0,
                 header_delta=0, header_style="plain", missing=0.0,
                 not_a_file=False, past_end=0.0, above_max=0.0)
    return knobs


def header(count, reclen, rng):
    h = b" %-9d" % count + b" %-9d" % rng.randrange(0, 5)
    h = h[:reclen]
    return h + bytes(reclen - len(h))


def make_word(rng, knobs, long_ok):
    if long_ok and rng.random() < knobs["long_names"]:
        n = rng.choice([16, 17, 17])
    else:
        n = rng.randint(1, 9)
    out = bytearray()
    for j in range(n):
        if rng.random() < knobs["nonascii"]:
            out.append(rng.choice(ODD + (b"\n\r" if knobs["ctrl_names"] else b"")))
        elif j == 0:
            out.append(rng.choice(UPPER))
        else:
            out.append(rng.choice(LOWER))
    return bytes(out)


def pack_date(year, code, day, mod, dual):
    b = (year << 20) | (code << 15) | (day << 10) | (mod << 8) | dual
    return struct.pack(">I", b)


def random_date(rng):
    kind = rng.random()
    if kind < 0.25:
        return bytes(4)
    year = rng.randint(1500, 2000)
    mod = rng.choice([2, 2, 2, 2, 0, 1, 3])
    if kind < 0.4:
        return pack_date(year, 0, 0, mod, 0)
    if kind < 0.55:
        return pack_date(year, rng.randint(1, 12), 0, mod, 0)
    if kind < 0.8:
        dual = rng.randint(1, 3) if rng.random() < 0.1 else 0
        return pack_date(year, rng.randint(1, 12), rng.randint(1, 31), mod, dual)
    if kind < 0.85:
        return pack_date(rng.choice([0, year]), rng.randint(13, 24), 0, mod, 0)
    if kind < 0.88:
        return pack_date(year, rng.randint(25, 31), rng.randint(0, 31), mod, 0)
    if kind < 0.91:
        return pack_date(0, 0, rng.randint(1, 31), mod, 0)
    if kind < 0.94:
        return pack_date(0, 0, 0, rng.choice([0, 1, 3]), rng.randint(0, 255))
    if kind < 0.97:
        return pack_date(year, rng.randint(0, 31), rng.randint(0, 31),
                         rng.randint(0, 3), rng.randint(0, 255))
    return bytes(rng.randrange(256) for _ in range(4))


def note_text(rng, knobs):
    """254 bytes of note text with zero and one bytes for its structure."""
    out = bytearray()
    style = rng.random()
    while len(out) < 254:
        r = rng.random()
        if r < 0.1:
            out.append(1)
        n = (rng.choice([0, 1, 2, 5, 20, 60, 120, 250, 251, 252, 253, 254, 300])
             if style < 0.8 else rng.randint(1, 30))
        for _ in range(n):
            x = rng.random()
            if x < 0.05:
                out.append(rng.choice([10, 13, 1, 0x0C, 0x1A]))
            elif x < 0.1:
                out.append(rng.choice(ODD))
            elif x < 0.25:
                out.append(0x20)
            else:
                out.append(rng.choice(LOWER + UPPER))
        ends = rng.random()
        if ends < 0.5:
            out.append(0)
        elif ends < 0.7:
            out += b"\0\0"
        elif ends < 0.8:
            out += b"\0\0\0"
        if rng.random() < 0.15:
            break
    out = out[:254]
    if rng.random() < 0.3:
        return bytes(out[:254]) + bytes(254 - len(out))
    return bytes(out) + bytes(rng.randrange(3) for _ in range(254 - len(out)))


def generate(rng, knobs):
    n = knobs["persons"]
    persons = {}  # rin -> dict
    marriages = [None]  # index = MRIN

    def person(rin):
        return persons.setdefault(rin, {"sex": None, "parents": 0, "marrs": []})

    def new_marriage(h, w):
        marriages.append({"h": h, "w": w})
        m = len(marriages) - 1
        for who in (h, w):
            if who and who <= n:
                person(who)["marrs"].append(m)
        return m

    person(1)
    next_rin = 2
    frontier = [(1, 0)]
    fi = 0
    while fi < len(frontier):
        child, gen = frontier[fi]
        fi += 1
        if rng.random() > knobs["p_parents"]:
            continue
        if rng.random() < knobs["collapse"] and len(marriages) > 1:
            person(child)["parents"] = rng.randrange(1, len(marriages))
            continue
        sides = []
        for sex in ("M", "F"):
            if sex == "F" and rng.random() < knobs["p_father_only"]:
                sides.append(0)
                continue
            if rng.random() < knobs["loops"] and persons:
                sides.append(rng.choice(list(persons)))
                continue
            if rng.random() < knobs["above_max"]:
                sides.append(n + rng.randint(1, 40) if rng.random() < 0.7
                             else rng.randint(32768, 65535))
                continue
            if next_rin > n:
                sides.append(0)
                continue
            p = person(next_rin)
            p["sex"] = sex
            sides.append(next_rin)
            frontier.append((next_rin, gen + 1))
            next_rin += 1
        if sides[0] == 0 and sides[1] == 0:
            continue
        person(child)["parents"] = new_marriage(sides[0], sides[1])
    for rin in range(1, n + 1):
        person(rin)
    # extra marriages, with or without partner
    for rin in range(1, n + 1):
        p = persons[rin]
        if p["sex"] is None:
            p["sex"] = rng.choice("MF")
        while rng.random() < knobs["multi_marriage"]:
            other = 0 if rng.random() < knobs["no_partner"] else rng.randint(1, n)
            if p["sex"] == "M":
                new_marriage(rin, other)
            else:
                new_marriage(other, rin)
        if rng.random() < knobs["no_partner"]:
            if p["sex"] == "M":
                new_marriage(rin, 0)
            else:
                new_marriage(0, rin)
        rng.shuffle(p["marrs"])
    n_marr = len(marriages) - 1

    # vocabulary of name words; index 0 unused
    vocab = [b""]
    seen = set()
    while len(vocab) <= knobs["vocab"]:
        w = make_word(rng, knobs, True)
        key = w.lower()
        if key in seen:
            continue
        seen.add(key)
        vocab.append(w)
    if rng.random() < 0.3:
        vocab.append(b"")  # a piece with empty text
    place_words = [w + b"," if rng.random() < 0.05 else w for w in vocab[1:] if w]
    pieces = vocab + place_words
    n_piece = len(pieces) - 1

    def link(limit):
        if rng.random() < knobs["past_end"]:
            return limit + rng.randint(1, 50)
        return None

    def piece_no():
        pe = link(n_piece)
        return pe if pe else rng.randint(1, n_piece)

    def place():
        if rng.random() < 0.3:
            return [0, 0, 0, 0]
        return [piece_no() if rng.random() < 0.6 else 0 for _ in range(4)]

    # notes
    notes = [None]
    def note_chain():
        count = rng.choice([1, 1, 1, 2, 2, 3, 5])
        first = len(notes)
        for j in range(count):
            notes.append({"next": len(notes) + 1 if j + 1 < count else 0,
                          "text": note_text(rng, knobs)})
        last = notes[-1]
        if rng.random() < knobs["note_loop"]:
            last["next"] = rng.randint(first, len(notes) - 1)
        else:
            pe = link(len(notes) + 8)
            if pe:
                last["next"] = pe
        return first

    giant = 0
    if knobs["giant_note"]:
        # one line of exactly 65536 characters, then a short one
        giant = len(notes)
        body = bytes(rng.choice(LOWER) for _ in range(254))
        for j in range(258):
            notes.append({"next": len(notes) + 1, "text": body})
        notes.append({"next": 0, "text": b"abcd\0Xyz\0\0" + bytes(243)})

    # individual records
    indiv = bytearray(header(0, 92, rng))
    for rin in range(1, n + 1):
        p = persons[rin]
        rec = bytearray(rng.randrange(256) for _ in range(92))
        given = [piece_no() if rng.random() < q else 0 for q in (0.85, 0.4, 0.1)]
        surname = 0 if rng.random() < 0.05 else piece_no()
        title = piece_no() if rng.random() < 0.08 else 0
        sex = p["sex"].encode()
        if rng.random() < knobs["deleted"]:
            sex = b"D"
        elif rng.random() < knobs["odd_sex"]:
            sex = bytes([rng.choice([0, ord("m"), ord("X"), ord("F"), 0xFF])])
        struct.pack_into("<HHHHH", rec, 0, surname, *given, title)
        rec[10:11] = sex
        rec[11:15] = random_date(rng)
        struct.pack_into("<HHHH", rec, 15, *place())
        rec[35:39] = random_date(rng)
        struct.pack_into("<HHHH", rec, 39, *place())
        first = p["marrs"][0] if p["marrs"] else 0
        pe = link(n_marr)
        if pe and rng.random() < 0.5:
            first = pe
        parents = p["parents"]
        pe = link(n_marr)
        if pe:
            parents = pe
        fnote = note_chain() if rng.random() < knobs["notes"] else 0
        if not fnote:
            pe = link(len(notes) + 5)
            fnote = pe if pe and rng.random() < 0.3 else 0
        struct.pack_into("<HH", rec, 76, first, parents)
        if giant and rin == 1:
            fnote = giant
        struct.pack_into("<H", rec, 90, fnote)
        indiv += rec

    # marriage records: chains per person
    nxt_h = {}
    nxt_w = {}
    for rin in range(1, n + 1):
        ms = persons[rin]["marrs"]
        for j, m in enumerate(ms):
            nx = ms[j + 1] if j + 1 < len(ms) else 0
            if nx == 0 and len(ms) > 0 and rng.random() < knobs["marr_loop"]:
                nx = rng.choice(ms)
            if nx == 0:
                nx = link(n_marr) or 0
            if marriages[m]["h"] == rin:
                nxt_h[m] = nx
            if marriages[m]["w"] == rin:
                nxt_w[m] = nx
    marr = bytearray(header(n_marr, 28, rng))
    for m in range(1, n_marr + 1):
        rec = bytearray(rng.randrange(256) for _ in range(28))
        struct.pack_into("<HH", rec, 0, marriages[m]["h"], marriages[m]["w"])
        rec[6:10] = random_date(rng)
        struct.pack_into("<HHHH", rec, 10, *place())
        struct.pack_into("<H", rec, 23, nxt_w.get(m, 0))
        struct.pack_into("<H", rec, 25, nxt_h.get(m, 0))
        marr += rec

    name = bytearray(header(n_piece, 21, rng))
    for j in range(1, n_piece + 1):
        w = pieces[j]
        rec = bytearray(rng.randrange(256) for _ in range(21))
        text = w + b"\0" if len(w) < 17 else w
        rec[2:2 + len(text)] = text
        name += rec

    note = bytearray(header(len(notes) - 1, 256, rng))
    for j in range(1, len(notes)):
        note += struct.pack("<H", notes[j]["next"]) + notes[j]["text"]

    namadd = bytearray(header(1, 224, rng)) + bytes(224)

    count = max(0, n + knobs["header_delta"]) if n > 0 else 0
    style = knobs["header_style"]
    if style == "plain":
        head = header(count, 92, rng)[:20]
    elif style == "digit":
        head = b"%-10d" % (count + 10 * rng.randint(1, 9)) + b" 0        "
    elif style == "tab":
        head = b"\t+%d" % count
    elif style == "minus":
        head = b" -%d" % rng.randint(1, 9)
    elif style == "junk":
        head = rng.choice([b" abc", b"          ", b"\0\0\0", b" 0"])
    else:
        head = b" %-9d" % rng.choice([count + 40000, 65535, 70000])
    head = head[:20] + bytes(max(0, 20 - len(head)))
    indiv[0:20] = head

    files = {"name2.dat": bytes(name), "indiv2.dat": bytes(indiv),
             "marr2.dat": bytes(marr), "notes2.dat": bytes(note),
             "namadd2.dat": bytes(namadd)}
    for fname in list(files):
        data = files[fname]
        if rng.random() < knobs["cut"]:
            files[fname] = data[:rng.randint(min(len(data), 21), len(data))]
        if rng.random() < knobs["missing"]:
            del files[fname]
    if knobs["not_a_file"]:
        files[rng.choice(list(files) or ["indiv2.dat"])] = None
    return files


def write_db(directory, files):
    os.makedirs(directory, exist_ok=True)
    for fname, data in files.items():
        if data is None:  # stands for a directory in place of the file
            os.makedirs(os.path.join(directory, fname), exist_ok=True)
            continue
        with open(os.path.join(directory, fname), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    import sys
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    rng = random.Random(seed)
    write_db(sys.argv[1], generate(rng, random_knobs(rng)))
