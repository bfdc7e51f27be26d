#!/usr/bin/env python3
"""Refuses a `void` function whose body only starts a detached task.

Such a function returns before its work is done, and its header does not say so. It becomes the coroutine itself,
returning `Detached` (or `Task<>` where a caller awaits it), so that the signature tells.

    python3 detached_void.py ROOT
"""

import pathlib
import re
import sys

SOURCES = ("src",)
SUFFIXES = {".h", ".cpp"}

_VOID_FUNCTION = re.compile(r"\bvoid\s+((?:\w+::)*~?\w+)\s*\(")
_QUALIFIERS = re.compile(r"\s*(?:const\b|override\b|final\b|noexcept\b|&&|&)")
_DECLARATION = re.compile(r"^(?:const\s+)?[\w:<>,*&\s]+?[\s*&]\w+\s*(?:=|\{)")
_GUARD = re.compile(r"^if\s*\(.*\)\s*return$", re.DOTALL)


def strip_comments_and_strings(text):
    """Blanks out comments and the insides of literals, keeping every line break where it was."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            opening = text.find("(", i)
            delimiter = text[i + 2 : opening]
            closing = text.find(")" + delimiter + '"', opening)
            end = n if opening < 0 or closing < 0 else closing + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text[i] == '"' or (text[i] == "'" and not (i and text[i - 1].isalnum())):
            quote = text[i]
            j = i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j, n)
            out.append(quote + " " * (j - i - 1))
            if j < n and text[j] == quote:
                out.append(quote)
                j += 1
            i = j
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def matching(text, start, opening, closing):
    """The index just past the bracket that closes the one at `start`, or -1."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
    return -1


def statements(body):
    """The body's statements at its own level, or None if it holds a block of its own."""
    parts, depth, current = [], 0, []
    for char in body:
        if char in "([":
            depth += 1
        elif char in ")]":
            depth -= 1
        elif char == "{" and depth == 0:
            return None  # a block, a braced initializer or a lambda at the top: more than a start
        if char == ";" and depth == 0:
            parts.append(" ".join("".join(current).split()))
            current = []
        else:
            current.append(char)
    if "".join(current).strip():
        return None
    return parts


def only_detaches(body):
    parts = statements(body)
    if not parts:
        return False
    detaches = 0
    for part in parts:
        if part.endswith(".detach()") or part.endswith(".detach( )"):
            detaches += 1
        elif _GUARD.match(part) or (_DECLARATION.match(part) and ".detach()" not in part):
            continue
        else:
            return False
    return detaches > 0


def breaches_in(text):
    """(line, name) of each `void` function in `text` whose body only starts a detached task."""
    clean = strip_comments_and_strings(text)
    found = []
    for match in _VOID_FUNCTION.finditer(clean):
        parameters_end = matching(clean, match.end() - 1, "(", ")")
        if parameters_end < 0 or "Task<" in clean[match.end() : parameters_end]:
            continue  # a function that is handed its task shows it in its signature
        position = parameters_end
        while True:
            qualifier = _QUALIFIERS.match(clean, position)
            if not qualifier or qualifier.end() == position:
                break
            position = qualifier.end()
        rest = clean[position:].lstrip()
        if not rest.startswith("{"):
            continue  # a declaration, or a function type
        body_start = clean.index("{", position)
        body_end = matching(clean, body_start, "{", "}")
        if body_end > 0 and only_detaches(clean[body_start + 1 : body_end - 1]):
            found.append((clean.count("\n", 0, match.start()) + 1, match.group(1)))
    return found


def check(root):
    """Each breach under `root` as 'path:line: message'."""
    root = pathlib.Path(root)
    messages = []
    for folder in SOURCES:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for line, name in breaches_in(text):
                messages.append(
                    f"{path.relative_to(root)}:{line}: `void {name}` only starts a detached task, so its signature "
                    "hides that it returns before its work is done: make it the coroutine, returning `Detached` "
                    "(or `Task<>` where a caller awaits it)"
                )
    return messages


def main(arguments):
    messages = check(arguments[1] if len(arguments) > 1 else ".")
    for message in messages:
        print(message)
    return 1 if messages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
