#!/usr/bin/env python3
"""Refuses a port installed outside `src/app/`.

A port's implementation is installed in `src/app/feature_ports.cpp`, the one place that knows every feature, so
that a reader finds every port's provider in one list. Outside `src/app/`, this refuses `installPort(` and any
other override of a port's provider (`override(fooPortProvider, ...)`). Tests install their fakes as they like.

    python3 ports_in_app.py ROOT
"""

import pathlib
import re
import sys

SOURCES = "src"
ALLOWED = "src/app"
SUFFIXES = {".h", ".cpp"}

_INSTALL = re.compile(r"(?<![\w:])(?:\w+::)?installPort\s*\(")
_DEFINITION = re.compile(r"\bvoid\s+installPort\s*\(")
_OVERRIDE = re.compile(r"\boverride\s*\(\s*(?:\w+::)*\w*PortProvider\b")


def code_of(line):
    """The line without a comment that ends it."""
    return line.split("//", 1)[0]


def check(root):
    """Each breach under `root` as 'path:line: message'."""
    root = pathlib.Path(root)
    messages = []
    for path in sorted((root / SOURCES).rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if relative.startswith(ALLOWED + "/"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            code = code_of(line)
            if (_INSTALL.search(code) and not _DEFINITION.search(code)) or _OVERRIDE.search(code):
                messages.append(
                    f"{relative}:{number}: a port is installed outside src/app: install the feature's "
                    "implementation in src/app/feature_ports.cpp, beside the others"
                )
    return messages


def main(arguments):
    messages = check(arguments[1] if len(arguments) > 1 else ".")
    for message in messages:
        print(message)
    return 1 if messages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
