#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ostrel {
namespace {

class QtClipboard final : public Clipboard {
public:
    QString text() const override { return QGuiApplication::clipboard()->text(); }
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    QImage image() const override { return QGuiApplication::clipboard()->image(); }

    QStringList files() const override {
        const QMimeData* content = QGuiApplication::clipboard()->mimeData();
        QStringList paths;
        for (const QUrl& url : content ? content->urls() : QList<QUrl>()) {
            if (url.isLocalFile()) paths.append(url.toLocalFile());
        }
        return paths;
    }
};

}  // namespace

const Provider<Clipboard> clipboardProvider([](ProviderScope&) { return std::make_unique<QtClipboard>(); });

}  // namespace ostrel
