#!/usr/bin/env python3
"""Lists every class and public operation declared in a header of src/ that the program never names.

A name is used where it occurs in code (not a comment, not a string) other than its own
declaration or definition. A class declared at namespace scope in a header is reached when a file
of src/ other than its own files (the header and the .cpp of the same stem beside it) uses it. A
public operation (a public member function of such a class, or a function a header declares at
namespace scope) is reached the same way. Overrides (`override`, `final`), constructors,
destructors and operators are called by the language or through a base and are not listed.

These rules stand for whole groups:
- A name its own files use is reached through the header's other names: a helper class of the
  header's main class, an operation the class calls on itself.
- A class whose own .cpp hands it to a registry at start-up (`static const bool ... = Register...`)
  is reached when the registry is.
- A query (a const member function, one named Get..., Is..., Has..., Can..., or one whose whole
  body returns a member, the handle a test takes on a control) does nothing by itself, so only
  tests may call it: it is listed only when nothing at all, tests included, calls it.
- Code of src/ui/testing/ (the dialog driver and the window gallery, the harness that tests and
  the probe drive) reaches nothing: a window only the gallery opens is not reached by the program.
  The harness's own declarations are the tests' interface and are not listed.

Every other unreached name stands in tools/reach_allowed.txt, one a line, `NAME  reason`; an entry
without a reason fails the check too, and one that is reached again is named so that it can go.
Output: `file:line: name` per fault.
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
SOURCE = TOP / "src"
ALLOWED = TOP / "tools/reach_allowed.txt"
HARNESS = SOURCE / "ui/testing"
TESTS = (TOP / "tests", TOP / "tools/probe", TOP / "benchmarks")

NOISE = re.compile(r"""
    (?=[/"'uULR \t\#])
    (?://[^\n]*|/\*.*?\*/
  | (?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"
  | (?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'
  | ^[ \t]*\#(?:\\\n|[^\n])*)
""", re.S | re.M | re.X)
TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|\[\[|\]\]|[{}()\[\];:,<>=~&*.\n]")
WORD = re.compile(r"[A-Za-z_]\w*")
ACCESS = {"public": "public", "protected": "protected", "private": "private",
          "signals": "public", "Q_SIGNALS": "public"}
SLOTS = {"slots", "Q_SLOTS"}
GROUPS = {"{": "}", "(": ")", "[": "]"}
NOT_CALLS = {"decltype", "alignas", "noexcept", "__attribute__", "requires", "sizeof", "alignof"}
NOT_FUNCTIONS = {"using", "typedef", "friend", "static_assert"}
KEYWORDS = {"if", "while", "for", "switch", "return", "static_assert", "catch"}
QUERY = re.compile(r"(Get|Is|Has|Can)[A-Z]")


def quiet(match):
    """A comment, string or directive as a string token, or nothing, keeping its line breaks."""
    text = match.group()
    code = text.lstrip()[0] not in "/#"
    return ('""' if code else " ") + "\n" * text.count("\n")


def tokenize(text):
    """The code's tokens as (text, line): comments and directives left out, strings as ""."""
    tokens = []
    line = 1
    for token in TOKEN.findall(NOISE.sub(quiet, text)):
        if token == "\n":
            line += 1
        elif not token[0].isdigit():
            tokens.append((token, line))
    return tokens


def words(path):
    """The words of a file's code."""
    return set(WORD.findall(NOISE.sub(" ", path.read_text(encoding="utf-8", errors="replace"))))


def closing(tokens, start):
    """The index just past the bracketed group that opens at tokens[start]."""
    opener, closer, depth = tokens[start][0], GROUPS[tokens[start][0]], 0
    for index in range(start, len(tokens)):
        text = tokens[index][0]
        if text == opener:
            depth += 1
        elif text == closer:
            depth -= 1
            if depth == 0:
                return index + 1
    return len(tokens)


def parameter_list(statement):
    """The index in statement of the '(' that opens a declared function's parameters, or None."""
    angle = 0
    index = 0
    while index < len(statement):
        text = statement[index][0]
        if angle == 0 and text in ("=", "operator"):
            return None
        if text == "<":
            angle += 1
        elif text == ">":
            angle = max(0, angle - 1)
        elif text == "(":
            previous = statement[index - 1][0] if index else ""
            if angle == 0 and WORD.fullmatch(previous) and previous not in NOT_CALLS:
                return index
            index = closing(statement, index)
            continue
        elif text == "[":
            index = closing(statement, index)
            continue
        index += 1
    return None


class File:
    """One source file: its tokens, and what it declares."""

    def __init__(self, path):
        self.path = path
        self.tokens = tokenize(path.read_text(encoding="utf-8", errors="replace"))
        self.declaring = set()  # token indices that declare or define a name, rather than use it
        self.classes = []  # (name, line)
        self.operations = []  # (name, line, query)
        self.registers = False
        self.inside = defaultdict(list)  # class name -> token ranges of its body and its definitions
        self.scope(0, len(self.tokens), None, None)

    def scope(self, start, end, owner, access):
        """Reads the declarations of a namespace (owner None) or of a class body."""
        tokens = self.tokens
        index, statement = start, []
        while index < end:
            text = tokens[index][0]
            if not statement and owner and text in ACCESS:
                after = index + 1
                if after < end and tokens[after][0] in SLOTS:
                    after += 1
                if after < end and tokens[after][0] == ":":
                    access = ACCESS[text]
                    index = after + 1
                    continue
            if not statement and re.fullmatch(r"Q_[A-Z_]+", text):
                index += 1
                if index < end and tokens[index][0] == "(":
                    index = closing(tokens, index)
                continue
            if text == ";":
                self.statement(statement, owner, access)
                statement = []
                index += 1
            elif text == "{":
                index = self.braced(statement, index, owner, access)
                statement = []
            elif text in ("(", "["):
                after = closing(tokens, index)
                statement.extend((tokens[i][0], i) for i in range(index, after))
                index = after
            else:
                statement.append((text, index))
                index += 1

    def braced(self, statement, index, owner, access):
        """Reads a statement that reaches a '{'; returns the index after what it covers."""
        tokens = self.tokens
        after = closing(tokens, index)
        words = [text for text, _ in statement]
        if words and words[0] in ("namespace", "inline", "extern") and "(" not in words:
            if owner is None:
                self.scope(index + 1, after - 1, None, None)
            return after
        head = self.class_head(statement)
        if head is not None:
            name, at, kind = head
            self.declaring.add(at)
            self.inside[name].append((statement[0][1], after))
            if owner is None:
                self.classes.append((name, tokens[at][1]))
                self.scope(index + 1, after - 1, name, "private" if kind == "class" else "public")
            else:
                self.scope(index + 1, after - 1, name, None)
            return after
        if "enum" in words or "=" in words:
            return after
        opening = parameter_list(statement)
        if opening is None:
            return after
        if words[0] == "static" and "bool" in words and "Register" in "".join(words):
            self.registers = True
        body = [text for text, _ in tokens[index:after]]
        handle = len(body) == 5 and body[1] == "return" and WORD.fullmatch(body[2])
        self.statement(statement, owner, access, handle)
        end = self.body_end(statement, opening, index, after)
        if opening >= 2 and statement[opening - 2][0] == "::":
            self.inside[statement[opening - 3][0]].append((statement[0][1], end))
        return end

    def body_end(self, statement, opening, index, after):
        """The index after a function's body, its member initialisers read past."""
        tokens = self.tokens
        close = closing(statement, opening)
        if close < len(statement) and statement[close][0] == ":":
            # A constructor's member initialisers, name(args) or name{args}, end at its body.
            while index < len(tokens) and tokens[index][0] == "{":
                index = closing(tokens, index)
                if index >= len(tokens) or tokens[index][0] != ",":
                    break
                while index < len(tokens) and tokens[index][0] not in ("(", "{"):
                    index += 1
                if index < len(tokens) and tokens[index][0] == "(":
                    index = closing(tokens, index)
            if index < len(tokens) and tokens[index][0] == "{":
                return closing(tokens, index)
            return index
        return after

    @staticmethod
    def class_head(statement):
        """(name, token index, keyword) when the statement opens a class body."""
        angle = 0
        for position, (word, _) in enumerate(statement):
            if word == "<":
                angle += 1
            elif word == ">":
                angle -= 1
            elif word == "(":
                return None
            elif word in ("class", "struct", "union") and angle == 0:
                if any(w == "enum" for w, _ in statement[:position]):
                    return None
                name = None
                for following in statement[position + 1:]:
                    if following[0] in (":", "final"):
                        break
                    if WORD.fullmatch(following[0]):
                        name = following
                if name is None:
                    return None
                return name[0], name[1], word
        return None

    def statement(self, statement, owner, access, handle=False):
        """Marks what a statement declares, and records it when it is a public operation."""
        if not statement:
            return
        words = [text for text, _ in statement]
        if len(words) >= 2 and words[-2] in ("class", "struct") and WORD.fullmatch(words[-1]):
            self.declaring.add(statement[-1][1])  # a forward declaration
            return
        if NOT_FUNCTIONS & set(words):
            return
        opening = parameter_list(statement)
        if opening is None:
            return
        name, at = statement[opening - 1]
        if name in KEYWORDS:
            return
        self.declaring.add(at)
        before = words[opening - 2] if opening >= 2 else ""
        if before == "::":
            self.declaring.add(statement[opening - 3][1])  # the class a definition belongs to
            return
        if before == "~" or name == owner:
            return
        tail = words[closing(statement, opening):]
        if "override" in tail or "final" in tail:
            return
        if owner is None or access == "public":
            query = handle or "const" in tail or QUERY.match(name) is not None
            self.operations.append((name, self.tokens[at][1], query))

    def uses(self):
        declaring = self.declaring
        return {text for index, (text, _) in enumerate(self.tokens)
                if index not in declaring and (text[0].isalpha() or text[0] == "_")}

    def uses_outside(self, name):
        """Whether the file uses a class outside the class's own body and member definitions."""
        ranges = self.inside.get(name, [])
        return any(text == name and index not in self.declaring
                   and not any(start <= index < end for start, end in ranges)
                   for index, (text, _) in enumerate(self.tokens))


def own_files(path):
    return {path.with_suffix(".h"), path.with_suffix(".cpp")}


def read_allowed():
    allowed, faults = {}, []
    for number, line in enumerate(ALLOWED.read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split(None, 1)
        allowed[parts[0]] = number
        if len(parts) < 2:
            faults.append(f"{ALLOWED.relative_to(TOP)}:{number}: {parts[0]} has no reason")
    return allowed, faults


def main():
    files = [File(path) for path in sorted(SOURCE.rglob("*")) if path.suffix in (".h", ".cpp")]
    by_path = {file.path: file for file in files}
    users = defaultdict(set)  # name -> the files of src/, outside the harness, that use it
    for file in files:
        if HARNESS not in file.path.parents:
            for word in file.uses():
                users[word].add(file.path)
    registering = {file.path for file in files if file.registers}
    tested = set()
    for root in TESTS:
        for path in root.rglob("*"):
            if path.suffix in (".h", ".cpp"):
                tested.update(words(path))

    unreached = []
    for file in files:
        if file.path.suffix != ".h" or HARNESS in file.path.parents:
            continue
        own = own_files(file.path)
        for name, line in file.classes:
            if users[name] - own or own & registering or any(
                    by_path[path].uses_outside(name) for path in own & users[name]):
                continue
            unreached.append((file.path, line, name))
        for name, line, query in file.operations:
            if users[name] - own or own & users[name] or (query and name in tested):
                continue
            unreached.append((file.path, line, name))

    allowed, faults = read_allowed()
    listed = set()
    for path, line, name in sorted(unreached):
        if name in allowed:
            listed.add(name)
        else:
            faults.append(f"{path.relative_to(TOP)}:{line}: {name}")
    for name, number in allowed.items():
        if name not in listed:
            print(f"{ALLOWED.relative_to(TOP)}:{number}: {name} is reached or gone; take it off the list",
                  file=sys.stderr)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} unreached name(s): wire, remove or list each with its reason in "
              f"{ALLOWED.relative_to(TOP)}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
