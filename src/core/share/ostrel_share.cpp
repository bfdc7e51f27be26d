/*
 * Offers files to the system's share facility and, if that throws, copies their text to the
 * clipboard instead. A share that merely returns false counts as dismissed and does not lead to
 * the clipboard.
 */
#include "core/share/ostrel_share.h"

#include "base/files.h"
#include "base/worker.h"
#include "core/overlays/overlays.h"
#include "platform/clipboard.h"
#include "platform/share_facility.h"

namespace ostrel {

const Provider<OstrelShare> ostrelShareProvider([](ProviderScope& scope) {
    return std::make_unique<OstrelShare>(scope.get(shareFacilityProvider), scope.get(clipboardProvider),
                                         scope.get(overlaysProvider));
});

// The parameters are taken by value because the coroutine still needs them after it has been
// suspended. The object itself must outlive the task, as its members are used after an await.
Task<ShareOutcome> OstrelShare::shareFiles(QPointer<QObject> screen, QStringList paths,
                                           QString fallbackMessage, QString title) {
    try {
        const bool shared = co_await _facility.share({paths, "Ostrel-Feedback", title});
        co_return shared ? ShareOutcome::success : ShareOutcome::dismissed;
    } catch (const std::exception&) {
        // Refused: the clipboard takes over.
    }
    // Stands after the handler, since C++ allows no co_await inside a catch block.
    const QString text = co_await runInBackground([paths] {
        QStringList contents;
        for (const QString& path : paths) {
            // A picture has no place on the clipboard as text.
            const QByteArray bytes = readFile(path);
            if (QUtf8StringView(bytes).isValidUtf8()) contents.append(QString::fromUtf8(bytes));
        }
        return contents.join(u'\n');
    });
    // The screen may have gone during either wait. The clipboard is then left alone, though the
    // outcome is still fellBack.
    if (screen) {
        _clipboard.setText(text);
        _overlays.showInfoSnack(fallbackMessage);
    }
    co_return ShareOutcome::fellBack;
}

}  // namespace ostrel
