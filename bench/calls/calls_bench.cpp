// A call against the bare call peer (tests/call_peer) in the same run: how soon the peer hears Ostrel after
// "start", how late it hears a click, and what a call of 9 and of 12 participants costs Ostrel against what
// it costs the peer; and the call screen's grid with nine videos. Calls need a network of their own, so the
// program moves itself into one first.
#include <unistd.h>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <tuple>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "base/digest.h"
#include "calls/grid_bench.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_backend.h"
#include "features/call/controller/call_controller.h"
#include "features/call/keys/call_key_manager.h"
#include "features/call/keys/call_keys.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "matrix/rooms/room.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "support/crypto_device.h"
#include "support/peer.h"
#include "support/report.h"
#include "support/sound_server.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

using namespace call;
using test::await;

constexpr int kOstrelTone = 440;
constexpr int kClickEveryMs = 500;

void wait(Duration duration) {
    SystemClock clock;
    await(clock.sleep(duration));
}

QString peerProgram() {
    return QCoreApplication::applicationDirPath() + "/ostrel-call-peer";
}

QString identityOf(const test::RawUser& user) {
    return user.id + u':' + user.deviceId;
}

/// From "start" to the first frame of Ostrel's tone that the peer decrypts, with a real peer on the Matrix
/// side that takes Ostrel's key over Olm.
double startToFirstAudioMs(test::CallRig& rig) {
    test::CryptoDevice alice{test::RawUser::create("alice", rig.homeserver())};
    alice.proxy.on("GET", "^/.well-known/matrix/client$",
                   [](test::Exchange& exchange) { exchange.forward(); });
    test::RawUser bob = test::RawUser::create("bob", rig.homeserver());
    const QString room = alice.user.createRoom(Json::object(
        {{"invite", Json::array({bob.id})},
         {"initial_state",
          Json::array({Json::object({{"type", "m.room.encryption"},
                                     {"content", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}})}})})},
         {"power_level_content_override",
          Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
    test::Peer peer(bob);
    peer.join(room);
    HelperCallMedia peerMedia({.program = peerProgram()});
    const auto bobId = matrix::UserId(bob.id);
    const LivekitFocus focus{rig.focus().toString()};
    bob.setState(room, QString::fromLatin1(kCallMemberType),
                 buildMembershipContent(std::nullopt, peer.deviceId(), kMembershipExpiryMs, focus,
                                        matrix::RoomId(room), bobId, true),
                 membershipStateKey(bobId, peer.deviceId(), std::nullopt));
    test::RawUser asPeer = bob;
    asPeer.deviceId = peer.deviceId();
    const Json credentials = rig.credentials(asPeer, room);
    const QByteArray peerKey = generateMediaKey();
    const QString peerIdentity = bob.id + u':' + peer.deviceId();
    peerMedia.setParticipantKey(peerIdentity, peerKey, 0);
    await(peerMedia.connect(true, {}, credentials["jwt"].toString(), QUrl(credentials["url"].toString())));

    SystemClock clock;
    QTemporaryDir folder;
    const auto store = PreferenceStore::open(folder.filePath("preferences.json"));
    CallPrefsController prefs{*store};
    FocusDirectory directory{clock};
    MatrixCallBackend backend{[&alice](const QString&) { return &alice.client(); },
                              [] {
                                  return std::make_unique<HelperCallMedia>(HelperCallMedia::Options{
                                      .arguments = {"--test-tone", QString::number(kOstrelTone)}});
                              },
                              directory, clock};
    CallController controller{backend, prefs, clock};
    matrix::Room& callRoom = alice.room(room);
    if (!test::eventually([&] { return callRoom.membership() == matrix::Membership::join; }))
        throw Error("Ostrel did not join the room");
    const QString ostrelIdentity = alice.user.id + u':' + alice.client().deviceId();

    QElapsedTimer elapsed;
    elapsed.start();
    await(controller.start(callRoomOf(callRoom, alice.client().name()), false));
    if (controller.state().phase != CallPhase::connected) throw Error("The call did not connect");
    // As the peer's client does: it installs the key that arrives.
    const Json event = peer.call("readToDevice", Json::object({{"type", kCallKeysType}}));
    const auto received =
        parseKeyContent(event["content"], matrix::RoomId(room), matrix::UserId(event["sender"].toString()),
                        event["content"]["member"]["claimed_device_id"].toString());
    if (!received) throw Error("The peer got no key");
    peerMedia.setParticipantKey(received->identity, received->key, received->index);
    if (!test::eventually(
            [&] { return await(peerMedia.reception())[ostrelIdentity]["loudFrames"].toInt() > 0; }, 20s))
        throw Error("The peer never heard Ostrel");
    const double ms = double(elapsed.elapsed());
    controller.hangUp();
    await(controller.leaveForExit());
    return ms;
}

/// Participants of one media room, everyone holding everyone's key.
class MediaRoom {
public:
    explicit MediaRoom(test::CallRig& rig) : _rig(rig) {}

    HelperCallMedia& add(HelperCallMedia::Options options) {
        auto user = test::RawUser::create("member" + QString::number(_users.size()), _rig.homeserver());
        if (_room.isEmpty()) _room = user.createRoom();
        _users.push_back(user);
        _keys.push_back(secureRandomBytes(16));
        auto& media = *_media.emplace_back(std::make_unique<HelperCallMedia>(std::move(options)));
        QObject::connect(&media, &HelperCallMedia::connectionChanged, &media,
                         [this, index = _media.size() - 1](MediaConnection connection) {
                             if (connection != MediaConnection::connected)
                                 std::cout << "participant " << index << " lost its connection\n";
                             _interruptions += connection != MediaConnection::connected;
                         });
        for (std::size_t i = 0; i < _media.size(); ++i) {
            for (std::size_t j = 0; j < _media.size(); ++j) {
                if (i + 1 == _media.size() || j + 1 == _media.size())
                    _media[i]->setParticipantKey(identityOf(_users[j]), _keys[j], 0);
            }
        }
        const Json credentials = _rig.credentials(user, _room);
        await(media.connect(true, {.cameraOn = true}, credentials["jwt"].toString(),
                            QUrl(credentials["url"].toString())));
        return media;
    }

    /// The last `count` participants leave the call.
    void removeLast(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            _media.pop_back();
            _users.pop_back();
            _keys.pop_back();
        }
    }

    HelperCallMedia& at(std::size_t index) { return *_media.at(index); }
    QString identity(std::size_t index) const { return identityOf(_users.at(index)); }
    std::size_t size() const { return _media.size(); }
    const QString& room() const { return _room; }
    /// How often a participant lost its connection to the media server; a sample meanwhile would be void.
    int interruptions() const { return _interruptions; }

private:
    int _interruptions = 0;
    test::CallRig& _rig;
    QString _room;
    std::vector<test::RawUser> _users;
    std::vector<QByteArray> _keys;
    std::vector<std::unique_ptr<HelperCallMedia>> _media;
};

/// How late the peer hears each burst of Ostrel's clicking tone: the bursts begin at multiples of 500 ms of
/// the clock that both share, so the time of hearing says the delay.
std::vector<double> clickDelaysMs(test::CallRig& rig) {
    MediaRoom room(rig);
    room.add({.arguments = {"--test-clicks", QString::number(kClickEveryMs)}});
    room.add({.program = peerProgram()});
    wait(6s);
    std::vector<double> delays;
    const Json all = await(room.at(1).reception());
    for (const auto& [identity, seen] : all.view().members()) {
        for (const JsonView onset : seen["onsets"].elements())
            delays.push_back(double(onset.toInt() % kClickEveryMs));
    }
    return delays;
}

struct Load {
    double ostrelCpu = 0;  ///< Share of one core.
    double appCpu = 0;     ///< Of that, the side in this process.
    double ostrelMb = 0;
    double peerCpu = 0;
    double peerMb = 0;
    double pictures = 0;     ///< How many pictures a second Ostrel's helper received from everyone.
    double machineLoad = 0;  ///< The machine's load average over the last minute, at the end.
};

/// The first 9 of the call; those that join later come and go in the samples.
constexpr std::size_t kLargeCall = 9;
/// Long enough that the machine's other work, which comes and goes in bursts of seconds, evens out.
constexpr auto kLoadSample = 10s;
/// From the first time that 12 are in the call to the first sample: the library's memory grows for a while
/// after each join.
constexpr auto kSettle = 10s;
/// After three more join or leave, for the processor alone: connecting and the first pictures cost more for a
/// few seconds.
constexpr auto kResettle = 6s;
/// How often the call goes from 9 to 12 and back.
constexpr int kCycles = 7;

double processorMs(qint64 processId) {
    return processorSeconds(processId) * 1000;
}

double machineLoad() {
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : 0;
}

int picturesReceived(HelperCallMedia& media) {
    int pictures = 0;
    const Json all = await(media.reception());
    for (const auto& [identity, seen] : all.view().members()) pictures += int(seen["videoFrames"].toInt());
    return pictures;
}

/// Over one sample, from each process's own processor time: Ostrel's helper and its side in this process,
/// against the median of the peers that were in the call of 9 (those that joined later have not settled).
/// This process also drives the peers, whose side costs it little: they only report who is in the call.
Load sampleLoad(MediaRoom& room, double ownIdleCpu) {
    const qint64 self = QCoreApplication::applicationPid();
    const int picturesBefore = picturesReceived(room.at(0));
    std::vector<double> before;
    for (std::size_t i = 0; i < room.size(); ++i) before.push_back(processorMs(room.at(i).processId()));
    const double selfBefore = processorMs(self);
    QElapsedTimer elapsed;
    elapsed.start();
    wait(kLoadSample);
    const double wallMs = double(elapsed.elapsed());
    std::vector<double> peerCpu, peerMb;
    for (std::size_t i = 1; i < std::min(room.size(), kLargeCall); ++i) {
        peerCpu.push_back((processorMs(room.at(i).processId()) - before[i]) / wallMs);
        peerMb.push_back(residentMegabytes(room.at(i).processId()));
    }
    const double ostrelCpu = (processorMs(room.at(0).processId()) - before[0]) / wallMs;
    const double appCpu = std::max(0.0, (processorMs(self) - selfBefore) / wallMs - ownIdleCpu);
    return {.ostrelCpu = ostrelCpu + appCpu,
            .appCpu = appCpu,
            .ostrelMb = residentMegabytes(room.at(0).processId()),
            .peerCpu = percentile(peerCpu, 0.5),
            .peerMb = percentile(peerMb, 0.5),
            .pictures = (picturesReceived(room.at(0)) - picturesBefore) * 1000 / wallMs,
            .machineLoad = machineLoad()};
}

/// Connections to the media server were lost.
class Interrupted : public Error {
    using Error::Error;
};

/// What each participant beyond 9 costs, in % of a core and in MB.
struct Growth {
    double ostrelCpu = 0;
    double peerCpu = 0;
    /// Ostrel's own work: what it costs beyond the bare peer, on the same media library, in the same samples.
    double beyondPeerCpu = 0;
    double ostrelMb = 0;
    double peerMb = 0;
    int cycles = 0;  ///< Those in which nobody lost the connection.
};

/// Three more participants join and leave again, several times, three new ones each time; each sample with
/// them is set against the two around it without them, so that the machine's other work, which comes and
/// goes, falls on both alike. The median of those differences is the figure.
Growth measureGrowth(MediaRoom& room, double ownIdleCpu, const Load& nine) {
    constexpr int kMore = 3;
    std::vector<Load> without{nine}, with;
    // Whether nobody lost the connection from the start of each cycle to the end of its sample without them.
    std::vector<bool> steady;
    int interruptions = room.interruptions();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (int peer = 0; peer < kMore; ++peer) room.add({.program = peerProgram()});
        wait(cycle == 0 ? kSettle : kResettle);
        with.push_back(sampleLoad(room, ownIdleCpu));
        room.removeLast(kMore);
        wait(kResettle);
        without.push_back(sampleLoad(room, ownIdleCpu));
        steady.push_back(std::exchange(interruptions, room.interruptions()) == room.interruptions());
    }
    std::vector<double> ostrel, peer, beyondPeer;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // A participant that lost its connection works harder for a while once back: such a cycle says
        // nothing.
        if (!steady[cycle] || (cycle > 0 && !steady[cycle - 1])) continue;
        const auto each = [&](double Load::* figure) {
            const double around = (without[cycle].*figure + without[cycle + 1].*figure) / 2;
            return (with[cycle].*figure - around) / kMore;
        };
        ostrel.push_back(each(&Load::ostrelCpu) * 100);
        peer.push_back(each(&Load::peerCpu) * 100);
        beyondPeer.push_back(ostrel.back() - peer.back());
        const auto [in, before, after] = std::tuple{with[cycle], without[cycle], without[cycle + 1]};
        std::cout << std::fixed << std::setprecision(2) << "       (cycle " << cycle + 1 << ": Ostrel "
                  << in.ostrelCpu * 100 << " % of a core with them, " << before.ostrelCpu * 100 << " and "
                  << after.ostrelCpu * 100 << " without (this process " << in.appCpu * 100 << ", "
                  << before.appCpu * 100 << " and " << after.appCpu * 100 << "), " << ostrel.back()
                  << " for each; the bare peer " << in.peerCpu * 100 << ", " << before.peerCpu * 100
                  << " and " << after.peerCpu * 100 << ", " << peer.back() << " for each; pictures a second "
                  << std::setprecision(0) << in.pictures << ", " << before.pictures << " and "
                  << after.pictures << "; load " << std::setprecision(1) << in.machineLoad << ")\n";
    }
    if (ostrel.size() < 2)
        throw Interrupted("Participants lost their connection to the media server too often");
    // Memory is not given back at once when someone leaves: the first join is what counts.
    return {.ostrelCpu = percentile(ostrel, 0.5),
            .peerCpu = percentile(peer, 0.5),
            .beyondPeerCpu = percentile(beyondPeer, 0.5),
            .ostrelMb = (with[0].ostrelMb - nine.ostrelMb) / kMore,
            .peerMb = (with[0].peerMb - nine.peerMb) / kMore,
            .cycles = int(ostrel.size())};
}

/// As the call screen's tiles do: each new picture is read, and the newest of each video kept.
class Views {
public:
    explicit Views(HelperCallMedia& media) {
        QObject::connect(&media, &HelperCallMedia::videoFrameChanged, &media,
                         [this, &media](const QString& identity, VideoKind kind) {
                             _shown[{identity, kind}] = media.videoFrame(identity, kind);
                         });
    }

private:
    std::map<std::pair<QString, VideoKind>, QImage> _shown;
};

/// A call of 9, then of 12, at 320x180 with everyone's camera on.
void measureLargeCall(Report& report, test::CallRig& rig, double ownIdleCpu) {
    MediaRoom room(rig);
    const Views views(room.add({.arguments = {"--test-tone", QString::number(kOstrelTone)}}));
    for (std::size_t peer = 1; peer < kLargeCall; ++peer) room.add({.program = peerProgram()});
    wait(kSettle);
    const Load nine = sampleLoad(room, ownIdleCpu);
    if (room.interruptions()) throw Interrupted("A participant lost its connection to the media server");
    const Growth each = measureGrowth(room, ownIdleCpu, nine);
    report.atMostTimes("9 at 320x180: Ostrel's processor over idle, against the bare peer's",
                       nine.ostrelCpu * 100, 1.2, nine.peerCpu * 100, "% of a core");
    report.atMostTimes("9 at 320x180: Ostrel's memory over idle, against the bare peer's", nine.ostrelMb, 1.5,
                       nine.peerMb, "MB");
    // The library's own work for one more participant is what the bare peer costs too; what is Ostrel's is
    // the rest.
    report.atMost(
        "Each participant beyond 9: Ostrel's processor beyond the bare peer's in the same samples, "
        "median of " +
            std::to_string(each.cycles),
        each.beyondPeerCpu, 0.5, "% of a core");
    report.atMost("Each participant beyond 9: Ostrel's memory", each.ostrelMb, 3, "MB");
    std::cout << std::setprecision(2) << "       (each participant beyond 9: the bare peer's processor "
              << each.peerCpu << " % of a core and " << each.peerMb << " MB; Ostrel's processor "
              << each.ostrelCpu << " %)\n";

    // With the call screen hidden no video is shown, and none received. The three have left by now.
    const int interruptions = room.interruptions();
    const Load shown = sampleLoad(room, ownIdleCpu);
    room.at(0).showVideos({});
    wait(kResettle);
    const Load hidden = sampleLoad(room, ownIdleCpu);
    if (room.interruptions() != interruptions) return;
    std::cout << "       (9 speaking with the call screen hidden: Ostrel's processor "
              << hidden.ostrelCpu * 100 << " % of a core, against " << shown.ostrelCpu * 100
              << " % with everyone's video shown)\n";
}

void measure(Report& report) {
    test::CallRig rig;

    std::vector<double> starts;
    for (int run = 0; run < 3; ++run) starts.push_back(startToFirstAudioMs(rig));
    const double ownWait = double(std::chrono::milliseconds(CallKeyManager::kUseNewKeyAfter).count());
    report.atMost("From \"start\" to the peer's first decrypted audio, median of 3", percentile(starts, 0.5),
                  1500 + ownWait, "ms");

    const auto delays = clickDelaysMs(rig);
    if (delays.size() < 5) throw Error("The peer heard too few clicks");
    report.atMost(
        "A click of the tone heard by the peer, 90th percentile of " + std::to_string(delays.size()),
        percentile(delays, 0.9), 150, "ms");

    // This process idle, before the large call.
    const qint64 self = QCoreApplication::applicationPid();
    const double idleBefore = processorMs(self);
    QElapsedTimer idle;
    idle.start();
    wait(5s);
    const double ownIdleCpu = (processorMs(self) - idleBefore) / double(idle.elapsed());

    // Ostrel plays everyone it hears, as on a user's machine; the bare peer plays nothing.
    test::SoundServer sound(kOstrelTone);
    // On a busy machine the media server here now and then loses a participant; a call in which that happens
    // too often is made once more.
    constexpr int kAttempts = 2;
    for (int attempt = 1;; ++attempt) {
        try {
            return measureLargeCall(report, rig, ownIdleCpu);
        } catch (const Interrupted& interrupted) {
            if (attempt == kAttempts) throw;
            std::cout << "       (" << interrupted.what() << "; once more)\n";
        }
    }
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    if (!std::getenv("OSTREL_PRIVATE_NETWORK")) {
        setenv("OSTREL_PRIVATE_NETWORK", "1", 1);
        std::vector<char*> arguments{
            const_cast<char*>(OSTREL_SOURCE_DIR "/tests/support/in_private_network")};
        for (int i = 0; i < argc; ++i) arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        std::perror("in_private_network");
        return 1;
    }
    qputenv("QSG_RENDER_LOOP", "basic");
    const ostrel::test::TestDisplay display(argc, argv);
    ostrel::bench::Report report;
    try {
        ostrel::bench::measure(report);
        ostrel::bench::measureGrid(report);
    } catch (const std::exception& error) {
        std::cerr << "The calls benchmark failed: " << error.what() << '\n';
        return 1;
    }
    return report.exitCode();
}
