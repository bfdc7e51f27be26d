#!/usr/bin/env python3
"""Turns a table of texts into typed C++ and QML.

    generate_strings.py SOURCE_ROOT TABLE OUTPUT_ROOT

A table, rooms.strings, gives each text in both languages:

    # A comment.
    join
        en: Join
        de: Beitreten
    unreadIn(int count, QString room)
        en [count == 1]: One new message in {room}
        en: {count} new messages in {room}
        de [count == 1]: Eine neue Nachricht in {room}
        de: {count} neue Nachrichten in {room}

The first line of a language whose condition holds is taken, and the last has none. "\\n" is a line break, and
double quotes around a whole text keep its outer blanks. The table becomes the class `RoomsStrings` in
rooms_strings.h and the QML singleton of the same name.
"""
import dataclasses
import pathlib
import re
import sys

LANGUAGES = ("en", "de")
PARAMETER_TYPES = {"QString": "const QString&", "int": "int", "bool": "bool"}
HEADING = re.compile(r"([a-z]\w*)(?:\((.*)\))?")
WORDING = re.compile(r"\s+(en|de)(?: \[(.+?)\])?: (.*)")


@dataclasses.dataclass
class Text:
    name: str
    place: str
    parameters: dict  # name -> type
    wordings: dict  # language -> [(condition, wording)]

    def declaration(self, scope=""):
        parameters = ", ".join(f"{PARAMETER_TYPES[kind]} {name}" for name, kind in self.parameters.items())
        return f"QString {scope}{self.name}({parameters}) const"


def parse(path):
    texts = {}
    text = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        place = f"{path}:{number}"
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if text and (match := WORDING.fullmatch(line)):
            text.wordings[match[1]].append((match[2], match[3]))
        elif (match := HEADING.fullmatch(line)) and match[1] not in texts:
            pairs = [parameter.split() for parameter in match[2].split(",")] if match[2] else []
            if any(len(pair) != 2 or pair[0] not in PARAMETER_TYPES for pair in pairs):
                sys.exit(f"{place}: error: a parameter is one of {', '.join(PARAMETER_TYPES)} and a name")
            parameters = {name: kind for kind, name in pairs}
            text = texts[match[1]] = Text(match[1], place, parameters, {language: [] for language in LANGUAGES})
        else:
            sys.exit(f"{place}: error: neither a wording nor the name of a new text")
    for text in texts.values():
        for language, wordings in text.wordings.items():
            if not wordings or wordings[-1][0] or not all(condition for condition, _ in wordings[:-1]):
                sys.exit(f"{text.place}: error: {text.name} needs exactly one '{language}' without a condition, last")
    return list(texts.values())


def expression(text, wording):
    if re.fullmatch(r'"( .*|.* |)"', wording):
        wording = wording[1:-1]
    pieces = []
    for index, piece in enumerate(re.split(r"\{(\w+)\}", wording)):
        if index % 2 == 0:
            escaped = re.sub(r'"|\\(?![nu])', lambda match: "\\" + match[0], piece)
            pieces += [f'QStringLiteral("{escaped}")'] if piece else []
        elif piece in text.parameters:
            pieces.append(piece if text.parameters[piece] == "QString" else f"QString::number({piece})")
        else:
            sys.exit(f"{text.place}: error: {text.name} has no parameter '{piece}'")
    return " + ".join(pieces) or "QString()"


def definition(text, cls):
    def returns(language, indent):
        return "".join(
            f"{indent}{f'if ({condition}) ' if condition else ''}return {expression(text, wording)};\n"
            for condition, wording in text.wordings[language])

    return (f"{text.declaration(cls + '::')} {{\n    if (_strings.isGerman()) {{\n{returns('de', ' ' * 8)}    }}\n"
            f"{returns('en', ' ' * 4)}}}\n")


def qml_member(text, cls):
    call = f"{cls}().{text.name}({', '.join(text.parameters)})"
    if text.parameters:
        return f"    Q_INVOKABLE {text.declaration()} {{ followLanguage(); return {call}; }}\n"
    return (f"    Q_PROPERTY(QString {text.name} READ {text.name} NOTIFY languageChanged FINAL)\n"
            f"    {text.declaration()} {{ return {call}; }}\n")


def write_if_changed(path, content):
    """An untouched header spares its includers a rebuild when only a wording changed."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != content:
        path.write_text(content, encoding="utf-8")


def main(source_root, table, output_root):
    texts = parse(pathlib.Path(source_root, table))
    stem = table.removesuffix(".strings") + "_strings"
    cls = "".join(word.title() for word in pathlib.Path(stem).name.split("_"))
    declarations = "".join(f"    {text.declaration()};\n" for text in texts)
    files = {
        ".h": f"""#pragma once
#include "core/l10n/catalogue.h"
namespace ostrel {{
class {cls} {{
public:
    explicit {cls}(Strings strings = Strings::current()) : _strings(strings) {{}}
{declarations}private:
    Strings _strings;
}};
}}
""",
        ".cpp": f"""#include "{stem}.h"
namespace ostrel {{
{"".join(definition(text, cls) for text in texts)}}}
""",
        "_qml.h": f"""#pragma once
#include "core/l10n/strings_singleton.h"
#include "{stem}.h"
namespace ostrel {{
class {cls}Singleton : public StringsSingleton {{
    Q_OBJECT
    QML_NAMED_ELEMENT({cls})
    QML_SINGLETON
public:
{"".join(qml_member(text, cls) for text in texts)}}};
}}
""",
    }
    for suffix, content in files.items():
        write_if_changed(pathlib.Path(output_root, stem + suffix), f"// Generated from {table}.\n{content}")


if __name__ == "__main__":
    main(*sys.argv[1:])
