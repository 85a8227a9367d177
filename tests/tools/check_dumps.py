#!/usr/bin/env python3
"""Checks every dump the tool test saved against the dump's JSON Schema.

Usage: check_dumps.py SCHEMA DUMPS_DIR

Each file in DUMPS_DIR is the standard output of one `orba2_questtool dump`:
JSON Lines, or one indented document (--pretty).
"""
import json
import pathlib
import sys

import jsonschema


def documents(text):
    try:
        return [json.loads(text)]
    except json.JSONDecodeError:
        return [json.loads(line) for line in text.splitlines() if line.strip()]


def main(schema_path, dumps_dir):
    schema = json.loads(pathlib.Path(schema_path).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    files = sorted(pathlib.Path(dumps_dir).glob("*.jsonl"))
    if not files:
        print(f"no dumps in {dumps_dir}: the tool test saves none")
        return 1
    failures = 0
    checked = 0
    for path in files:
        for index, document in enumerate(documents(path.read_text(encoding="utf-8"))):
            checked += 1
            for error in validator.iter_errors(document):
                failures += 1
                where = "/".join(str(p) for p in error.absolute_path)
                print(f"{path.name} document {index}: /{where}: {error.message}")
    print(f"{checked} dumps in {len(files)} files checked, {failures} errors")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
