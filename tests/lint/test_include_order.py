import pathlib
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "lib" / "lint"))
import include_order  # noqa: E402

# A tree in the shape of the real one: a core of two targets in their order, features in a list, and a feature
# whose areas are targets of their own beside the rest of its folder.
TREE = {
    "src/CMakeLists.txt": """
        add_subdirectory(base)
        add_subdirectory(core)
        add_subdirectory(features)
        add_subdirectory(app)
    """,
    "src/base/CMakeLists.txt": "ostrel_add_library(base DEPENDS Qt6::Core)",
    "src/base/task.h": "",
    "src/core/CMakeLists.txt": """
        # The floors, lowest first (each after what it builds on).
        add_subdirectory(view)
        add_subdirectory(prefs)
        ostrel_add_module(core URI Ostrel.Core PASS_ON_IMPORTS DEPENDS ostrel_core_prefs)
    """,
    "src/core/view/CMakeLists.txt": "ostrel_add_module(core_view URI Ostrel.Core.View DEPENDS ostrel_base)",
    "src/core/view/view.h": '#include "base/task.h"',
    "src/core/prefs/CMakeLists.txt": """
        ostrel_add_module(core_prefs URI Ostrel.Core.Prefs
            DEPENDS ostrel_core_view  # the views of its sheets
            Qt6::Quick)
    """,
    "src/core/prefs/prefs.h": '#include "core/view/view.h"\n#include "core/prefs/prefs_strings.h"',
    "src/core/widgets/button.h": '#include "core/prefs/prefs.h"',
    "src/features/CMakeLists.txt": """
        foreach(feature IN ITEMS rooms chat)
            add_subdirectory(${feature})
            list(APPEND features ostrel_${feature})
        endforeach()
        set(OSTREL_FEATURES ${features} PARENT_SCOPE)
    """,
    "src/features/rooms/CMakeLists.txt": "ostrel_add_module(rooms URI Ostrel.Rooms DEPENDS ostrel_core)",
    "src/features/rooms/rooms.h": '#include "core/widgets/button.h"\n#include "views/core.h"',
    "src/features/chat/CMakeLists.txt": """
        add_subdirectory(base)
        add_subdirectory(timeline)
        ostrel_add_module(chat URI Ostrel.Chat DEPENDS ostrel_chat_base ostrel_chat_timeline)
    """,
    "src/features/chat/base/CMakeLists.txt": "ostrel_add_module(chat_base URI Ostrel.Chat.Base DEPENDS ostrel_rooms)",
    "src/features/chat/base/chat.h": '#include "features/rooms/rooms.h"',
    "src/features/chat/timeline/CMakeLists.txt": """
        ostrel_add_module(chat_timeline URI Ostrel.Chat.Timeline DEPENDS ostrel_chat_base)
    """,
    "src/features/chat/timeline/timeline.h": '#include "features/chat/base/chat.h"\n#include "views/chat/base.h"',
    "src/features/chat/screen.h": '#include "features/chat/timeline/timeline.h"',
    "src/app/CMakeLists.txt": "ostrel_add_module(app URI Ostrel.App DEPENDS ostrel_core ${OSTREL_FEATURES})",
    "src/app/routes.cpp": '#include "features/chat/screen.h"\n#include "features/rooms/rooms.h"',
}


class IncludeOrderTest(unittest.TestCase):
    def breaches(self, changes=None):
        with tempfile.TemporaryDirectory() as root:
            for path, content in {**TREE, **(changes or {})}.items():
                file = pathlib.Path(root, path)
                file.parent.mkdir(parents=True, exist_ok=True)
                file.write_text(textwrap.dedent(content).strip() + "\n", encoding="utf-8")
            breaches = include_order.check(root)
            return [(path, line) for path, line, _ in breaches], breaches

    def test_passes_a_tree_in_order(self):
        self.assertEqual(self.breaches()[0], [])

    def test_refuses_an_include_against_the_order(self):
        cases = {
            "a lower core target of a higher one": (
                "src/core/view/view.h", '#include "base/task.h"\n#include "core/prefs/prefs.h"', 2),
            "the core of a feature": ("src/core/widgets/button.h", '#include "features/rooms/rooms.h"', 1),
            "a core target of the folder around it": ("src/core/prefs/prefs.h", '#include "core/widgets/button.h"', 1),
            "a core target of the view names of a later module": ("src/core/view/view.h", '#include "views/core.h"', 1),
            "a core target of the texts generated in a later folder": (
                "src/core/view/view.h", '#include "core/prefs/prefs_strings.h"', 1),
            "a feature of a later one": ("src/features/rooms/rooms.h", '#include "features/chat/base/chat.h"', 1),
            "an area of a later area": ("src/features/chat/base/chat.h", '#include "features/chat/timeline/timeline.h"', 1),
            "an area of the screen around it": ("src/features/chat/timeline/timeline.h", '#include "features/chat/screen.h"', 1),
        }
        for name, (path, content, line) in cases.items():
            with self.subTest(name):
                self.assertIn((path, line), self.breaches({path: content})[0])

    def test_refuses_an_earlier_target_that_is_not_built_on(self):
        # prefs stands after view but does not name it: the include would link only by chance.
        changes = {"src/core/prefs/CMakeLists.txt": "ostrel_add_module(core_prefs URI Ostrel.Core.Prefs)"}
        breaches, full = self.breaches(changes)
        self.assertEqual(breaches, [("src/core/prefs/prefs.h", 1)])
        self.assertIn("name it in the DEPENDS of ostrel_core_prefs", full[0][2])

    def test_refuses_a_dependency_on_a_later_target(self):
        changes = {
            "src/features/rooms/CMakeLists.txt": "ostrel_add_module(rooms URI Ostrel.Rooms DEPENDS ostrel_core ostrel_chat)",
            "src/features/rooms/rooms.h": '#include "features/chat/screen.h"',
        }
        breaches, full = self.breaches(changes)
        self.assertEqual(breaches, [("src/features/rooms/CMakeLists.txt", 1), ("src/features/rooms/rooms.h", 1)])
        self.assertIn("ostrel_rooms builds on ostrel_chat, which stands after it", full[0][2])
        self.assertIn("ostrel_chat, which stands after ostrel_rooms", full[1][2])

    def test_follows_a_feature_split_into_targets_later(self):
        # The feature's folder gives its areas targets of their own; the rest of the folder is the screen.
        changes = {
            "src/features/rooms/CMakeLists.txt": """
                ostrel_add_subdirectories()
                ostrel_add_module(rooms URI Ostrel.Rooms DEPENDS ostrel_rooms_list)
            """,
            "src/features/rooms/list/CMakeLists.txt": "ostrel_add_module(rooms_list URI Ostrel.Rooms.List DEPENDS ostrel_core)",
            "src/features/rooms/list/list.h": '#include "core/widgets/button.h"',
            "src/features/rooms/ui/CMakeLists.txt": """
                ostrel_add_module(rooms_ui URI Ostrel.Rooms.Ui DEPENDS ostrel_rooms_list)
            """,
            "src/features/rooms/ui/page.h": '#include "features/rooms/list/list.h"',
        }
        self.assertEqual(self.breaches(changes)[0], [])
        changes["src/features/rooms/list/list.h"] = '#include "features/rooms/ui/page.h"\n#include "features/rooms/rooms.h"'
        self.assertEqual(self.breaches(changes)[0],
                         [("src/features/rooms/list/list.h", 1), ("src/features/rooms/list/list.h", 2)])


if __name__ == "__main__":
    unittest.main()
