#include <windows.h>

#include <gtest/gtest.h>
// These need the definitions above.
#include <tlhelp32.h>
#include <wincrypt.h>

#include <QDateTime>
#include <QDir>

#include "base/digest.h"
#include "base/files.h"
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

/// The middle of the first row of at least a button's width in `colour`, in the image's pixels, or none.
std::optional<QPoint> buttonIn(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = image.pixel(x, y) == colour.rgb() ? run + 1 : 0;
            if (run == kButtonWidth) return QPoint(x - kButtonWidth / 2, y + kButtonWidth / 2);
        }
    }
    return std::nullopt;
}

/// The colours of the colour bars met along the middle row of `image` from left to right, each as its red,
/// green and blue being full or none ("100" for red); white, black and what is neither are left out.
QStringList barsAcross(const QImage& image) {
    constexpr int kNarrowest = 20;
    QStringList bars;
    QString colour;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, image.height() / 2);
        QString name;
        for (const int channel : {pixel.red(), pixel.green(), pixel.blue()})
            name += channel > 180 ? u'1' : channel < 70 ? u'0' : u'?';
        run = name == colour ? run + 1 : 1;
        colour = name;
        if (run == kNarrowest && !name.contains(u'?') && name != "111" && name != "000") bars << name;
    }
    return bars;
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

TEST_F(WindowCall, AnswersARingIsHeardEncryptedAndOutlivesItsMediaHelper) {
    ASSERT_NO_FATAL_FAILURE(trustTokenService());
    Program program(packageFolder());
    ASSERT_NO_FATAL_FAILURE(signIn(program, user));
    QStringList signedIn;
    ASSERT_TRUE(checkUntil([&] { return !(signedIn = devices()).isEmpty(); }));
    askPeer("knowDevice", Json::object({{"user", user.id}, {"device", signedIn.first()}}));

    peerRings();
    // The panel slides in: the button is clicked once it stays where it was.
    std::optional<QPoint> accept;
    ASSERT_TRUE(checkUntil([&] {
        const std::optional<QPoint> before =
            std::exchange(accept, buttonIn(program.screenshot("windows-ringing"), kSuccess));
        return accept && accept == before;
    })) << "no call rings";
    program.click(*accept);
    ASSERT_TRUE(checkUntil([&] { return !buttonIn(program.screenshot("windows-answered"), kSuccess); }))
        << "the click did not answer";
    ASSERT_NO_FATAL_FAILURE(peerConnects(signedIn.first()));

    ASSERT_TRUE(checkUntil([&] {
        const Json from = media.receivedFrom(ostrelIdentity);
        return from["loudFrames"].toInt() > 100 && std::abs(from["hz"].toInt() - kOstrelTone) < 20;
    })) << media.command("reception").serialize().toStdString();
    // The peer's bars run from right to left.
    EXPECT_TRUE(checkUntil([&] {
        return barsAcross(program.screenshot("windows-call")) ==
               QStringList({"001", "100", "101", "010", "011", "110"});
    })) << "the peer's picture is not shown";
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
