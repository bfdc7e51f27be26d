#pragma once

#include <QProcess>

namespace ostrel::test {

/// Starts one of the repository's scripts so that it dies with the test, even if that crashes.
inline void startScript(QProcess& process, const QString& script, const QStringList& arguments) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("setpriv",
                  QStringList{"--pdeathsig", "KILL", OSTREL_SOURCE_DIR "/scripts/" + script} + arguments);
}

}  // namespace ostrel::test
