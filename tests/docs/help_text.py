"""Reading the programs' --help: shared by the manual-page and option-table checks."""

import os
import subprocess


def run(program, *args):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", QT_QPA_PLATFORM="offscreen")
    return subprocess.run([program, *args], capture_output=True, text=True, env=env, check=True).stdout


def help_list(text, heading):
    """The first word or the options of each entry of a "Heading:" list."""
    entries = []
    inside = False
    for line in text.splitlines():
        if line.strip() == heading + ":":
            inside = True
        elif inside and not line.strip():
            inside = False
        elif inside and line.startswith("  "):
            entries.append(line.strip().split("  ")[0])
    return entries
