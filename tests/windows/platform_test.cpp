/*
 * Checks the secret store, the window lifecycle and the file dialogs against the real Win32
 * system. The store test spans two processes: the outer one starts this same executable with an
 * environment variable set, the inner one writes the secret and ends, and the outer one reads it
 * back. The window tests share a fixture that puts a Qt view into a plain Win32 window and passes
 * that window's messages on to the platform code.
 */
#include <gtest/gtest.h>

#include <bit>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include "base/files.h"
#include "platform/file_dialogs.h"
#include "platform/main_window.h"
#include "platform/secure_store.h"
#include "platform/standard_folders.h"
#include "platform/windows/host_window.h"
#include "support/await.h"
#include "support/printers.h"
#include "windows/program.h"

namespace ostrel::test {
namespace {

constexpr char kEarlierRun[] = "OSTREL_TEST_EARLIER_RUN";

TEST(SecureStore, KeepsASecretAcrossProcessesAndUnreadableInItsFile) {
    const QString secret = QStringLiteral("correct horse ü");
    ProviderScope scope;
    SecureStore& store = scope.get(secureStoreProvider);
    // The child process leaves here after writing. Without this branch it would start a child of
    // its own, and so on without end.
    if (qEnvironmentVariableIsSet(kEarlierRun)) return await(store.write("token", secret));

    QProcess earlierRun;
    earlierRun.setEnvironment(QProcess::systemEnvironment() << QString(kEarlierRun) + "=1");
    earlierRun.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SecureStore.*"});
    ASSERT_TRUE(earlierRun.waitForFinished(-1));
    EXPECT_EQ(await(store.read("token")), secret);

    const QString path = scope.get(standardFoldersProvider).applicationSupport + "/secrets.dat";
    const QByteArray stored = readFile(path);
    EXPECT_FALSE(stored.contains("horse") || stored.contains("token"));

    // With its last 20 bytes gone the file cannot be read. A write must then throw as well,
    // instead of replacing the damaged file with one that holds the new entry alone.
    writeFileAtomically(path, stored.chopped(20));
    EXPECT_THROW(await(store.read("token")), SecureStoreError);
    EXPECT_THROW(await(store.write("other", "x")), SecureStoreError);
    writeFileAtomically(path, stored);
    await(store.remove("token"));
    EXPECT_EQ(await(store.read("token")), std::nullopt);
}

/// A view inside a plain Win32 window, as the runner arranges them.
class Hosted : public testing::Test {
protected:
    Hosted() {
        // From here on the window's messages go through `procedure`, so this has to come before
        // the view is attached and focused.
        SetWindowLongPtrW(host, GWLP_WNDPROC, std::bit_cast<LONG_PTR>(&procedure));
        window.attach(*_view);
        _view->show();
        SetFocus(std::bit_cast<HWND>(_view->winId()));
    }

    ~Hosted() override {
        // The view goes before its host, because DestroyWindow also destroys the child windows.
        _view.reset();
        DestroyWindow(host);
    }

    static HWND waitForDialog(const wchar_t* title) {
        HWND dialog = nullptr;
        const bool shown =
            eventually([&] { return IsWindowVisible(dialog = findWindow(title, GetCurrentProcessId())); });
        return shown ? dialog : nullptr;
    }

    // Declared before `_parent`, which wraps this handle: members are initialised in the order of
    // their declaration.
    const HWND host = CreateWindowW(L"STATIC", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                    nullptr, nullptr, nullptr, nullptr);
    ProviderScope scope;
    MainWindow& window = scope.get(mainWindowProvider);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        offerHostMessage({window, message, wparam, lparam});
        return DefWindowProcW(window, message, wparam, lparam);
    }

    std::unique_ptr<QWindow> _parent{QWindow::fromWinId(std::bit_cast<WId>(host))};
    std::unique_ptr<QWindow> _view = std::make_unique<QWindow>(_parent.get());
};

TEST_F(Hosted, LifecycleFollowsTheHostsWindow) {
    const auto becomes = [&](Lifecycle state) {
        return eventually([&] { return window.lifecycle().get() == state; });
    };
    ASSERT_TRUE(becomes(Lifecycle::resumed));
    SetFocus(nullptr);
    ASSERT_TRUE(becomes(Lifecycle::inactive));
    ShowWindow(host, SW_MINIMIZE);
    ASSERT_TRUE(becomes(Lifecycle::hidden));
    // Any state but hidden will do, whether or not the window also gets the focus back.
    window.bringToFront();
    EXPECT_TRUE(eventually([&] { return window.lifecycle().get() != Lifecycle::hidden; }));
}

TEST_F(Hosted, FileDialogsAnswerWithoutBlocking) {
    const QTemporaryDir folder;
    const QString suggestion = folder.filePath(QStringLiteral("Grüße 1.txt"));
    FileDialogs& dialogs = scope.get(fileDialogsProvider);

    auto saving = dialogs.pickSavePath({.title = "Save it", .initialPath = suggestion});
    // This line is reached while the dialog is still open, which shows that the call did not
    // block. The posted IDOK acts as a press of the dialog's button.
    PostMessageW(waitForDialog(L"Save it"), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(await(std::move(saving)), suggestion);

    auto opening =
        dialogs.pickFiles({.title = "Open it", .filterLabel = "Images", .extensions = {"png", "gif"}});
    // Cancelling is an ordinary answer, an empty list, and not an error.
    PostMessageW(waitForDialog(L"Open it"), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(await(std::move(opening)), QStringList());
}

}  // namespace
}  // namespace ostrel::test
