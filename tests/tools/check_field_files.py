#!/usr/bin/env python3
"""Checks the field file schema against the example field files: each
good-*.json follows it and each bad-*.json breaks it (the core's reader,
tests/document/UserFieldsTest.cpp, takes and refuses the same files).

Usage: check_field_files.py SCHEMA FIELD_FILES_DIR
"""
import json
import pathlib
import sys

import jsonschema


def main(schema_path, folder):
    schema = json.loads(pathlib.Path(schema_path).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    wrong = []
    files = sorted(pathlib.Path(folder).glob("*.json"))
    for path in files:
        errors = list(validator.iter_errors(json.loads(path.read_text(encoding="utf-8"))))
        if path.name.startswith("good-") and errors:
            wrong.append(f"{path.name}: breaks the schema: {errors[0].message}")
        if path.name.startswith("bad-") and not errors:
            wrong.append(f"{path.name}: follows the schema")
    print("\n".join(wrong) if wrong else f"{len(files)} field files as the schema says")
    return 1 if wrong or not files else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
