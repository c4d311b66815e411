#!/usr/bin/env python3
"""Checks that every layer of src/ uses only layers below it, as tools/layers.txt orders them.

A layer's CMakeLists.txt names what it links (DEPENDS); its sources and its tests may include only
its own headers and those of the layers it reaches through DEPENDS. Layers below "ui" include no
Qt Widgets header.
"""
import re
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
DECLARE = re.compile(r"marlo_layer\(\s*([\w/]+)(.*?)\)", re.S)
KEYWORDS = {"DEPENDS", "LIBS", "TEST_LIBS", "QT"}


def read_ranks():
    ranks = {}
    for rank, line in enumerate(l for l in (TOP / "tools/layers.txt").read_text().splitlines()
                                if l.strip() and not l.startswith("#")):
        for name in line.split():
            ranks[name] = (rank, line)
    return ranks


def rank_of(name, ranks):
    if name in ranks:
        return ranks[name]
    half = "*/" + name.split("/")[-1]
    if "/" in name and half in ranks:
        return ranks[half]
    return None


def read_layers():
    layers = {}
    for cmake in sorted((TOP / "src").glob("**/CMakeLists.txt")):
        match = DECLARE.search(cmake.read_text())
        if not match:
            continue
        words = match[2].split()
        depends, current = [], None
        for word in words:
            if word in KEYWORDS:
                current = word
            elif current == "DEPENDS":
                depends.append(word)
        layers[match[1]] = depends
    return layers


def reach(name, layers, seen=None):
    seen = set() if seen is None else seen
    for dep in layers.get(name, []):
        if dep not in seen:
            seen.add(dep)
            reach(dep, layers, seen)
    return seen


def owner(include, layers):
    parts = include.split("/")
    for count in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:count])
        if candidate in layers:
            return candidate
    return None


def files_of(root, name, layers):
    nested = [TOP / root / other for other in layers if other.startswith(name + "/")]
    for path in sorted((TOP / root / name).rglob("*")):
        if path.suffix in (".h", ".cpp") and not any(n in path.parents for n in nested):
            yield path


def main():
    ranks = read_ranks()
    layers = read_layers()
    qt_widgets = {p.name for p in Path("/usr/include/x86_64-linux-gnu/qt6/QtWidgets").glob("*")}
    ui_rank = ranks["ui"][0]
    errors = []
    for name, depends in layers.items():
        rank = rank_of(name, ranks)
        if rank is None:
            errors.append(f"src/{name}: not a layer named in tools/layers.txt")
            continue
        for dep in depends:
            dep_rank = rank_of(dep, ranks)
            if dep not in layers or dep_rank is None:
                errors.append(f"src/{name}: DEPENDS names {dep}, which is no layer")
            elif dep_rank[0] > rank[0] or (dep_rank[0] == rank[0] and dep_rank[1] != rank[1]):
                errors.append(f"src/{name}: DEPENDS on {dep}, which is not below it")
            elif dep_rank[0] == rank[0] and "*" in rank[1]:
                errors.append(f"src/{name}: DEPENDS on {dep}, a feature beside it")
        allowed = reach(name, layers) | {name}
        for root in ("src", "tests"):
            for path in files_of(root, name, layers):
                for kind, include in INCLUDE.findall(path.read_text(errors="replace")):
                    where = f"{path.relative_to(TOP)}: includes {include}"
                    if kind == '"':
                        target = owner(include, layers)
                        if target is not None and target not in allowed:
                            errors.append(f"{where}, from layer {target}, which {name} does not use")
                    elif rank[0] < ui_rank and (include.startswith("QtWidgets/") or include in qt_widgets):
                        errors.append(f"{where}: Qt Widgets below the ui layer")
    for error in errors:
        print(error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
