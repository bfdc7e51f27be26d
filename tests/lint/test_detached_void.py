import pathlib
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "lib" / "lint"))

import detached_void  # noqa: E402


class DetachedVoidTest(unittest.TestCase):
    def check(self, source, name="src/feature/thing.cpp"):
        with tempfile.TemporaryDirectory() as root:
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True)
            path.write_text(textwrap.dedent(source))
            return detached_void.check(root)

    def test_refuses_a_void_function_that_only_starts_a_detached_task(self):
        cases = {
            "member": "void Thing::open() {\n    show().detach();\n}\n",
            "guarded": "void Thing::open(const QString& id) {\n    if (id.isEmpty()) return;\n"
            "    const auto room = find(id);\n    if (room) show(*room).detach();\n}\n",
            "inline in a class": "class Thing {\n    Q_INVOKABLE void open() { show().detach(); }\n};\n",
            "one of two": "void Thing::open(bool a) {\n    if (a) return first().detach();\n"
            "    second().detach();\n}\n",
            "a long call": "void Thing::save() const {\n    _overlays\n        .runWithFeedback(this, write())\n"
            "        .detach();\n}\n",
        }
        for case, source in cases.items():
            with self.subTest(case):
                messages = self.check(source)
                self.assertEqual(len(messages), 1, messages)
                self.assertIn("src/feature/thing.cpp:", messages[0])
                self.assertIn("Detached", messages[0])

    def test_names_the_line_of_the_function(self):
        source = '// a comment\nconst char* k = R"(\nvoid f() { x().detach(); }\n)";\n\nvoid Thing::open() {\n'
        source += "    show().detach();\n}\n"
        self.assertEqual(self.check(source), [self.check(source)[0]])
        self.assertTrue(self.check(source)[0].startswith("src/feature/thing.cpp:6:"))

    def test_passes_what_says_or_does_more(self):
        cases = {
            "a coroutine": "Detached Thing::open() {\n    co_await show();\n}\n",
            "more than a start": "void Thing::open() {\n    _open = true;\n    show().detach();\n}\n",
            "a loop that counts": "void Thing::open() {\n    for (auto& job : _jobs) {\n        ++_started;\n"
            "        job().detach();\n    }\n}\n",
            "handed its task": "void runUnattended(const char* what, Task<> task) {\n"
            "    watch(what, std::move(task)).detach();\n}\n",
            "a declaration": "class Thing {\n    void open();\n};\n",
            "in a comment": "// void f() { x().detach(); }\n",
            "a lambda": "void Thing::wire() {\n    connect(a, b, [this] { show().detach(); });\n}\n",
        }
        for case, source in cases.items():
            with self.subTest(case):
                self.assertEqual(self.check(source), [])

    def test_reads_headers_and_only_the_sources(self):
        source = "void f(Thing& t) {\n    t.show().detach();\n}\n"
        self.assertEqual(len(self.check(source, "src/a/b.h")), 1)
        self.assertEqual(self.check(source, "tests/a/b.cpp"), [])
        self.assertEqual(self.check(source, "src/a/b.py"), [])


if __name__ == "__main__":
    unittest.main()
