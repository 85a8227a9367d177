#!/usr/bin/env python3
"""Every text of the editor has its English translation: no message of the
.ts file is unfinished or empty, except Qt's own texts (qtbase translates
them).

check_translation.py TS_FILE [LUPDATE SOURCE_FOLDER]: with lupdate and the
editor's folder, the texts are read from the sources into a scratch copy of
the .ts file first, so that a text nobody ran update_translations for is
found too."""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

QT_CONTEXTS = {"QFileDialog"}


def with_texts_of_sources(ts_file, lupdate, sources, scratch):
    copy = os.path.join(scratch, os.path.basename(ts_file))
    shutil.copyfile(ts_file, copy)
    subprocess.run([lupdate, sources, "-ts", copy, "-source-language", "ja_JP", "-no-obsolete",
                    "-locations", "none", "-silent"], check=True, stderr=subprocess.DEVNULL)
    return copy


ts_file = sys.argv[1]
scratch = tempfile.TemporaryDirectory()
if len(sys.argv) == 4:
    ts_file = with_texts_of_sources(ts_file, sys.argv[2], sys.argv[3], scratch.name)

missing = []
for context in ET.parse(ts_file).getroot().iter("context"):
    name = context.findtext("name")
    if name in QT_CONTEXTS:
        continue
    for message in context.iter("message"):
        translation = message.find("translation")
        if translation.get("type") in ("unfinished", "vanished", "obsolete") or not (translation.text or "").strip():
            missing.append(f"{name}: {message.findtext('source')!r}")
for line in missing:
    print("not translated:", line)
sys.exit(1 if missing else 0)
