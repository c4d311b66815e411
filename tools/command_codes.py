#!/usr/bin/env python3
"""Names every command code once and writes them to one constants header.

    command_codes.py RESOURCES_DIR COMMANDS_TABLE OUTPUT_INCLUDE_DIR

A command's name comes from its menu item: the item's string name in
RESOURCES_DIR/strings/English without its "Menu" word ("MenuReversePath" gives cmd::ReversePath).
A code that several menus hold takes the name of its item in the menu bar, IDR_MENU4, or else in
the first menu file by name. Commands that no menu holds (buttons, keys, other windows' commands)
are named in COMMANDS_TABLE, which also lists, each with its reason, the menu items that the main
window does not handle and the main window's handlers that no menu item or button reaches. The
main window's CommandReach test holds the program to those two lists.

OUTPUT_INCLUDE_DIR/command_codes.h is rewritten only when it changes. A code named twice, a name
given to two codes or a listed exception of an unknown code fails with one line per fault, exit 1.
"""

import json
import pathlib
import re
import sys

import string_tables

MENU_BAR = "IDR_MENU4"
NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")
# The word "Menu" inside a string name: at its start, its end, or before another capital.
MENU_WORD = re.compile(r"Menu(?=[A-Z0-9]|$)")


def string_names(strings_dir, faults):
    """{string id: (constant name, text as the menu shows it)} of the English tables."""
    names = {}
    for path in sorted(strings_dir.glob("*.strings")):
        for string_id, name, text, _ in string_tables.read_table(path, faults):
            names[string_id] = (name, text.replace("&", "").replace("\u2026", "").replace("...", ""))
    return names


def valid_code(code):
    return isinstance(code, str) and len(code) == 4 and all(" " <= c <= "~" and c not in "\"\\" for c in code)


def menu_items(node, found):
    """Appends (code, string id) of every item below node, in menu order."""
    if isinstance(node, dict):
        if "command" in node:
            found.append((node["command"], node.get("stringId")))
        for value in node.values():
            menu_items(value, found)
    elif isinstance(node, list):
        for value in node:
            menu_items(value, found)


def read_menus(menus_dir, strings, faults):
    """[(menu, code, name, what the item shows)] of every menu item, the menu bar's first."""
    files = sorted(menus_dir.glob("*.json"), key=lambda p: (p.stem != MENU_BAR, p.stem))
    items = []
    for path in files:
        found = []
        try:
            menu_items(json.loads(path.read_text(encoding="utf-8")), found)
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            faults.append(f"{path}: {error}")
            continue
        for code, string_id in found:
            if not valid_code(code):
                faults.append(f"{path}: command {code!r} is not four printable characters")
                continue
            if string_id not in strings:
                faults.append(f"{path}: command '{code}' has no English string {string_id}")
                continue
            string_name, shown = strings[string_id]
            items.append((path.stem, code, MENU_WORD.sub("", string_name, count=1), f'"{shown}" in {path.stem}'))
    return items


def read_table(path, faults):
    try:
        table = json.loads(path.read_text(encoding="utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as error:
        faults.append(f"{path}: {error}")
        return {"commands": [], "unhandled": [], "unreached": []}
    for key in ("commands", "unhandled", "unreached"):
        table.setdefault(key, [])
    return table


def name_codes(items, table, table_path, faults):
    """{code: (name, what it is)}, each code once, each name once."""
    named = {}
    for _, code, name, item in items:
        named.setdefault(code, (name, item))
    for entry in table["commands"]:
        code, name, what = entry.get("code"), entry.get("name"), entry.get("what")
        if not valid_code(code) or not isinstance(name, str) or not NAME.match(name) or not what:
            faults.append(f'{table_path}: {entry} needs "code" (four characters), "name" and "what"')
            continue
        if code in named:
            faults.append(f"{table_path}: '{code}' is named {named[code][0]} already; name it once")
            continue
        named[code] = (name, what)
    owners = {}
    for code, (name, _) in named.items():
        if name in owners:
            faults.append(f"command name {name} is given to both '{owners[name]}' and '{code}'")
        owners[name] = code
    return named


def exceptions(table, key, named, table_path, faults):
    codes = []
    for entry in table[key]:
        code = entry.get("code")
        if code not in named or not entry.get("why"):
            faults.append(f'{table_path}: {key} entry {entry} needs a named "code" and a "why"')
        elif code in codes:
            faults.append(f"{table_path}: '{code}' is listed twice in {key}")
        else:
            codes.append(code)
    return codes


def cpp_comment(text):
    return text.replace("*/", "*\\/")


def header(items, named, unhandled, unreached):
    lines = [
        "// Made by the build from resources/menus/*.json and tools/command_codes.json: edit those, not",
        "// this one.",
        "#pragma once",
        "",
        '#include "ui/base/four_char_code.h"',
        "",
        "#include <array>",
        "#include <cstdint>",
        "#include <string_view>",
        "",
        "namespace cmd {",
        "",
    ]
    for code, (name, what) in named.items():
        lines.append(f"/// '{code}': {cpp_comment(what)}")
        lines.append(f'inline constexpr std::uint32_t {name} = FourCharCode("{code}");')
    lines += [
        "",
        "/// One item of a menu file: the file's name and the item's command.",
        "struct MenuItem {",
        "    std::string_view menu;",
        "    std::uint32_t command;",
        "};",
        "",
        f"inline constexpr std::array<MenuItem, {len(items)}> kMenuItems {{{{",
    ]
    lines += [f'    {{"{menu}", {named[code][0]}}},' for menu, code, _, _ in items]
    lines += ["}};", ""]
    for array, codes, what in (
        ("kUnhandledMenuItems", unhandled, "Menu items the main window has no handler for, so its menus hide them."),
        ("kUnreachedHandlers", unreached, "Handlers of the main window that no menu item or button reaches."),
    ):
        lines.append(f"/// {what}")
        lines.append(f"inline constexpr std::array<std::uint32_t, {len(codes)}> {array} {{")
        lines += [f"    {named[code][0]}," for code in codes]
        lines += ["};", ""]
    lines += ["}  // namespace cmd", ""]
    return "\n".join(lines)


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    resources = pathlib.Path(argv[1])
    table_path = pathlib.Path(argv[2])
    output = pathlib.Path(argv[3]) / "command_codes.h"
    faults = []
    items = read_menus(resources / "menus", string_names(resources / "strings" / "English", faults), faults)
    table = read_table(table_path, faults)
    named = name_codes(items, table, table_path, faults)
    unhandled = exceptions(table, "unhandled", named, table_path, faults)
    unreached = exceptions(table, "unreached", named, table_path, faults)
    menu_codes = {code for _, code, _, _ in items}
    faults += [f"{table_path}: unhandled '{code}' is in no menu" for code in unhandled if code not in menu_codes]
    if faults:
        for fault in faults:
            print(f"command codes: {fault}", file=sys.stderr)
        return 1
    string_tables.write_if_changed(output, header(items, named, unhandled, unreached))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
