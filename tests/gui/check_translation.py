#!/usr/bin/env python3
"""Every text of the editor has its English translation: no message of the
.ts file is unfinished or empty, except Qt's own texts (qtbase translates
them)."""
import sys
import xml.etree.ElementTree as ET

QT_CONTEXTS = {"QFileDialog"}

missing = []
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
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
