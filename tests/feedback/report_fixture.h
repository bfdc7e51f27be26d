#pragma once

#include <QImage>

#include "features/feedback/feedback_einstellungen.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {

/// The application signed in on the operator's homeserver, behind a proxy that also plays the report
/// endpoint. The endpoint remembers fingerprints, as the real one does, to answer duplicates.
class ReportFixture : public ::testing::Test {
protected:
    static constexpr QLatin1StringView kEndpoint{"/_ostrel/v1/fehlermeldung"};

    explicit ReportFixture(TestApp::Preparation prepare = {});

    /// 202 with an id, or as a duplicate for a fingerprint seen before.
    void acceptReports();
    /// The bodies posted to the endpoint, oldest first.
    QList<Json> reports() const;
    /// Opens the sheet with the shortcut, over the room list, and waits until its report is built.
    void openSheet();

    /// Where reports go; tests may change it before `app.start()`.
    FeedbackEinstellungen settings;
    ScriptedServer proxy;
    const RawUser recipient;
    SignedInApp app;

private:
    QSet<QString> _fingerprints;
};

/// How much two pictures differ, from 0 to 255.
double meanDifference(const QImage& left, const QImage& right);

}  // namespace ostrel::test
