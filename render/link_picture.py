#!/usr/bin/env python3
"""Draws the link areas of one PDF page over its PNG picture, for the README.

    link_picture.py FILE.pdf PAGE PAGE.png OUT.png [TOP BOTTOM]

PAGE.png is the page as pedigree-render --png draws it (150 dots per inch,
RGB). Every link of page PAGE (read with read_pdf_links.py) gets a blue frame;
TOP and BOTTOM (fractions of the height, default 0 and 1) crop the picture.
"""
import os
import struct
import subprocess
import sys
import zlib

DOTS_PER_POINT = 150 / 72


def read_png(path):
    data = open(path, "rb").read()
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    width, height, depth, color = struct.unpack(">IIBB", chunks[0][1][:10])
    if depth != 8 or color != 2:
        sys.exit("needs an 8-bit RGB picture")
    raw = zlib.decompress(b"".join(c for k, c in chunks if k == b"IDAT"))
    stride, rows, prev = width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, width, rows):
    def chunk(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    raw = b"".join(b"\0" + bytes(r) for r in rows)
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def frame(rows, x0, y0, x1, y1):
    blue = (30, 90, 220)
    for y in range(max(y0, 0), min(y1, len(rows) - 1) + 1):
        for x in range(max(x0, 0), min(x1, len(rows[0]) // 3 - 1) + 1):
            if y - y0 < 2 or y1 - y < 2 or x - x0 < 2 or x1 - x < 2:
                rows[y][3 * x:3 * x + 3] = bytes(blue)


def main(pdf, page, picture, out, top=0.0, bottom=1.0):
    here = os.path.dirname(os.path.abspath(__file__))
    listing = subprocess.run(
        [sys.executable, os.path.join(here, "read_pdf_links.py"), pdf],
        capture_output=True, text=True, check=True).stdout.split("\n")
    width, height, rows = read_png(picture)
    for line in listing:
        words = line.split()
        if len(words) == 7 and words[0] == "link" and words[1] == page:
            x0, y0, x1, y1 = (float(v) * DOTS_PER_POINT for v in words[2:6])
            frame(rows, int(x0) - 2, int(height - y1) - 2, int(x1) + 2,
                  int(height - y0) + 2)
    write_png(out, width, rows[int(top * height):int(bottom * height)])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4],
         *(float(v) for v in sys.argv[5:7]))
