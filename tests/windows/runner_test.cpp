/*
 * Runs the packaged `ostrel.exe` against a fake application library and checks what it does with
 * arguments, window, focus and exit codes. Each test gets a temporary folder with the executable,
 * its DLLs and the fake as `data/app.so`. Tests steer the fake with window messages and read the
 * calls it received from `data/calls.txt`.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include "base/files.h"
#include "support/await.h"
#include "support/printers.h"
#include "windows/fake_app.h"
#include "windows/program.h"

namespace ostrel::test {
namespace {

/// The packaged `ostrel.exe`, in a folder of its own with the fake application library.
class Runner : public testing::Test {
protected:
    Runner() {
        const QDir package(packageFolder());
        for (const QString& file : package.entryList({"ostrel.exe", "lib*.dll"})) {
            QFile::copy(package.filePath(file), _folder.filePath(file));
        }
        QFile::copy(package.filePath("fake_app.so"), ensureFolder(_folder.filePath("data")) + "/app.so");
    }

    QString folder() const { return _folder.path(); }

    QStringList calls() const {
        return QString::fromUtf8(readFile(folder() + "/data/calls.txt")).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    // The spaces and the letters from several scripts make every test also a test of such paths.
    QTemporaryDir _folder{QDir::tempPath() + QStringLiteral("/größer 名前 XXXXXX")};
};

TEST_F(Runner, PassesTheArgumentsAsWindowsSplitsThem) {
    // Inside quotes `\"` is a literal quote, `""` is an empty argument, and backslashes with no
    // quote after them stay as they are. In the last case the lone surrogate empties its whole
    // argument: `x` is lost with it.
    const std::pair<QString, QStringList> cases[] = {
        {"", {}},
        {R"(--hidden b "c d")", {"--hidden", "b", "c d"}},
        {R"("{\"room\":\"!a\"}" "" c:\x\)", {R"({"room":"!a"})", "", R"(c:\x\)"}},
        {QStringLiteral("grüße 😀"), {QStringLiteral("grüße"), QStringLiteral("😀")}},
        {QString("a x") + QChar(0xD800) + " b", {"a", "", "b"}},
    };
    for (const auto& [commandLine, arguments] : cases) {
        QStringList expected;
        // The prefix also keeps an empty argument visible, as `calls()` drops empty lines.
        for (const QString& argument : arguments) expected.append("argument " + argument);
        // Waiting for the exit code means that the file is complete when it is read. The cases
        // share one folder, so the file must start afresh with each run.
        ASSERT_EQ(Program(folder(), commandLine).close(), 0u);
        EXPECT_EQ(calls(), expected << "shutdown");
    }
}

TEST_F(Runner, StaysHiddenUntilTheFirstFrame) {
    Program program(folder());
    EXPECT_FALSE(IsWindowVisible(program.window()));
    EXPECT_EQ(SendMessageW(program.window(), fake_app::kDrawFrame, 0, 0), TRUE);
    // No wait is needed: the window has to be shown before the sent message returns.
    EXPECT_TRUE(IsWindowVisible(program.window()));
    EXPECT_FALSE(IsZoomed(program.window()));
}

TEST_F(Runner, ScalesItsWindowWithTheMonitor) {
    QSettings desktop(R"(HKEY_CURRENT_USER\Control Panel\Desktop)", QSettings::NativeFormat);
    // Restores the user's setting even when the test is left early.
    const auto restore = qScopeGuard([&] { desktop.setValue("LogPixels", USER_DEFAULT_SCREEN_DPI); });
    // Sizes scale by dpi / 96 and fractions are dropped: at 120 the factor is 1.25, so 1280
    // becomes 1600 and 10 becomes 12, from 12.5.
    const std::pair<int, QRect> cases[] = {
        {96, {10, 10, 1280, 720}}, {120, {12, 12, 1600, 900}}, {144, {15, 15, 1920, 1080}}};
    for (const auto& [dpi, frame] : cases) {
        desktop.setValue("LogPixels", dpi);
        Program program(folder());
        EXPECT_EQ(frameOf(program.window()), frame) << dpi;
    }
}

TEST_F(Runner, KeepsTheViewFillingTheWindowAndFocused) {
    Program program(folder());
    SendMessageW(program.window(), fake_app::kDrawFrame, 0, 0);
    EXPECT_EQ(frameOf(program.view()), clientAreaOf(program.window()));

    MoveWindow(program.window(), 40, 50, 600, 500, TRUE);
    EXPECT_EQ(frameOf(program.view()), clientAreaOf(program.window()));
    // The comparison above would also hold if neither window had changed its size.
    EXPECT_LE(frameOf(program.view()).width(), 600);

    // GetFocus knows only the caller's own thread; this call can ask about the program's.
    GUITHREADINFO thread = {.cbSize = sizeof thread};
    GetGUIThreadInfo(GetWindowThreadProcessId(program.window(), nullptr), &thread);
    EXPECT_EQ(thread.hwndFocus, program.view());
}

TEST_F(Runner, TellsTheEngineOfNewFontsAndOfTheEndOfTheSession) {
    Program program(folder());
    SendMessageW(program.window(), WM_FONTCHANGE, 0, 0);
    // FALSE means that the session goes on after all, so no shutdown may be recorded.
    SendMessageW(program.window(), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(calls(), QStringList({"fonts"}));
    SendMessageW(program.window(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(calls(), QStringList({"fonts", "shutdown"}));
}

TEST_F(Runner, EndsWithTheCodeThatTheEngineAsksFor) {
    Program program(folder());
    SendMessageW(program.window(), fake_app::kRequestExit, 7, 0);
    EXPECT_EQ(program.exitCode(), 7u);
    EXPECT_EQ(calls(), QStringList({"shutdown"}));
}

TEST_F(Runner, EndsWithOneWithoutTheLibrary) {
    // One in the working directory does not count.
    ASSERT_TRUE(QFile::rename(folder() + "/data/app.so", ensureFolder("C:/data") + "/app.so"));
    // The program's working directory is `C:\`, so a lookup relative to it would find the moved
    // library and not end with 1.
    EXPECT_EQ(Program(folder()).exitCode(), 1u);
    QDir("C:/data").removeRecursively();
}

}  // namespace
}  // namespace ostrel::test
