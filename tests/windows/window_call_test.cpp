#include <windows.h>

#include <gtest/gtest.h>
// These need the definitions above.
#include <tlhelp32.h>
#include <wincrypt.h>

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "base/digest.h"
#include "base/files.h"
#include "core/theme/palette.h"
#include "features/call/keys/call_keys.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "support/await.h"
#include "support/printers.h"
#include "windows/peers.h"

namespace ostrel::test {
namespace {

using namespace call;

// The sound server's microphone, which the program records through the system, hears this tone.
constexpr int kOstrelTone = 440;
// A round button's width, in pixels: wider than any icon of the same colour.
constexpr int kButtonWidth = 60;
// The call's round buttons and the space between them, in pixels.
constexpr int kCallButtonStep = 56 + 12;
const QColor kDanger = AppPalette().danger;
// The title of the window that Ostrel shares, and its size.
const QString kChartTitle = "Quarterly figures";
constexpr QSize kChartSize(640, 360);
// The colour bars of the shared window from left to right, as barsAcross() names them.
const QStringList kChartBars{"110", "011", "010", "101", "100", "001"};

/// Makes Wine trust the token service's certificate, as an administrator does for a server of the company's.
void trustTokenService() {
    QByteArray base64;
    for (const QByteArray& line :
         readFile("Z:" + qEnvironmentVariable("OSTREL_TEST_CERTIFICATE")).split('\n')) {
        if (!line.startsWith("-----")) base64 += line.trimmed();
    }
    const QByteArray der = QByteArray::fromBase64(base64);
    HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    ASSERT_TRUE(store) << qt_error_string().toStdString();
    const bool added = CertAddEncodedCertificateToStore(
        store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.constData()), DWORD(der.size()),
        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    ASSERT_TRUE(added) << qt_error_string().toStdString();
}

/// Whether a pixel is `colour`, or a step or two off it: under Wine a dialog's fade can come to rest just
/// short of full opacity.
bool isColour(QRgb pixel, QColor colour) {
    constexpr int kTolerance = 3;
    return std::abs(qRed(pixel) - colour.red()) <= kTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kTolerance;
}

/// The middle of the first row of at least a button's width in `colour`, in the image's pixels, or none. The
/// incoming call's panel fades in, and may come to rest a step short of its colour.
std::optional<QPoint> buttonIn(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = isColour(image.pixel(x, y), colour) ? run + 1 : 0;
            if (run == kButtonWidth) return QPoint(x - kButtonWidth / 2, y + kButtonWidth / 2);
        }
    }
    return std::nullopt;
}

/// A colour bar met along a row of an image: its colour, as its red, green and blue being full or none ("100"
/// for red), and the column where it ends.
struct Bar {
    QString colour;
    int end = 0;
};

/// The colour bars met along row `y` of `image` from left to right; white, black and what is neither are left
/// out.
QList<Bar> barsAlong(const QImage& image, int y) {
    constexpr int kNarrowest = 20;
    QList<Bar> bars;
    QString colour;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        QString name;
        for (const int channel : {pixel.red(), pixel.green(), pixel.blue()})
            name += channel > 180 ? u'1' : channel < 70 ? u'0' : u'?';
        if (name != colour && run >= kNarrowest && !bars.isEmpty() && bars.back().colour == colour)
            bars.back().end = x;
        run = name == colour ? run + 1 : 1;
        colour = name;
        if (run == kNarrowest && !name.contains(u'?') && name != "111" && name != "000")
            bars.append({name, image.width()});
    }
    return bars;
}

/// The colours of the colour bars along the middle row of `image`.
QStringList barsAcross(const QImage& image) {
    QStringList colours;
    for (const Bar& bar : barsAlong(image, image.height() / 2)) colours << bar.colour;
    return colours;
}

/// Where the shared window's bars are shown in `image`, as a thumbnail or whole: a point on them, or none.
std::optional<QPoint> chartIn(const QImage& image) {
    for (int y = 0; y < image.height(); y += 4) {
        const QList<Bar> bars = barsAlong(image, y);
        for (qsizetype first = 0; first + kChartBars.size() <= bars.size(); ++first) {
            bool matches = true;
            for (qsizetype bar = 0; bar < kChartBars.size(); ++bar)
                matches = matches && bars[first + bar].colour == kChartBars[bar];
            if (matches) return QPoint(bars[first + 2].end, y);  // between the green and the magenta bar
        }
    }
    return std::nullopt;
}

/// The middle of the widest run of `colour` in `image`, if it is at least `width` pixels wide: the middle of
/// a round button of that diameter.
std::optional<QPoint> circleIn(const QImage& image, QColor colour, int width) {
    std::optional<QPoint> widest;
    int widestRun = width - 1;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x <= image.width(); ++x) {
            if (x < image.width() && isColour(image.pixel(x, y), colour)) {
                ++run;
                continue;
            }
            if (run > widestRun) {
                widestRun = run;
                widest = QPoint(x - run / 2 - 1, y);
            }
            run = 0;
        }
    }
    return widest;
}

/// A point inside the first area of `colour` in `image` that is at least `size` large, or none: a filled
/// button, and not a border of its colour.
std::optional<QPoint> areaIn(const QImage& image, QColor colour, QSize size) {
    QList<int> below(image.width(), 0);  // how many rows of `colour` end at each column
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            below[x] = isColour(image.pixel(x, y), colour) ? below[x] + 1 : 0;
            run = below[x] >= size.height() ? run + 1 : 0;
            if (run == size.width()) return QPoint(x - size.width() / 2, y);
        }
    }
    return std::nullopt;
}

/// A window of the test's own whose content is the colour bars, beside the program's window, where the
/// program's window does not cover it, as long as this object lives.
class ChartWindow {
public:
    explicit ChartWindow(const QRect& beside) {
        static const ATOM kind = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = paint;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"OstrelChart";
            return RegisterClassW(&description);
        }();
        const QPoint at = beside.right() + 40 + kChartSize.width() <= GetSystemMetrics(SM_CXSCREEN)
                              ? QPoint(beside.right() + 40, beside.top())
                              : QPoint(beside.left(), beside.bottom() + 40);
        // No frame: what is captured is the bars alone. It opens without taking the focus from the program,
        // as a window that the user had open beside it.
        _window = CreateWindowExW(0, MAKEINTATOM(kind), reinterpret_cast<const wchar_t*>(kChartTitle.utf16()),
                                  WS_POPUP, at.x(), at.y(), kChartSize.width(), kChartSize.height(), nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(_window, SW_SHOWNOACTIVATE);
        UpdateWindow(_window);
        _area = QRect(at, kChartSize);
    }
    /// Whether the desktop shows the bars where the window is.
    bool isShown() const {
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, _area.x(), _area.y(), _area.width(), _area.height())
                                 .toImage();
        return barsAcross(shown) == kChartBars;
    }
    ~ChartWindow() { DestroyWindow(_window); }
    Q_DISABLE_COPY_MOVE(ChartWindow)

private:
    static LRESULT CALLBACK paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT painting;
        HDC dc = BeginPaint(window, &painting);
        RECT area;
        GetClientRect(window, &area);
        const QList<COLORREF> chart{RGB(235, 235, 235), RGB(235, 235, 16), RGB(16, 235, 235),
                                    RGB(16, 235, 16),   RGB(235, 16, 235), RGB(235, 16, 16),
                                    RGB(16, 16, 235),   RGB(16, 16, 16)};
        for (qsizetype bar = 0; bar < chart.size(); ++bar) {
            const RECT part{LONG(bar * area.right / chart.size()), 0,
                            LONG((bar + 1) * area.right / chart.size()), area.bottom};
            HBRUSH brush = CreateSolidBrush(chart[bar]);
            FillRect(dc, &part, brush);
            DeleteObject(brush);
        }
        EndPaint(window, &painting);
        return 0;
    }

    HWND _window = nullptr;
    QRect _area;
};

/// Where `find` sees something in two screenshots in a row at the same place, once it has stopped sliding and
/// fading in: what a person would click.
std::optional<QPoint> steadily(const std::function<std::optional<QPoint>()>& find) {
    std::optional<QPoint> found;
    const bool steady = checkUntil([&] {
        const std::optional<QPoint> before = std::exchange(found, find());
        return found && found == before;
    });
    return steady ? found : std::nullopt;
}

/// What the picker shows after the click on "Windows" at the end of the chosen "Screens" chip, for a
/// failure's message.
std::string pickerState(const QImage& before, const QImage& after, QColor tint, QPoint screens,
                        QPoint screensEnd) {
    if (after == before) return "the window is drawn as before the click";
    if (!isColour(after.pixel(screens), tint) && !areaIn(after, tint, {30, 6})) return "the picker is gone";
    if (isColour(after.pixel(screens), tint)) return "\"Screens\" is still chosen";
    QStringList rows;
    for (int y = screens.y() + 40; y < after.height(); y += 20) {
        QStringList colours;
        for (const Bar& bar : barsAlong(after, y)) colours << bar.colour;
        if (colours.size() > 1) rows << QString::number(y) + ": " + colours.join(' ');
    }
    return "\"Windows\" is chosen (it begins after column " + std::to_string(screensEnd.x()) +
           "); the bars in it: " + rows.join("; ").toStdString();
}

/// Shares the chart window through the call screen's picker: the share button, the windows, the chart's
/// thumbnail and "Share", each found by its colours; a fatal failure names the step that failed.
void shareTheChart(Program& program) {
    const QImage call = program.screenshot("windows-call");
    const std::optional<QPoint> hangUp = circleIn(call, kDanger, 50);
    ASSERT_TRUE(hangUp) << "no hang-up button";
    // Microphone, camera, screen share, audio output, hang up.
    program.click(*hangUp - QPoint(2 * kCallButtonStep, 0));

    // The chosen kind is tinted in the accent; windows come after screens.
    QColor tint;
    const std::optional<QPoint> screens = steadily([&]() -> std::optional<QPoint> {
        const QImage picker = program.screenshot("windows-picker");
        for (const AppPalette& palette : kPalettes) {
            tint = palette.accentTint();
            const std::optional<QPoint> chosen = areaIn(picker, tint, {30, 6});
            if (chosen && !areaIn(call, tint, {30, 6})) return chosen;
        }
        return std::nullopt;
    });
    ASSERT_TRUE(screens) << "the picker does not open";
    const QImage picker = program.screenshot("windows-picker");
    QPoint windows = *screens;
    while (windows.x() < picker.width() && isColour(picker.pixel(windows), tint)) windows.rx()++;
    program.click(windows + QPoint(8 + 24, 0));

    QImage listed;
    const std::optional<QPoint> thumbnail = steadily([&] {
        listed = program.screenshot("windows-picker-windows");
        return chartIn(listed);
    });
    ASSERT_TRUE(thumbnail) << "the picker lists no window of the chart: "
                           << pickerState(picker, listed, tint, *screens, windows);
    program.click(*thumbnail);
    // "Share" is filled in the accent once a source is chosen.
    const std::optional<QPoint> share = steadily(
        [&] { return areaIn(program.screenshot("windows-picker-chosen"), kAccent, {kButtonWidth, 10}); });
    ASSERT_TRUE(share) << "the chart could not be chosen";
    program.click(*share);
}

qint64 encryptedPackets(const Json& counts, const QString& identity) {
    qint64 sum = 0;
    for (const JsonView track : counts["tracks"].elements()) {
        if (track["identity"].toString() == identity) sum += track["encrypted"].toInt();
    }
    return sum;
}

/// The processes that `parent` started, by the name of their program.
QList<DWORD> childrenOf(DWORD parent, const QString& name) {
    QList<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {.dwSize = sizeof entry};
    for (bool more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parent &&
            QString::fromWCharArray(entry.szExeFile).compare(name, Qt::CaseInsensitive) == 0)
            found << entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

/// The peer in a direct chat with the user, its Matrix client the peer of the other Windows tests, its media
/// ostrel-call-peer; and a profile in which nobody has signed in yet.
class WindowCall : public testing::Test {
protected:
    WindowCall() {
        peerDevice = askPeer("login", Json::object({{"homeserver", other.homeserver.toString()},
                                                    {"user", other.id},
                                                    {"password", other.password}}))["deviceId"]
                         .toString();
        user.join(room);
        user.request("PUT", "v3/user/" + user.id + "/account_data/m.direct",
                     Json::object({{other.id, Json::array({room})}}));
    }
    ~WindowCall() override { QDir(profile).removeRecursively(); }

    QString peerIdentity() const { return livekitIdentity(matrix::UserId(other.id), peerDevice); }

    /// The peer's device joins the call in the room and rings.
    void peerRings() const {
        const matrix::UserId peerUser(other.id);
        const LivekitFocus focus{"https://localhost:" + qEnvironmentVariable("OSTREL_TEST_TOKENS_PORT")};
        const QString membership =
            other.setState(room, QString::fromLatin1(kCallMemberType),
                           buildMembershipContent(std::nullopt, peerDevice, kMembershipExpiryMs, focus,
                                                  matrix::RoomId(room), peerUser, false),
                           membershipStateKey(peerUser, peerDevice, std::nullopt));
        const Json ring =
            buildRingContent(matrix::EventId(membership), QDateTime::currentMSecsSinceEpoch(), false);
        askPeer("send", Json::object({{"room", room}, {"type", kRingType}, {"content", ring}}));
    }

    /// The peer exchanges keys with `device` of the user, as the peer's client does with a new member, and
    /// connects its media.
    void peerConnects(const QString& device) {
        const Json event = askPeer("readToDevice", Json::object({{"type", kCallKeysType}}));
        const auto received = parseKeyContent(event["content"], matrix::RoomId(room),
                                              matrix::UserId(event["sender"].toString()),
                                              event["content"]["member"]["claimed_device_id"].toString());
        ASSERT_TRUE(received) << event.serialize().toStdString();
        ostrelIdentity = received->identity;
        EXPECT_EQ(ostrelIdentity, livekitIdentity(matrix::UserId(user.id), device));
        const Json content = buildKeyContent(peerDevice, 0, peerKey, matrix::RoomId(room),
                                             matrix::UserId(other.id), QDateTime::currentMSecsSinceEpoch());
        askPeer("sendToDevice",
                Json::object(
                    {{"user", user.id}, {"device", device}, {"type", kCallKeysType}, {"content", content}}));
        media.answerTo(media.setKey(peerIdentity(), 0, peerKey), "setKey");
        media.answerTo(media.setKey(received->identity, received->index, received->key), "setKey");
        media.connect(room, peerIdentity());
    }

    /// The user's devices that have published keys. The test's own session has none.
    QStringList devices() const {
        const Json keys =
            user.request("POST", "v3/keys/query", Json().setAt({"device_keys", user.id}, Json::array()));
        QStringList ids;
        for (const auto& [id, _] : keys["device_keys"][user.id].members()) ids.append(id);
        return ids;
    }

    const QString profile = freshProfile();
    const RawUser user = RawUser::create("ada");
    const RawUser other = RawUser::create("ben");
    const QString room = other.createRoom(Json::object(
        {{"invite", Json::array({user.id})},
         {"is_direct", true},
         {"initial_state",
          Json::array({Json::object({{"type", "m.room.encryption"},
                                     {"content", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}})}})})},
         {"power_level_content_override",
          Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
    QString peerDevice;
    QString ostrelIdentity;
    QByteArray peerKey = generateMediaKey();
    CallPeer media;
};

TEST_F(WindowCall, AnswersARingIsHeardAndSeenEncryptedAndOutlivesItsMediaHelper) {
    ASSERT_NO_FATAL_FAILURE(trustTokenService());
    Program program(packageFolder());
    ASSERT_NO_FATAL_FAILURE(signIn(program, user));
    QStringList signedIn;
    ASSERT_TRUE(checkUntil([&] { return !(signedIn = devices()).isEmpty(); }));
    user.announceKeysOf(signedIn.first());
    askPeer("knowDevice", Json::object({{"user", user.id}, {"device", signedIn.first()}}));

    peerRings();
    const std::optional<QPoint> accept =
        steadily([&] { return buttonIn(program.screenshot("windows-ringing"), kSuccess); });
    ASSERT_TRUE(accept) << "no call rings";
    program.click(*accept);
    ASSERT_TRUE(checkUntil([&] { return !buttonIn(program.screenshot("windows-answered"), kSuccess); }))
        << "the click did not answer";
    ASSERT_NO_FATAL_FAILURE(peerConnects(signedIn.first()));

    ASSERT_TRUE(checkUntil([&] {
        const Json from = media.receivedFrom(ostrelIdentity);
        return from["loudFrames"].toInt() > 100 && std::abs(from["hz"].toInt() - kOstrelTone) < 20;
    })) << media.reception().serialize().toStdString();
    // The peer's bars run from right to left.
    EXPECT_TRUE(checkUntil([&] {
        return barsAcross(program.screenshot("windows-call")) ==
               QStringList({"001", "100", "101", "010", "011", "110"});
    })) << "the peer's picture is not shown";

    // Without a camera under Wine, the peer sees Ostrel through a shared window.
    const ChartWindow chart(frameOf(program.window()));
    ASSERT_TRUE(checkUntil([&] { return chart.isShown(); })) << "the chart window does not appear";
    ASSERT_NO_FATAL_FAILURE(shareTheChart(program));
    EXPECT_TRUE(checkUntil([&] {
        const Json seen = media.receivedFrom(ostrelIdentity);
        return seen["width"].toInt() == kChartSize.width() && barsAre(seen["bars"], false);
    })) << media.reception().serialize().toStdString();

    const Json counts = mediaServerCounts();
    EXPECT_EQ(plaintextPackets(counts), 0) << counts.serialize().toStdString();
    EXPECT_GT(encryptedPackets(counts, ostrelIdentity), 0);

    const QList<DWORD> helpers = childrenOf(program.processId(), "ostrel-media.exe");
    ASSERT_EQ(helpers.size(), 1);
    HANDLE helper = OpenProcess(PROCESS_TERMINATE, FALSE, helpers.first());
    ASSERT_TRUE(helper && TerminateProcess(helper, EXIT_FAILURE));
    CloseHandle(helper);
    EXPECT_TRUE(checkUntil([&] { return !media.participants().contains(ostrelIdentity); }));
    EXPECT_TRUE(checkUntil([&] { return barsAcross(program.screenshot("windows-call-ended")).isEmpty(); }))
        << "the call goes on in the window";
    EXPECT_TRUE(program.isRunning());
    EXPECT_EQ(program.close(), 0u);
}

}  // namespace
}  // namespace ostrel::test
