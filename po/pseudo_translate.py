#!/usr/bin/env python3
"""Writes a pseudo-translation of a gettext template: each text with its letters accented,
40 % longer and between brackets, so that a test sees a text cut short or left untranslated.
Placeholders (%1, %%), escapes and mnemonic underscores stay as they are.

Usage: pseudo_translate.py TEMPLATE.pot OUTPUT.po
"""
import math
import re
import sys

ACCENTED = dict(zip("aeiouyAEIOUYcnCN", "áéíóúýÁÉÍÓÚÝçñÇÑ"))
# What must pass through untouched: placeholders, C escapes.
KEPT = re.compile(r"%[0-9%]|\\.")


def pseudo(text):
    if not text:
        return text
    parts = []
    last = 0
    for kept in KEPT.finditer(text):
        parts.append("".join(ACCENTED.get(c, c) for c in text[last:kept.start()]))
        parts.append(kept.group())
        last = kept.end()
    parts.append("".join(ACCENTED.get(c, c) for c in text[last:]))
    body = "".join(parts)
    length = len(re.sub(r"\\.", "x", text))
    padding = max(0, math.ceil(length * 1.4) - length - 2)
    return "\u27e6" + body + "\u00b7" * padding + "\u27e7"


def unquote(line):
    return line[line.index('"') + 1:line.rindex('"')]


def main(template, output):
    lines = open(template, encoding="utf-8").read().splitlines()
    result = []
    entry = {}
    key = None
    for line in lines + [""]:
        if line.startswith(("msgid ", "msgid_plural ", "msgstr")) or (line.startswith('"') and key):
            if line.startswith('"'):
                entry[key] += unquote(line)
                continue
            key = line.split(" ", 1)[0]
            entry[key] = unquote(line)
            continue
        if entry:
            msgid = entry.get("msgid", "")
            result.append('msgid "%s"' % msgid)
            if "msgid_plural" in entry:
                result.append('msgid_plural "%s"' % entry["msgid_plural"])
                result.append('msgstr[0] "%s"' % pseudo(msgid))
                result.append('msgstr[1] "%s"' % pseudo(entry["msgid_plural"]))
            elif msgid == "":
                # The header: a catalogue in UTF-8, with English plural rules.
                result.append('msgstr ""')
                for field in ("Project-Id-Version: Pelterra", "PO-Revision-Date: 2026-01-01 00:00+0000",
                              "Last-Translator: none", "Language-Team: none", "Language: x-pseudo",
                              "MIME-Version: 1.0", "Content-Transfer-Encoding: 8bit"):
                    result.append('"%s\\n"' % field)
                result.append('"Content-Type: text/plain; charset=UTF-8\\n"')
                result.append('"Plural-Forms: nplurals=2; plural=(n != 1);\\n"')
            else:
                result.append('msgstr "%s"' % pseudo(msgid))
            entry = {}
            key = None
        if line.startswith("#") and not line.startswith("#,"):
            result.append(line)
        elif line == "":
            result.append("")
    open(output, "w", encoding="utf-8").write("\n".join(result) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
