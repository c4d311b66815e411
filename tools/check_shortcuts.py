#!/usr/bin/env python3
"""Checks that no two items of one menu file answer the same key.

An item's keys are its own "shortcut" (one sequence or a list) and, for a "standardKey", the keys
Qt gives that standard key on the Linux desktops (X11, KDE and GNOME together), which are more than
on other platforms: Delete is Del and Ctrl+D there. Two items with one key fire neither, so a menu
file may give each key to one item only. A standard key missing from the table below fails the
check until its keys are entered.
"""
import json
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent

# QKeySequence::StandardKey names and their keys on the Linux desktops.
LINUX_STANDARD_KEYS = {
    "New": ["Ctrl+N"],
    "Open": ["Ctrl+O"],
    "Save": ["Ctrl+S"],
    "SaveAs": ["Ctrl+Shift+S"],
    "Print": ["Ctrl+P"],
    "Quit": ["Ctrl+Q"],
    "Undo": ["Ctrl+Z"],
    "Redo": ["Ctrl+Shift+Z", "Ctrl+Y"],
    "Cut": ["Ctrl+X", "Shift+Del", "F20"],
    "Copy": ["Ctrl+C", "Ctrl+Ins", "F16"],
    "Paste": ["Ctrl+V", "Shift+Ins", "F18"],
    "Delete": ["Del", "Ctrl+D"],
    "SelectAll": ["Ctrl+A"],
    "Deselect": ["Ctrl+Shift+A"],
    "Preferences": ["Ctrl+,"],
    "ZoomIn": ["Ctrl++", "Ctrl+="],
    "ZoomOut": ["Ctrl+-"],
    "HelpContents": ["F1"],
    "Close": ["Ctrl+W", "Ctrl+F4"],
    "Find": ["Ctrl+F"],
}


def normalised(keys):
    """One spelling per key: modifiers in one order, "Delete" as "Del"."""
    parts = [part.strip() for part in keys.replace("++", "+Plus").split("+")]
    names = {"Delete": "Del", "Insert": "Ins", "Plus": "+", "Control": "Ctrl"}
    parts = [names.get(part, part) for part in parts]
    order = {"Ctrl": 0, "Alt": 1, "Shift": 2, "Meta": 3}
    modifiers = sorted((p for p in parts[:-1]), key=lambda p: order.get(p, 9))
    return "+".join(modifiers + parts[-1:])


def item_keys(item, problems, where):
    own = item.get("shortcut", [])
    keys = [own] if isinstance(own, str) else list(own)
    standard = item.get("standardKey")
    if standard is not None:
        if standard not in LINUX_STANDARD_KEYS:
            problems.append(f"{where}: standard key {standard} is not in {Path(__file__).name}'s table")
        keys += LINUX_STANDARD_KEYS.get(standard, [])
    return {normalised(k) for k in keys}


def walk(node, found, problems, where):
    if isinstance(node, dict):
        if "command" in node:
            for key in item_keys(node, problems, where):
                found.setdefault(key, set()).add(node["command"])
        for value in node.values():
            walk(value, found, problems, where)
    elif isinstance(node, list):
        for value in node:
            walk(value, found, problems, where)


def main():
    problems = []
    for path in sorted((TOP / "resources" / "menus").glob("*.json")):
        found = {}
        walk(json.loads(path.read_text(encoding="utf-8")), found, problems, path.name)
        for key, commands in sorted(found.items()):
            if len(commands) > 1:
                problems.append(f"{path.name}: {key} belongs to {', '.join(sorted(commands))}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
