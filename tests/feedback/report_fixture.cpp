#include "feedback/report_fixture.h"

#include "features/feedback/feedback_strings.h"

namespace ostrel::test {

ReportFixture::ReportFixture(TestApp::Preparation prepare)
    : settings{.betreiberHost = "localhost"},
      proxy({.upstream = sharedHomeserver()}),
      recipient(RawUser::create("team")),
      app({.via = proxy.url(), .prepare = [this, prepare = std::move(prepare)](ProviderScope& scope) {
               scope.override(feedbackEinstellungenProvider,
                              std::make_shared<FeedbackEinstellungen>(settings));
               if (prepare) prepare(scope);
           }}) {
    settings.empfaenger = recipient.id;
}

void ReportFixture::acceptReports() {
    proxy.on("POST", kEndpoint, [this](Exchange& exchange) {
        const QString fingerprint = exchange.request.json()["fingerabdruck"].toString();
        const bool seen = !fingerprint.isEmpty() && _fingerprints.contains(fingerprint);
        _fingerprints.insert(fingerprint);
        exchange.answer(Answer::json(
            seen ? Json::object({{"id", nullptr}, {"doppelt", true}}) : Json::object({{"id", "abc"}}), 202));
    });
}

QList<Json> ReportFixture::reports() const {
    QList<Json> bodies;
    for (const ServedRequest& request : proxy.requests("POST", kEndpoint)) bodies.append(request.json());
    return bodies;
}

void ReportFixture::openSheet() {
    app->press(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    app->waitFor(FeedbackStrings().whatGetsSent());
}

double meanDifference(const QImage& left, const QImage& right) {
    const QImage a = left.convertToFormat(QImage::Format_RGB32);
    const QImage b = right.convertToFormat(QImage::Format_RGB32).scaled(a.size());
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(qRed(rowA[x]) - qRed(rowB[x])) + std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) +
                   std::abs(qBlue(rowA[x]) - qBlue(rowB[x]));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

}  // namespace ostrel::test
