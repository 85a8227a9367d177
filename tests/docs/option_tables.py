#!/usr/bin/env python3
"""Checks the option table of docs/COMMANDS.md against the tool's help.

Each row names options (`--slot N`) and the commands that take them
(`dump`, `apply`, ..., "all but `schema`", `--version` for the program's own
options). The pairs (option, command) of the table must be exactly those of
`orba2_questtool --help` and `COMMAND --help`, leaving out -h/--help and
-V/--version.

usage: option_tables.py TOOL COMMANDS_MD
"""

import re
import sys

from help_text import help_list, run

OPTION = re.compile(r"(?<![\w-])(--[A-Za-z][\w-]*)")
CODE = re.compile(r"`([^`]*)`")
LEFT_OUT = {"--help", "--version"}


def help_pairs(tool):
    top = run(tool, "--help")
    commands = [entry.split()[0] for entry in help_list(top, "Commands")]
    pairs = set()
    for name, text in [("--version", top)] + [(c, run(tool, c, "--help")) for c in commands]:
        for entry in help_list(text, "Options"):
            pairs.update((o, name) for o in OPTION.findall(entry.replace(",", " ")) if o not in LEFT_OUT)
    return commands, pairs


def table_pairs(page, commands):
    pairs = set()
    for line in page.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("| `--") or len(cells) < 3:
            continue
        options = OPTION.findall(" ".join(CODE.findall(cells[0])))
        named = CODE.findall(cells[1])
        if cells[1].startswith("all but"):
            named = [c for c in commands if c not in named]
        pairs.update((o, c) for o in options for c in named)
    return pairs


def main():
    tool, page = sys.argv[1], sys.argv[2]
    commands, expected = help_pairs(tool)
    with open(page, encoding="utf-8") as f:
        found = table_pairs(f.read(), commands)
    failures = 0
    for option, command in sorted(expected - found):
        print(f"FAIL: {command} takes {option}, which the table of {page} does not give it")
        failures += 1
    for option, command in sorted(found - expected):
        print(f"FAIL: the table of {page} gives {command} {option}, which its --help does not list")
        failures += 1
    print(f"{len(expected)} option uses, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
