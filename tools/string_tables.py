#!/usr/bin/env python3
"""Checks the string tables and writes one constants header per English table file.

    string_tables.py RESOURCES_STRINGS_DIR OUTPUT_INCLUDE_DIR

Every folder below RESOURCES_STRINGS_DIR is one language; every "*.strings" file in it is one area.
A line of a table is

    <decimal id> <ConstantName> "<text>"

with "#" starting a comment line. The text takes the escapes \\n, \\t, \\" and \\\\. Within one
language an id or a name may appear only once; a duplicate fails with the places of both lines.
The English files give OUTPUT_INCLUDE_DIR/string_ids/<area>.h, rewritten only when they change.
Exits 1 with one line per fault.
"""

import pathlib
import re
import sys

# Fields are parted by blanks and tabs only, exactly as the program's reader parts them.
LINE = re.compile(r'^(?P<id>[0-9]+)[ \t]+(?P<name>[A-Z][A-Za-z0-9]*)[ \t]+"(?P<text>(?:[^"\\]|\\.)*)"$')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
AREA = re.compile(r"^[a-z][a-z0-9_]*$")
DEFAULT_LANGUAGE = "English"
LARGEST_ID = 2**31 - 1


def unescape(text, where, faults):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            following = text[i + 1] if i + 1 < len(text) else ""
            if following not in ESCAPES:
                faults.append(f"{where}: unknown escape \\{following}")
                return None
            out.append(ESCAPES[following])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_table(path, faults):
    """Returns [(id, name, text, line number)] of one table file."""
    entries = []
    try:
        # Lines end at line feeds only, as the program reads them; other breaks belong to the text.
        lines = path.read_text(encoding="utf-8").split("\n")
    except UnicodeDecodeError:
        faults.append(f"{path}: not UTF-8")
        return entries
    for number, line in enumerate(lines, start=1):
        stripped = line.strip(" \t\r")
        if not stripped or stripped.startswith("#"):
            continue
        where = f"{path}:{number}"
        match = LINE.match(stripped)
        if not match:
            faults.append(f'{where}: expected  <id> <ConstantName> "<text>"')
            continue
        string_id = int(match["id"])
        if string_id > LARGEST_ID:
            faults.append(f"{where}: id {string_id} is too large")
            continue
        text = unescape(match["text"], where, faults)
        if text is not None:
            entries.append((string_id, match["name"], text, number))
    return entries


def check_language(folder, faults):
    """Reads every table of one language; returns {area: entries}, refusing duplicates."""
    areas = {}
    ids = {}
    names = {}
    for path in sorted(folder.glob("*.strings")):
        if not AREA.match(path.stem):
            faults.append(f"{path}: table names are lower case letters, digits and underscores")
            continue
        entries = read_table(path, faults)
        for string_id, name, _, number in entries:
            where = f"{path}:{number}"
            if string_id in ids:
                faults.append(f"{where}: duplicate string id {string_id}, first used at {ids[string_id]}")
            else:
                ids[string_id] = where
            if name in names:
                faults.append(f"{where}: duplicate string name {name}, first used at {names[name]}")
            else:
                names[name] = where
        areas[path.stem] = entries
    return areas


def cpp_comment(text):
    shown = text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
    shown = shown.replace("*/", "*\\/")
    return shown if len(shown) <= 80 else shown[:77] + "..."


def header_for(area, entries, source):
    lines = [
        f"// Made by the build from {source}: edit that file, not this one.",
        "#pragma once",
        "",
        '#include "foundation/strings/string_id.h"',
        "",
        "namespace strings {",
        "",
    ]
    for string_id, name, text, _ in entries:
        lines.append(f"/// {cpp_comment(text)}")
        lines.append(f"inline constexpr StringId {name} {{{string_id}}};")
    lines += ["", "}  // namespace strings", ""]
    return "\n".join(lines)


def write_if_changed(path, content):
    if path.exists() and path.read_text(encoding="utf-8") == content:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(content, encoding="utf-8")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    output = pathlib.Path(argv[2]) / "string_ids"
    faults = []
    languages = {folder.name: check_language(folder, faults) for folder in sorted(root.iterdir()) if folder.is_dir()}
    if DEFAULT_LANGUAGE not in languages:
        faults.append(f"{root}: no {DEFAULT_LANGUAGE} folder")
    if faults:
        for fault in faults:
            print(f"string tables: {fault}", file=sys.stderr)
        return 1

    wanted = set()
    for area, entries in languages[DEFAULT_LANGUAGE].items():
        header = output / f"{area}.h"
        wanted.add(header)
        source = f"resources/strings/{DEFAULT_LANGUAGE}/{area}.strings"
        write_if_changed(header, header_for(area, entries, source))
    if output.exists():
        for stale in output.glob("*.h"):
            if stale not in wanted:
                stale.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
