#!/usr/bin/env python3
"""Prints the links and the outline of a PDF, read with qpdf's JSON output.

    read_pdf_links.py FILE.pdf

Output, one item a line (pages count from 1, rectangles in points from the
bottom left corner of the page, target 0 for a link that leads nowhere):

    pages N
    link PAGE X0 Y0 X1 Y1 TARGET
    outline DEPTH PAGE TITLE
"""
import json
import subprocess
import sys


def main(path):
    run = subprocess.run(["qpdf", "--json=2", path], capture_output=True)
    if run.returncode not in (0, 3):  # 3: succeeded with warnings
        sys.exit("qpdf failed: " + run.stderr.decode(errors="replace"))
    doc = json.loads(run.stdout)
    objects = doc["qpdf"][1]

    def get(value):
        while isinstance(value, str) and value.endswith(" R"):
            value = objects.get("obj:" + value, {}).get("value")
        return value

    page_of = {p["object"]: p["pageposfrom1"] for p in doc["pages"]}
    names = {}

    def walk(node):
        node = get(node) or {}
        items = node.get("/Names", [])
        for i in range(0, len(items) - 1, 2):
            names[items[i]] = items[i + 1]
        for kid in node.get("/Kids", []):
            walk(kid)

    catalog = get(doc["qpdf"][1]["trailer"]["value"]["/Root"])
    walk((get(catalog.get("/Names")) or {}).get("/Dests"))

    def target(dest):
        dest = get(dest)
        if isinstance(dest, str):
            dest = get(names.get(dest))
        if isinstance(dest, dict):
            dest = get(dest.get("/D"))
        if isinstance(dest, list) and dest:
            return page_of.get(dest[0], 0)
        return 0

    print("pages", len(doc["pages"]))
    for page in doc["pages"]:
        for annot in get(get(page["object"]).get("/Annots")) or []:
            annot = get(annot)
            if annot.get("/Subtype") != "/Link":
                continue
            rect = " ".join("%g" % v for v in annot["/Rect"])
            print("link", page["pageposfrom1"], rect, target(annot.get("/Dest")))

    def outline(entries, depth):
        for entry in entries:
            title = entry["title"]
            print("outline", depth, entry["destpageposfrom1"] or 0, title)
            outline(entry["kids"], depth + 1)

    outline(doc["outlines"], 0)


if __name__ == "__main__":
    main(sys.argv[1])
