#!/usr/bin/env python3
"""No Japanese text is written into the program outside Qt's translations:
the core (quest/, catalogue/, sections/, storage/, codec/, document/) holds
no Japanese string literal at all (it reports errors, each front end words
them), and the editor wraps every Japanese text in tr(), QT_TR_NOOP,
QT_TRANSLATE_NOOP or QCoreApplication::translate instead of writing it as
a QStringLiteral or a bare QString."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
JAPANESE = re.compile(r"[\u3040-\u30ff\u3400-\u9fff\uff00-\uffef]")
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
COMMENT = re.compile(r"//.*$")
UNTRANSLATED = re.compile(r'(QStringLiteral|QString|QLatin1String|QStringList)\s*\(\s*"((?:[^"\\\n]|\\.)*)"')
FONT_NAMES = {"ＭＳ Ｐゴシック"}  # a font family is a name, not a text


def sources(folder):
    return sorted(p for p in (root / folder).rglob("*") if p.suffix in (".cpp", ".h"))


problems = []
for folder in ("quest", "catalogue", "sections", "storage", "codec", "document"):
    for path in sources(folder):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            code = COMMENT.sub("", line)
            if any(JAPANESE.search(s) for s in STRING.findall(code)):
                problems.append(f"{path.relative_to(root)}:{number}: a Japanese literal in the core")
for path in sources("editor"):
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        for match in UNTRANSLATED.finditer(COMMENT.sub("", line)):
            if JAPANESE.search(match.group(2)) and match.group(2) not in FONT_NAMES:
                problems.append(f"{path.relative_to(root)}:{number}: wrap the text in tr() (or QT_TRANSLATE_NOOP)")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
