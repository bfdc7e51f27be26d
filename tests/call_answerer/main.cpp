// ostrel-call-answerer HOMESERVER USER PASSWORD: a user who answers calls (see call_answerer.h), until it is
// told to stop by SIGINT, SIGTERM or SIGHUP. ostrel-call-peer must lie beside it.
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "call_answerer.h"

namespace {

int signalled[2];

void onSignal(int) {
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(signalled[1], &byte, 1);
}

// A call left behind would show as running until its membership expires, hours later.
ostrel::Detached stopThenQuit(ostrel::test::CallAnswerer& answerer) {
    try {
        co_await answerer.stop();
    } catch (const ostrel::Error& error) {
        std::fprintf(stderr, "call answerer: %s\n", qPrintable(error.message()));
    }
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: ostrel-call-answerer HOMESERVER USER PASSWORD\n", stderr);
        return 2;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalled) != 0) return 1;
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, onSignal);

    ostrel::test::CallAnswerer answerer(
        {.homeserver = QUrl(arguments[1]),
         .user = arguments[2],
         .password = arguments[3],
         .mediaProgram = application.applicationDirPath() + "/ostrel-call-peer"});
    QObject::connect(&answerer, &ostrel::test::CallAnswerer::failed, [](const QString& reason) {
        std::fprintf(stderr, "call answerer: %s\n", qPrintable(reason));
        QCoreApplication::exit(1);
    });
    QSocketNotifier stopRequest(signalled[0], QSocketNotifier::Read);
    QObject::connect(&stopRequest, &QSocketNotifier::activated, [&] {
        stopRequest.setEnabled(false);
        stopThenQuit(answerer);
    });
    answerer.run();
    return application.exec();
}
