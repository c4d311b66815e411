#!/usr/bin/env python3
"""Checks that every layer of src/ uses only layers below it, as tools/layers.txt orders them.

A layer's CMakeLists.txt names what it links (DEPENDS); its sources and its tests may include only
its own headers and those of the layers it reaches through DEPENDS, and may forward-declare only
classes and structs those layers define (or that no layer defines, such as Qt's). The few forward
declarations of a higher layer's class that an operation's own signature needs are listed in
tools/layers.txt with their reasons. Layers below "ui" include no Qt Widgets header. Folders of one
layer can be ordered too ("below LOWER HIGHER: reason"): no file of src/LOWER includes a header of
src/HIGHER or declares a class that src/HIGHER defines.
"""
import re
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
DECLARE = re.compile(r"marlo_layer\(\s*([\w/]+)(.*?)\)", re.S)
KEYWORDS = {"DEPENDS", "LIBS", "TEST_LIBS", "QT"}
ALLOW = re.compile(r"^allow\s+(\S+)\s+([\w:]+):\s*\S")
BELOW = re.compile(r"^below\s+(\S+)\s+(\S+):\s*\S")

# Comments, string and character literals and preprocessor lines: they declare nothing.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
                   r"|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.S | re.M)
NAMESPACE = re.compile(r"(?:\binline\s+)?\bnamespace\s*([\w:]*)\s*$")
EXTERN = re.compile(r"\bextern\s*$")
DEFINITION = re.compile(r"(?:^|[\s>])(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*|alignas\s*\([^)]*\)\s*)*"
                        r"(\w+)\s*(?:final\s*)?(?::(?!:)[^;]*)?$")
FORWARD = re.compile(r"^\s*(?:template\s*<.*>\s*)?(?:class|struct)\s+(\w+)\s*$", re.S)
ANONYMOUS = "<anonymous>"


def layer_lines():
    for line in (TOP / "tools/layers.txt").read_text().splitlines():
        if line.strip() and not line.startswith(("#", "allow ", "below ")):
            yield line


def read_allowed(errors):
    """{(file, class)} of the forward declarations tools/layers.txt allows; each needs a reason."""
    allowed = set()
    for line in (TOP / "tools/layers.txt").read_text().splitlines():
        if line.startswith("allow "):
            match = ALLOW.match(line)
            if match:
                allowed.add((match[1], match[2]))
            else:
                errors.append(f"tools/layers.txt: \"{line}\" is not \"allow FILE CLASS: reason\"")
    return allowed


def read_folder_orders(errors):
    """[(lower, higher)] of the folders tools/layers.txt orders within a layer; each needs a reason."""
    orders = []
    for line in (TOP / "tools/layers.txt").read_text().splitlines():
        if line.startswith("below "):
            match = BELOW.match(line)
            if not match:
                errors.append(f"tools/layers.txt: \"{line}\" is not \"below LOWER HIGHER: reason\"")
            elif not (TOP / "src" / match[1]).is_dir() or not (TOP / "src" / match[2]).is_dir():
                errors.append(f"tools/layers.txt: \"{line}\" names a folder src/ does not have")
            else:
                orders.append((match[1], match[2]))
    return orders


def check_folder_orders(orders, sources, errors):
    """Each lower folder's files include nothing of the higher one and declare none of its classes."""
    for lower, higher in orders:
        higher_root = TOP / "src" / higher
        defined = set()
        for files in sources.values():
            for path, _, declared in files:
                if higher_root in path.parents:
                    defined.update(name for kind, name, _ in declared if kind == "define")
        for files in sources.values():
            for path, text, declared in files:
                if (TOP / "src" / lower) not in path.parents:
                    continue
                relative = str(path.relative_to(TOP))
                for kind, include in INCLUDE.findall(text):
                    if kind == '"' and include.startswith(higher + "/"):
                        errors.append(f"{relative}: includes {include}, and {lower} lies below {higher}")
                for kind, name, line in declared:
                    if kind == "forward" and name in defined:
                        errors.append(f"{relative}:{line}: declares {name}, of {higher}, and {lower} lies below it")


def read_ranks():
    ranks = {}
    for rank, line in enumerate(layer_lines()):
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


def blank(match):
    """A space in place of the match, with its line breaks, so that lines keep their numbers."""
    return " " + "\n" * match[0].count("\n")


def declarations(text):
    """(kind, name, line) for each class or struct the text names at namespace scope: "forward" for
    a declaration `class X;`, "define" for a definition outside an anonymous namespace. Names carry
    their namespaces; names nested in a class or a function are not the file's to declare."""
    code = NOISE.sub(blank, text)
    scopes = []  # per open brace: the namespace's name ("" for extern "C"), or None for any other
    others = 0  # the open braces that are no namespace
    found = []
    start = 0
    for match in re.finditer(r"[{};]", code):
        head = code[start:match.start()]
        first = start + len(head) - len(head.lstrip())
        start = match.end()
        if match[0] == "}":
            if scopes and scopes.pop() is None:
                others -= 1
            continue
        if others:
            if match[0] == "{":
                scopes.append(None)
                others += 1
            continue
        kind, name = None, None
        if match[0] == "{":
            namespace = NAMESPACE.search(head)
            if namespace:
                scopes.append(namespace[1] or ANONYMOUS)
                continue
            if EXTERN.search(head):
                scopes.append("")
                continue
            scopes.append(None)
            others += 1
            definition = DEFINITION.search(head)
            if definition and ANONYMOUS not in scopes and not re.search(r"\benum\b", head):
                kind, name = "define", definition[1]
        else:
            forward = FORWARD.search(head)
            if forward:
                kind, name = "forward", forward[1]
        if kind:
            names = [scope for scope in scopes if scope and scope != ANONYMOUS]
            found.append((kind, "::".join(names + [name]), code.count("\n", 0, first) + 1))
    return found


def read_sources(layers):
    """{layer: [(path, text, declarations)]} of each layer's files, its sources and then its tests."""
    sources = {}
    for name in layers:
        sources[name] = []
        for root in ("src", "tests"):
            for path in files_of(root, name, layers):
                text = path.read_text(errors="replace")
                sources[name].append((path, text, declarations(text)))
    return sources


def read_definitions(sources):
    """{class name: layers whose sources define it}."""
    defined = {}
    for name, files in sources.items():
        for path, _, declared in files:
            if path.is_relative_to(TOP / "src"):
                for kind, qualified, _ in declared:
                    if kind == "define":
                        defined.setdefault(qualified, set()).add(name)
    return defined


def main():
    ranks = read_ranks()
    layers = read_layers()
    qt_widgets = {p.name for p in Path("/usr/include/x86_64-linux-gnu/qt6/QtWidgets").glob("*")}
    ui_rank = ranks["ui"][0]
    errors = []
    allowed_forward = read_allowed(errors)
    used_allowances = set()
    sources = read_sources(layers)
    defined = read_definitions(sources)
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
        for path, text, declared_here in sources[name]:
            relative = str(path.relative_to(TOP))
            for kind, include in INCLUDE.findall(text):
                where = f"{relative}: includes {include}"
                if kind == '"':
                    target = owner(include, layers)
                    if target is not None and target not in allowed:
                        errors.append(f"{where}, from layer {target}, which {name} does not use")
                elif rank[0] < ui_rank and (include.startswith("QtWidgets/") or include in qt_widgets):
                    errors.append(f"{where}: Qt Widgets below the ui layer")
            for kind, declared, line in declared_here:
                owners = defined.get(declared, set())
                if kind != "forward" or not owners or owners & allowed:
                    continue
                if (relative, declared) in allowed_forward:
                    used_allowances.add((relative, declared))
                    continue
                errors.append(f"{relative}:{line}: declares {declared}, of layer "
                              f"{' and '.join(sorted(owners))}, which {name} does not use")
    check_folder_orders(read_folder_orders(errors), sources, errors)
    for file, declared in sorted(allowed_forward - used_allowances):
        errors.append(f"tools/layers.txt: allows {file} to declare {declared}, which it does not declare")
    for error in errors:
        print(error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
