#include <gtest/gtest.h>

#include <QProcess>

#include "base/error.h"
#include "platform/windows/send_input_injector.h"
#include "support/await.h"
#include "support/printers.h"
#include "windows/program.h"

namespace ostrel::test {
namespace {

using platform::createSendInputInjector;
using platform::PhysicalKey;
using platform::PointerButton;

// The keys typed here, as the key maps give them.
constexpr PhysicalKey kKeyH{.linuxCode = 35, .scan = {0x23, false}};
constexpr PhysicalKey kKeyI{.linuxCode = 23, .scan = {0x17, false}};
constexpr PhysicalKey kKeyLeft{.linuxCode = 105, .scan = {0x4B, true}};

TEST(VirtualDesk, SpansItsFirstToItsLastPixel) {
    const QRect one(0, 0, 1920, 1080);
    EXPECT_EQ(platform::virtualDeskAbsolute({1919, 1079}, one), QPoint(65535, 65535));
    EXPECT_EQ(platform::virtualDeskAbsolute({0, 0}, one), QPoint(0, 0));
    // A second monitor to the left of the first.
    const QRect two(-1920, 0, 3840, 1080);
    EXPECT_EQ(platform::virtualDeskAbsolute({1919, 1079}, two), QPoint(65535, 65535));
    EXPECT_EQ(platform::virtualDeskAbsolute({0, 0}, two).x(), 32776);
}

/// Windows of another program, and what reached them.
class Target {
public:
    explicit Target(const QStringList& rects) {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(packageFolder() + "/input_target", rects);
        if (!eventually([&] { return lines().value(0).startsWith("ready"); }))
            throw Error("The input target did not start");
        for (const QString& handle : lines().value(0).split(' ').mid(1))
            _windows << reinterpret_cast<HWND>(handle.toULongLong());
        settle();
    }
    ~Target() {
        _process.kill();
        _process.waitForFinished();
    }

    HWND window(int number) const { return _windows.at(number); }
    QString sourceId(int number) const {
        return "window:" + QString::number(reinterpret_cast<quintptr>(window(number)));
    }

    /// What reached window `number`, one entry for each message, without its number.
    QStringList received(int number) {
        const QString prefix = QString::number(number) + ' ';
        QStringList found;
        for (const QString& line : lines().mid(1)) {
            if (line.startsWith(prefix)) found << line.mid(prefix.size());
        }
        return found;
    }
    /// The text of the characters that reached window `number`.
    QString typed(int number) {
        QString text;
        for (const QString& each : received(number)) {
            if (each.startsWith("char ")) text += each.mid(5);
        }
        return text;
    }

private:
    QStringList lines() {
        _output += _process.readAllStandardOutput();
        return QString::fromUtf8(_output).split('\n', Qt::SkipEmptyParts);
    }

    QProcess _process;
    QByteArray _output;
    QList<HWND> _windows;
};

/// Where the first entry of this kind lies: "down 10 20" at (10, 20).
std::optional<QPoint> placeOf(const QStringList& received, const QString& kind) {
    for (const QString& each : received) {
        const QStringList parts = each.split(' ');
        if (parts.size() == 3 && parts[0] == kind) return QPoint(parts[1].toInt(), parts[2].toInt());
    }
    return std::nullopt;
}

/// Within the pixel that the system's rounding of absolute input may add.
bool landsAt(std::optional<QPoint> place, QPoint expected) {
    return place && std::abs(place->x() - expected.x()) <= 1 && std::abs(place->y() - expected.y()) <= 1;
}

/// A window of this process, which is never to get remote input.
class OwnWindow {
public:
    explicit OwnWindow(const QRect& area) {
        static const ATOM kind = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = DefWindowProcW;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"OstrelOwnWindow";
            return RegisterClassW(&description);
        }();
        _window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, MAKEINTATOM(kind), L"Own",
                                  WS_POPUP | WS_VISIBLE, area.x(), area.y(), area.width(), area.height(),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        settle();
    }
    ~OwnWindow() { DestroyWindow(_window); }

private:
    HWND _window = nullptr;
};

QPoint cursor() {
    POINT at{};
    GetCursorPos(&at);
    return {at.x, at.y};
}

// The tests' desktop is one screen of 2560 × 1440.
TEST(SendInputInjector, PlacesPointerAndKeysOnTheSharedScreen) {
    Target target({"0,0,2560,1440"});
    auto injector = createSendInputInjector("screen:0", false);
    EXPECT_EQ(injector->surfaceSize(), QSizeF(2560, 1440));

    injector->movePointer(1, 1);
    EXPECT_TRUE(eventually([&] { return target.received(0).contains("move 2559 1439"); }));
    EXPECT_EQ(cursor(), QPoint(2559, 1439));
    injector->pressButton(PointerButton::left, true, 0.5, 0.25);
    injector->pressButton(PointerButton::left, false, 0.5, 0.25);
    injector->wheel(0, 1);
    EXPECT_TRUE(eventually([&] { return target.received(0).contains("wheel -120"); }));
    EXPECT_TRUE(landsAt(placeOf(target.received(0), "down"), {1280, 360}));
    EXPECT_TRUE(landsAt(placeOf(target.received(0), "up"), {1280, 360}));

    // "h", "i" by their physical keys, "é" and an owl by their text, and an extended key.
    for (const PhysicalKey& code : {kKeyH, kKeyI}) {
        injector->key(code, true, std::nullopt);
        injector->key(code, false, std::nullopt);
    }
    injector->key(std::nullopt, true, QStringLiteral("é"));
    injector->key(std::nullopt, false, std::nullopt);
    injector->key(std::nullopt, true, QStringLiteral("🦉"));  // two UTF-16 units
    injector->key(kKeyLeft, true, std::nullopt);
    injector->key(kKeyLeft, false, std::nullopt);
    EXPECT_TRUE(eventually([&] { return target.received(0).contains("key 37 1"); }))
        << target.received(0).join(", ").toStdString();
    EXPECT_EQ(target.typed(0), QStringLiteral("hié🦉"));
    EXPECT_FALSE(injector->panicPressed());
    {
        const OwnWindow own({2200, 1200, 200, 200});
        const QPoint before = cursor();
        injector->movePointer(0.9, 0.9);
        settle();
        EXPECT_EQ(cursor(), before) << "none of its own windows gets input";
    }

    EXPECT_THROW(createSendInputInjector("screen:3", false), Error);
    EXPECT_THROW(createSendInputInjector("window:12", true), Error);
    EXPECT_THROW(createSendInputInjector("screen:0", true), Error);
}

TEST(SendInputInjector, KeepsToTheSharedWindowAndEndsWithIt) {
    // The second window lies over the lower right of the first.
    Target target({"100,100,800,600", "500,400,300,200"});
    auto injector = createSendInputInjector(target.sourceId(0), true);
    EXPECT_EQ(injector->surfaceSize(), QSizeF(800, 600));

    injector->pressButton(PointerButton::left, true, 0.25, 0.25);
    injector->pressButton(PointerButton::left, false, 0.25, 0.25);
    EXPECT_TRUE(eventually([&] { return placeOf(target.received(0), "up").has_value(); }));
    EXPECT_TRUE(landsAt(placeOf(target.received(0), "down"), {300, 250}));

    // (0.75, 0.75) of the shared window lies under the other one.
    const QPoint before = cursor();
    injector->movePointer(0.75, 0.75);
    injector->pressButton(PointerButton::left, true, 0.75, 0.75);
    injector->pressButton(PointerButton::left, false, 0.75, 0.75);
    settle();
    EXPECT_EQ(cursor(), before) << "the pointer stays off the window lying over it";
    EXPECT_FALSE(placeOf(target.received(1), "down"));

    PostMessageW(target.window(0), WM_CLOSE, 0, 0);
    ASSERT_TRUE(eventually([&] { return !IsWindow(target.window(0)); }));
    EXPECT_THROW(injector->surfaceSize(), Error);
    EXPECT_THROW(injector->movePointer(0.5, 0.5), Error);
}

TEST(SendInputInjector, TellsWhetherTheSharedWindowHasTheFocus) {
    // The target puts its first window in front.
    Target target({"100,100,800,600", "1000,100,400,300"});
    auto injector = createSendInputInjector(target.sourceId(0), true);
    EXPECT_TRUE(injector->focusOnSurface());
    SetForegroundWindow(target.window(1));
    EXPECT_TRUE(eventually([&] { return !injector->focusOnSurface(); }));
    EXPECT_TRUE(createSendInputInjector(target.sourceId(1), true)->focusOnSurface());
}

TEST(SendInputInjector, LetsGoOfWhatIsHeldAlsoOnceTheSharedWindowIsGone) {
    Target target({"100,100,800,600"});
    auto injector = createSendInputInjector(target.sourceId(0), true);
    const auto held = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    injector->pressButton(PointerButton::left, true, 0.5, 0.5);
    ASSERT_TRUE(eventually([&] { return held(VK_LBUTTON); }));

    PostMessageW(target.window(0), WM_CLOSE, 0, 0);
    ASSERT_TRUE(eventually([&] { return !IsWindow(target.window(0)); }));
    EXPECT_THROW(injector->pressButton(PointerButton::left, true, 0.5, 0.5), Error)
        << "nothing new is pressed";
    EXPECT_NO_THROW(injector->pressButton(PointerButton::left, false, 0.5, 0.5));
    EXPECT_NO_THROW(injector->key(kKeyH, false, std::nullopt));
    EXPECT_TRUE(eventually([&] { return !held(VK_LBUTTON); }));
}

}  // namespace
}  // namespace ostrel::test
