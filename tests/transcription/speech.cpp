/*
 * Makes real speech and hears it again by running external programs, so that tests can send sound
 * through the application and compare the words. The scripted homeserver passes each upload to the
 * recogniser and answers with what it heard. The microphone is a private PulseAudio server whose
 * input is the monitor of its own output, into which espeak-ng's words are played. Programs that
 * fail or do not finish in time surface as exceptions.
 */
#include "transcription/speech.h"

#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "support/await.h"
#include "support/homeserver.h"

namespace ostrel::test {

namespace {

// Both the acoustic model and the dictionary are looked up below this folder, so they must be
// installed there.
constexpr char kModel[] = "/usr/share/pocketsphinx/model/en-us";

// Blocks until the program ends, without running the event loop. Standard output is returned only
// after exit code 0; otherwise the exception carries what the program wrote to standard error.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // A program that reads its standard input to the end, as ffmpeg does here, would otherwise
    // wait for more until the time is up.
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        throw std::runtime_error(
            (program + ": " + QString::fromUtf8(process.readAllStandardError())).toStdString());
    return process.readAllStandardOutput();
}

}  // namespace

QByteArray spoken(const QString& words) {
    const QByteArray wave = run("espeak-ng", {"-v", "en-us", "-s", "140", "--stdout", words});
    // Output to a pipe has no file name to tell the container from, so the format is named.
    return run("ffmpeg", {"-v", "error", "-i", "-", "-c:a", "libopus", "-b:a", "24k", "-f", "ogg", "-"},
               wave);
}

QString recognised(const QByteArray& audio, const QStringList& grammar) {
    QTemporaryDir folder;
    const QString sound = folder.filePath("sound.wav");
    const QString rules = folder.filePath("sentences.gram");
    // Whatever the container was, the recogniser gets 16 kHz mono.
    run("ffmpeg", {"-v", "error", "-i", "-", "-ar", "16000", "-ac", "1", "-f", "wav", sound}, audio);
    QFile file(rules);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the grammar");
    // The sentences become alternatives, such as "hello | see you on friday", so the engine picks
    // among them. They are written as they are and must not contain JSGF's own signs.
    file.write("#JSGF V1.0;\ngrammar sentences;\npublic <sentence> = " + grammar.join(" | ").toUtf8() +
               ";\n");
    // Closing flushes the grammar to disk before another process reads it.
    file.close();
    const QString model = QString::fromLatin1(kModel);
    const QByteArray heard = run("pocketsphinx_continuous",
                                 {"-infile", sound, "-hmm", model + "/en-us", "-dict",
                                  model + "/cmudict-en-us.dict", "-jsgf", rules, "-logfn", "/dev/null"});
    return QString::fromUtf8(heard).simplified();
}

SpeakingMicrophone::SpeakingMicrophone() {
    const QString socket = _folder.filePath("socket");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps the server's state and runtime files inside the temporary folder, away from the user's
    // own PulseAudio.
    for (const QString& name : QStringList{"HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        environment.insert(name, _folder.path());
    _server.setProcessEnvironment(environment);
    _server.start("pulseaudio", {"-n", "--exit-idle-time=60", "--disable-shm", "--realtime=no",
                                 "--load=module-null-sink sink_name=room rate=48000 norewinds=1",
                                 "--load=module-remap-source master=room.monitor source_name=microphone",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    // The variable is set only once the socket exists, so that nobody is pointed to a server that
    // is not there yet.
    if (!eventually([&] { return QFile::exists(socket); }))
        throw std::runtime_error("PulseAudio did not start");
    qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
}

SpeakingMicrophone::~SpeakingMicrophone() {
    qunsetenv("PULSE_SERVER");
    // The server must have ended before its folder is removed with the members.
    _server.kill();
    _server.waitForFinished();
}

// The event loop goes on meanwhile, so that the recording takes in what is played.
void SpeakingMicrophone::say(const QString& words) {
    const QString wave = _folder.filePath("words.wav");
    run("espeak-ng", {"-v", "en-us", "-s", "140", "-w", wave, words});
    QProcess player;
    player.start("paplay", {"--device=room", wave});
    if (!eventually([&] { return player.state() == QProcess::NotRunning; }, 30s) || player.exitCode() != 0)
        throw std::runtime_error("paplay: " + player.readAllStandardError().toStdString());
}

TranscribingHomeserver::TranscribingHomeserver(QStringList sentences)
    : ScriptedServer({.upstream = sharedHomeserver()}), grammar(std::move(sentences)) {
    answerStatus(
        Answer::json(Json::object({{"engine", "pocketsphinx"}, {"laeuft_seit_s", 0}, {"bereit", true}})));
    // Each answer takes a moment, so that uploads that overlap would show.
    on("POST", "^/_ostrel/v1/transcribe$", [this](Exchange& exchange) {
        // The recogniser blocks this thread, so an overlapping upload could only be noticed during
        // the 150 ms afterwards, when the event loop runs and the count is still raised.
        mostAtOnce = std::max(mostAtOnce, ++_inFlight);
        const Answer answer =
            Answer::json(Json::object({{"text", recognised(exchange.request.body, grammar)}}));
        // The client may hang up meanwhile and take the exchange with it; the count goes down all
        // the same.
        QTimer::singleShot(150, this, [this, answer, exchange = QPointer(&exchange)] {
            --_inFlight;
            if (exchange) exchange->answer(answer);
        });
    });
}

void TranscribingHomeserver::answerStatus(Answer answer) {
    on("GET", "^/_ostrel/v1/transcribe/status$", script::answer(std::move(answer)));
}

QByteArray formField(const ServedRequest& request, const QByteArray& name) {
    // The 9 is the length of "boundary=". Quotes are taken off, so boundary="abc" is searched for
    // as --abc.
    const QByteArray type = request.headers.value("content-type");
    const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9).replace("\"", "");
    qsizetype at = 0;
    while ((at = request.body.indexOf(boundary, at)) >= 0) {
        at += boundary.size();
        const qsizetype headEnd = request.body.indexOf("\r\n\r\n", at);
        // No blank line follows the closing boundary, so the search ends there and a missing field
        // yields an empty array.
        if (headEnd < 0) break;
        const QByteArray head = request.body.mid(at, headEnd - at);
        const qsizetype next = request.body.indexOf("\r\n" + boundary, headEnd);
        // Skips the four bytes of the blank line and stops before the line break that belongs to
        // the next boundary, so line breaks within the value are kept.
        if (head.contains("name=\"" + name + "\"")) return request.body.mid(headEnd + 4, next - headEnd - 4);
    }
    return {};
}

}  // namespace ostrel::test
