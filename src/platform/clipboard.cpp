#include "platform/clipboard.h"

#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ostrel {
namespace {

class QtClipboard final : public Clipboard {
public:
    QString text() const override { return QGuiApplication::clipboard()->text(); }
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }

    void setSecretText(const QString& text) override {
        auto content = std::make_unique<QMimeData>();
        content->setText(text);
        // Each system reads its own marks and passes over the others': the clipboard managers of Linux
        // desktops this one, Windows its history, its cloud clipboard and the programs that watch it these.
        content->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
        const QByteArray no(4, '\0');  // a DWORD of 0
        for (const char* format : {"ExcludeClipboardContentFromMonitorProcessing",
                                   "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"}) {
            content->setData(
                QStringLiteral(R"(application/x-qt-windows-mime;value="%1")").arg(QLatin1StringView(format)),
                no);
        }
        QGuiApplication::clipboard()->setMimeData(content.release());
    }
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
