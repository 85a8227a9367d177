#!/usr/bin/env python3
"""Runs the shell examples of the README and of docs/*.md and checks what they print.

An example is a fenced block whose info string is `console`. Each line that
starts with "$ " is a command, run by bash; the lines after it, up to the
next command, are what it prints (its standard output, then its standard
error). In those lines "..." stands for any text, and a line of only "..."
for any number of lines. A command ends with exit code 0 unless it ends in
a comment "# exit N".

Every block runs in a folder of its own that looks like the source tree after
the build: samples/ and catalogue/ copied, build/tools/orba2_questtool (and
build/editor/orba2_quest) the programs under test, which are on PATH too; HOME
is a folder of its own, written "~" in the expected lines. The commands of one block share the folder.

usage: readme_examples.py SOURCE_DIR TOOL [EDITOR]
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXIT = re.compile(r"#\s*exit\s+(\d+)\s*$")


def blocks(readme):
    """Yields (line number, [lines]) of every console block."""
    lines = readme.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].strip() == "```console":
            start = i + 1
            j = start
            while j < len(lines) and lines[j].strip() != "```":
                j += 1
            yield start + 1, lines[start:j]
            i = j
        i += 1


def commands(first_line, block):
    """Yields (line number, command, expected exit code, [expected lines])."""
    current = None
    for number, line in enumerate(block, first_line):
        if line.startswith("$ "):
            if current:
                yield current
            command = line[2:]
            match = EXIT.search(command)
            current = (number, command, int(match.group(1)) if match else 0, [])
        elif current is None:
            raise ValueError("output before the first command: " + line)
        else:
            current[3].append(line)
    if current:
        yield current


def pattern(expected):
    parts = []
    for line in expected:
        if line == "...":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            parts.append(".*?".join(re.escape(piece) for piece in line.split("...")) + r"\n")
    return re.compile("".join(parts))


def scratch_tree(root, source, tool, editor):
    shutil.copytree(os.path.join(source, "samples"), os.path.join(root, "samples"),
                    ignore=shutil.ignore_patterns("*.cpp", "CMakeLists.txt"))
    shutil.copytree(os.path.join(source, "catalogue"), os.path.join(root, "catalogue"),
                    ignore=shutil.ignore_patterns("*.cpp", "*.h", "*.py", "CMakeLists.txt"))
    bin_dir = os.path.join(root, "bin")
    os.makedirs(bin_dir)
    for program, folder in ((tool, "tools"), (editor, "editor")):
        if not program:
            continue
        os.makedirs(os.path.join(root, "build", folder), exist_ok=True)
        name = os.path.basename(program)
        os.symlink(program, os.path.join(root, "build", folder, name))
        os.symlink(program, os.path.join(bin_dir, name))
    home = os.path.join(root, "home")
    os.makedirs(home)
    env = {
        "PATH": bin_dir + os.pathsep + "/usr/bin:/bin",
        "HOME": home,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "ASAN_OPTIONS": "detect_leaks=0",
        "QT_QPA_PLATFORM": "offscreen",
    }
    return env


def documents(source):
    """Yields (name, text) of the README and every document of docs/."""
    paths = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    for path in paths:
        with open(path, encoding="utf-8") as f:
            yield os.path.relpath(path, source), f.read()


def main():
    source, tool = sys.argv[1:3]
    editor = sys.argv[3] if len(sys.argv) > 3 else None
    failures = 0
    count = 0
    for name, text in documents(source):
        if name == "README.md" and not any(True for _ in blocks(text)):
            print("README.md has no console example")
            return 1
        run, failed = run_blocks(name, text, source, tool, editor)
        count += run
        failures += failed
    print(f"{count} commands of the README and docs/ run, {failures} failed")
    return 1 if failures else 0


def run_blocks(name, text, source, tool, editor):
    """Runs the console blocks of one document; returns (commands run, failures)."""
    failures = 0
    count = 0
    for first_line, block in blocks(text):
        with tempfile.TemporaryDirectory() as root:
            env = scratch_tree(root, source, tool, editor)
            for line_number, command, exit_code, expected in commands(first_line, block):
                count += 1
                result = subprocess.run(["bash", "-c", command], cwd=root, env=env,
                                        capture_output=True, timeout=120)
                printed = (result.stdout + result.stderr).decode("utf-8", "replace")
                # Paths as the documents write them: "~/..." and relative to the tree.
                printed = printed.replace(env["HOME"], "~").replace(root + "/", "")
                if printed and not printed.endswith("\n"):
                    printed += "\n"
                ok = result.returncode == exit_code and pattern(expected).fullmatch(printed)
                if not ok:
                    failures += 1
                    print(f"{name}:{line_number}: $ {command}")
                    print(f"  exit code {result.returncode}, expected {exit_code}")
                    print("  printed:\n" + "".join("    " + l + "\n" for l in printed.splitlines()))
                    print("  expected:\n" + "".join("    " + l + "\n" for l in expected))
                    break  # the block's later commands build on this one
    return count, failures


if __name__ == "__main__":
    sys.exit(main())
