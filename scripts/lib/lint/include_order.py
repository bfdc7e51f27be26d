#!/usr/bin/env python3
"""Refuses an include of a target that the including target does not build on.

    include_order.py ROOT

The targets are those that `ostrel_add_library` and `ostrel_add_module` make in the CMake lists below ROOT/src,
in the order in which the configure step reaches them through `add_subdirectory`. A target builds on the targets
that its `DEPENDS` (or a `target_link_libraries` of it) name, and on what those build on; it may name only targets
that stand before it. A source belongs to the target of the nearest folder above it that has a CMakeLists.txt, as
`ostrel_leave_out_inner_targets` has it. So an `#include "x/y.h"` of a source of target T is refused when the file
x/y.h, or the folder where the build generates it, belongs to a target that T does not build on. The view names
that the build writes for the module Ostrel.Path, views/path.h, belong to that module.
"""
import dataclasses
import pathlib
import re
import sys

DEFINING = ("ostrel_add_library", "ostrel_add_module")
KEYWORD = re.compile(r"[A-Z][A-Z_]*")  # the options and keywords of a call, as cmake_parse_arguments reads them
COMMAND = re.compile(r"([A-Za-z_]\w*)\s*\(")
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+/[^"]+)"')


@dataclasses.dataclass
class Target:
    name: str
    folder: pathlib.Path  # relative to src
    lists: pathlib.Path  # the CMakeLists.txt that makes it
    line: int
    uri: str = ""
    depends: list = dataclasses.field(default_factory=list)  # (name, line)


def uncommented(text):
    """The text of a CMake list with its comments blanked out, its lines where they were."""
    kept, quoted, index = [], False, 0
    while index < len(text):
        char = text[index]
        if char == "#" and not quoted:
            index = text.find("\n", index)
            if index < 0:
                break
            continue
        quoted = quoted != (char == '"')
        kept.append(char)
        index += 1
    return "".join(kept)


def commands(path):
    """The commands of a CMake list as (name, arguments, line)."""
    text = uncommented(path.read_text(encoding="utf-8"))
    position = 0
    while match := COMMAND.search(text, position):
        arguments, word, depth, quoted = [], "", 1, False
        index = match.end()
        while index < len(text) and depth:
            char = text[index]
            index += 1
            if char == '"':
                quoted = not quoted
            elif quoted:
                word += char
            elif char in "()" or char.isspace():
                depth += {"(": 1, ")": -1}.get(char, 0)
                if word:
                    arguments.append(word)
                word = ""
            else:
                word += char
        yield match[1].lower(), arguments, text.count("\n", 0, match.start()) + 1
        position = index


class Reader:
    """Follows the configure step through src, as far as the targets and their order go."""

    def __init__(self, src):
        self.src = src
        self.targets = {}  # name -> Target, in the order of the configure step
        self.variables = {}
        self.links = []  # (target, name, lists, line) from target_link_libraries

    def expand(self, arguments):
        def value(match):
            return self.variables.get(match[1], "")

        words = []
        for argument in arguments:
            words += [word for word in re.sub(r"\$\{(\w+)\}", value, argument).split(";") if word]
        return words

    def read(self, folder):
        lists = folder / "CMakeLists.txt"
        if lists.is_file():
            self.run(list(commands(lists)), folder, lists)

    def run(self, body, folder, lists):
        index = 0
        while index < len(body):
            name, arguments, line = body[index]
            if name == "foreach":
                end, depth = index + 1, 1
                while end < len(body) and depth:
                    depth += {"foreach": 1, "endforeach": -1}.get(body[end][0], 0)
                    end += 1
                loop = self.expand(arguments[:1] + [word for word in arguments[1:] if word != "IN"])
                if loop[1:2] == ["LISTS"]:
                    loop = loop[:1] + self.expand(["${%s}" % word for word in loop[2:]])
                items = loop[2:] if loop[1:2] == ["ITEMS"] else loop[1:]
                for item in items:
                    self.variables[loop[0]] = item
                    self.run(body[index + 1 : end - 1], folder, lists)
                index = end
                continue
            self.one(name, self.expand(arguments), line, folder, lists)
            index += 1

    def one(self, name, arguments, line, folder, lists):
        if name == "set" and arguments:
            values = [word for word in arguments[1:] if word not in ("PARENT_SCOPE", "CACHE")]
            self.variables[arguments[0]] = ";".join(values)
        elif name == "list" and arguments[:1] == ["APPEND"] and len(arguments) > 1:
            old = self.variables.get(arguments[1], "")
            self.variables[arguments[1]] = ";".join(filter(None, [old, *arguments[2:]]))
        elif name == "add_subdirectory" and arguments:
            self.read(folder / arguments[0])
        elif name == "ostrel_add_subdirectories":
            for inner in sorted(folder.glob("*/CMakeLists.txt")):
                self.read(inner.parent)
        elif name in DEFINING and arguments:
            target = Target("ostrel_" + arguments[0], folder.relative_to(self.src), lists, line)
            key = None
            for word in arguments[1:]:
                if KEYWORD.fullmatch(word):
                    key = word
                elif key == "URI":
                    target.uri = word
                elif key == "DEPENDS" and word.startswith("ostrel_"):
                    target.depends.append((word, line))
            self.targets.setdefault(target.name, target)
        elif name == "target_link_libraries" and arguments:
            for word in arguments[1:]:
                if word.startswith("ostrel_"):
                    self.links.append((arguments[0], word, lists, line))


def relative(path, root):
    return path.relative_to(root).as_posix()


def view_header(uri):
    """The header in which the build names the views of a module, as ostrel_generate_view_names does."""
    path = re.sub(r"^Ostrel\.", "", uri).replace(".", "/")
    return "views/" + re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", path).lower() + ".h"


def check(root):
    """Returns each breach of the order below `root` as (path, line, message)."""
    root = pathlib.Path(root)
    src = root / "src"
    reader = Reader(src)
    reader.read(src)
    targets = reader.targets
    order = {name: index for index, name in enumerate(targets)}
    for name, word, lists, line in reader.links:
        if name in targets:
            targets[name].depends.append((word, line))

    breaches = []
    for target in targets.values():
        for word, line in target.depends:
            if word in order and order[word] >= order[target.name]:
                breaches.append((relative(target.lists, root), line,
                                 f"{target.name} builds on {word}, which stands after it: move what it needs of "
                                 f"{word} down into a target before both, or reach it through a port"))

    below = {}

    def builds_on(name):
        if name not in below:
            below[name] = set()
            for word, _ in targets[name].depends:
                if word in order and order[word] < order[name]:
                    below[name] |= {word} | builds_on(word)
        return below[name]

    owners = {target.folder.as_posix(): target.name for target in targets.values()}
    lists_folders = {relative(path.parent, src) for path in src.rglob("CMakeLists.txt")}
    generated = {view_header(target.uri): target.name for target in targets.values() if target.uri}

    def owner(path):
        """The target of a file of src, or of a folder in which the build generates one."""
        if path in generated:
            return generated[path]
        folder = pathlib.PurePosixPath(path).parent
        while True:
            key = folder.as_posix()
            if key in lists_folders:
                return owners.get(key)
            if key == ".":
                return None
            folder = folder.parent

    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        name = owner(relative(path, src))
        if name is None:
            continue
        for number, text in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            included = owner(match[1])
            if included is None or included == name or included in builds_on(name):
                continue
            if order[included] > order[name]:
                what = (f"{included}, which stands after {name}: move what both need down into a target before "
                        f"them, or reach it through a port (core/ports)")
            else:
                what = f"{included}, which {name} does not build on: name it in the DEPENDS of {name}"
            breaches.append((relative(path, root), number, f"includes {match[1]} of {what}"))
    return breaches


def main(root):
    breaches = check(root)
    for path, line, message in breaches:
        print(f"{path}:{line}: {message}")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
