#!/usr/bin/env python3
"""Checks the source folders' floors: a folder includes only itself and the
folders below it, and the core folders include no Qt header.

Usage: layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

# Floor of each folder; a folder may include only folders on a lower floor
# (and itself). The two front ends share the top floor and use neither the
# other.
FLOORS = {
    "quest": 0, "catalogue": 0,
    "sections": 1,
    "storage": 2,
    "codec": 3,
    "document": 4,
    "editor": 5, "tools": 5,
}
CORE = [name for name, floor in FLOORS.items() if floor < 5]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def problems(root):
    for folder, floor in FLOORS.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for bracket, header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                where = path.relative_to(root)
                used = header.split("/", 1)[0]
                if bracket == '"' and used in FLOORS and used != folder and FLOORS[used] >= floor:
                    yield f"{where}: includes {header}, a folder not below {folder}/"
                if folder in CORE and bracket == "<" and re.match(r"Q[A-Za-z]", header):
                    yield f"{where}: includes Qt's <{header}> in the core"


def main():
    found = list(problems(pathlib.Path(sys.argv[1])))
    print("\n".join(found) if found else "every folder includes only lower ones")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
