#!/usr/bin/env python3
"""Writes the character-table extract that the runner's Unicode table is built
from: general categories and simple case mappings of the characters assigned
up to Unicode 8.0.

    make_extract.py UnicodeData.txt DerivedAge.txt > CharacterData.txt

Any later UnicodeData.txt serves: DerivedAge.txt tells which code points were
assigned by 8.0, and mappings to later characters are left out.
"""
import sys

VERSION = (8, 0)

# Characters whose category changed after 8.0, with their 8.0 category: the
# Georgian small letters became Ll when their capitals arrived (11.0).
CATEGORY_IN_VERSION = [((0x10D0, 0x10FA), "Lo"), ((0x10FD, 0x10FF), "Lo")]


def parse_range(text):
    if ".." in text:
        a, b = text.split("..")
        return int(a, 16), int(b, 16)
    return int(text, 16), int(text, 16)


def assigned_by_version(path):
    assigned = set()
    for line in open(path, encoding="utf-8"):
        line = line.split("#")[0].strip()
        if not line:
            continue
        cps, age = [f.strip() for f in line.split(";")]
        major, minor = (int(x) for x in age.split("."))
        if (major, minor) <= VERSION:
            first, last = parse_range(cps)
            assigned.update(range(first, last + 1))
    return assigned


def read_characters(path, assigned):
    category = {}
    mappings = {}
    pending_first = None
    for line in open(path, encoding="utf-8"):
        f = line.rstrip("\n").split(";")
        cp = int(f[0], 16)
        if f[1].endswith(", First>"):
            pending_first = cp
            continue
        first = pending_first if f[1].endswith(", Last>") else cp
        pending_first = None
        for c in range(first, cp + 1):
            if c in assigned:
                category[c] = f[2]
        if cp in assigned:
            maps = []
            for field in (f[12], f[13], f[14]):
                target = int(field, 16) if field else None
                maps.append(target if target is not None and target in assigned else None)
            if any(m is not None for m in maps):
                mappings[cp] = maps
    for (first, last), cat in CATEGORY_IN_VERSION:
        for c in range(first, last + 1):
            category[c] = cat
    return category, mappings


def category_runs(category):
    runs = []
    for cp in sorted(category):
        cat = category[cp]
        if runs and runs[-1][1] == cp - 1 and runs[-1][2] == cat:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp, cat])
    return runs


def delta(cp, target):
    return "-" if target is None else "%d" % (target - cp)


def mapping_runs(mappings):
    # Runs of code points at a fixed step whose mappings are the same offsets.
    runs = []
    for cp in sorted(mappings):
        key = tuple(delta(cp, t) for t in mappings[cp])
        # Upper and lower case often alternate: two runs of step 2 interleave.
        for run in runs[-2:]:
            first, last, step, k = run
            if k == key and (step == 0 and cp - last in (1, 2) or step != 0 and cp - last == step):
                run[1:3] = [cp, cp - last]
                break
        else:
            runs.append([cp, cp, 0, key])
    return sorted(runs)


def main():
    assigned = assigned_by_version(sys.argv[2])
    category, mappings = read_characters(sys.argv[1], assigned)
    out = sys.stdout
    out.write("# General categories and simple case mappings, Unicode 8.0 (from the\n")
    out.write("# Unicode Character Database; written by make_extract.py).\n")
    out.write("# C first last category: every code point of the range has the category;\n")
    out.write("#   code points in no range are unassigned (Cn).\n")
    out.write("# M first last step upper lower title: code points first, first+step, ...\n")
    out.write("#   last map to themselves plus the offsets; - means no mapping.\n")
    for first, last, cat in category_runs(category):
        out.write("C %X %X %s\n" % (first, last, cat))
    for first, last, step, key in mapping_runs(mappings):
        out.write("M %X %X %d %s %s %s\n" % (first, last, max(step, 1), key[0], key[1], key[2]))


main()
