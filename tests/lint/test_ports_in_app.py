import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "lib" / "lint"))

import ports_in_app  # noqa: E402


class PortsInAppTest(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = pathlib.Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return ports_in_app.check(root)

    def test_refuses_a_port_installed_by_a_feature(self):
        cases = {
            "installPort": "    installPort(scope, reportPortProvider, port);\n",
            "qualified": "    ostrel::installPort(scope, reportPortProvider, port);\n",
            "an override": "    scope.override(call::callPortProvider, std::make_shared<Calls>(scope));\n",
        }
        for case, line in cases.items():
            with self.subTest(case):
                messages = self.check({"src/features/feedback/feedback_views.cpp": "void f() {\n" + line + "}\n"})
                self.assertEqual(len(messages), 1, messages)
                self.assertTrue(messages[0].startswith("src/features/feedback/feedback_views.cpp:2: "))
                self.assertIn("src/app/feature_ports.cpp", messages[0])

    def test_passes_the_app_the_definition_and_the_tests(self):
        messages = self.check(
            {
                "src/app/feature_ports.cpp": "    installPort(scope, reportPortProvider, port);\n",
                "src/core/ports/port.h": "template <typename T>\nvoid installPort(ProviderScope& scope) {}\n",
                "src/core/ports/report_port.h": "/// `app/` installs it with `installPort(...)`.\n",
                "src/features/a/b.cpp": "    scope.override(clockProvider, clock);\n",
                "tests/rooms/room_list_test.cpp": "    scope.override(reportPortProvider, reports);\n",
            }
        )
        self.assertEqual(messages, [])


if __name__ == "__main__":
    unittest.main()
