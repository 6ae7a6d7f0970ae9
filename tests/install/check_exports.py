#!/usr/bin/env python3
"""The installed libzrofdapi.so exports the public interface only: no symbol of a
class or function that the library's internal headers declare (those are exported
in builds with tests only).

usage: check_exports.py PREFIX SOURCE_ROOT
"""
import os
import re
import subprocess
import sys

INTERNAL_DIRS = ("api", "model", "records", "modules", "services", "protection")
CLASS = re.compile(r"^\s*(?:class|struct)\s+(?:ZR_INTERNAL_API\s+)?([A-Za-z_]\w*)\b[^;]*$")
FUNCTION = re.compile(r"ZR_INTERNAL_API\s+[\w:<>,*& ]*?\b([A-Za-z_]\w*)\s*\(")


def internal_names(root):
    classes, functions = set(), set()
    for sub in INTERNAL_DIRS:
        d = os.path.join(root, sub)
        if not os.path.isdir(d):
            continue
        for name in sorted(os.listdir(d)):
            if not name.endswith(".h"):
                continue
            with open(os.path.join(d, name)) as f:
                for line in f:
                    m = CLASS.match(line)
                    if m:
                        classes.add(m.group(1))
                    for m in FUNCTION.finditer(line):
                        functions.add(m.group(1))
    return classes, functions - classes


def public_names(include_dir):
    names = set()
    for sub in os.listdir(include_dir):
        d = os.path.join(include_dir, sub)
        if not os.path.isdir(d):
            continue
        for name in os.listdir(d):
            with open(os.path.join(d, name)) as f:
                text = f.read()
            for m in re.finditer(r"(?:class|struct)\s+(?:[A-Z_]+_API\s+)?(\w+)\s*[:{]", text):
                names.add(m.group(1))
    return names


def main():
    prefix, root = sys.argv[1], sys.argv[2]
    lib = os.path.join(prefix, "lib", "libzrofdapi.so")
    classes, functions = internal_names(root)
    classes -= public_names(os.path.join(prefix, "include"))
    out = subprocess.run(["nm", "-D", "--defined-only", "-C", lib], check=True, stdout=subprocess.PIPE,
                         text=True).stdout
    bad = []
    owner = re.compile(r"\b(%s)::" % "|".join(sorted(classes))) if classes else None
    special = re.compile(r"\bfor (%s)\b" % "|".join(sorted(classes))) if classes else None
    free = re.compile(r"^(%s)\(" % "|".join(sorted(functions))) if functions else None
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) < 3:
            continue
        sym = parts[2]
        if (owner and owner.search(sym)) or (special and special.search(sym)) or (free and free.match(sym)):
            bad.append(sym)
    for sym in bad:
        print("internal symbol exported: %s" % sym)
    print("exports: %d defined dynamic symbols, %d internal" % (len(out.splitlines()), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
