#pragma once

#include <functional>

#include <QPointer>

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"
#include "matrix/forward.h"

namespace ostrel {

class AttachmentFiles;
class AvatarHistory;
class Overlays;

/// The file name under which a picture of `name` is saved, for the type that the server gave it.
QString avatarFileName(const QString& name, const QString& contentType);

/// One tile of the picture history: the current picture, or one used before.
struct AvatarTile {
    Q_GADGET
    QML_VALUE_TYPE(avatarTile)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QUrl source MEMBER source CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString url;  ///< The mxc address; empty for a current picture that is only the initials.
    QUrl source;
    QString label;
    bool operator==(const AvatarTile&) const = default;
};

/// A room's or person's picture over the whole window, to zoom and to save, with the pictures they used
/// before.
class AvatarViewerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString name MEMBER _name CONSTANT)
    Q_PROPERTY(QString seed MEMBER _seed CONSTANT)
    Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QUrl picture READ picture NOTIFY shownChanged)
    Q_PROPERTY(QUrl placeholder READ placeholder NOTIFY shownChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY historyChanged)
    Q_PROPERTY(bool noEarlierPictures READ noEarlierPictures NOTIFY historyChanged)
    Q_PROPERTY(QList<ostrel::AvatarTile> tiles READ tiles NOTIFY historyChanged)

public:
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        AttachmentFiles& files;
        std::shared_ptr<AvatarHistory> history;
    };
    struct Subject {
        QString name;
        QUrl avatarUrl;
        QString seed;
        /// In the window's language; the app bar shows the name without one.
        std::function<QString(Strings)> title;
    };

    AvatarViewerController(Services services, Subject subject);

    QString title() const { return _title ? _title(Strings::current()) : _name; }
    QString shown() const { return _shown.toString(); }
    /// The original picture; empty while none is shown.
    QUrl picture() const;
    QUrl placeholder() const;
    bool saving() const { return _saving; }
    bool historyLoading() const;
    /// Once the history is collected and holds no picture but the current one.
    bool noEarlierPictures() const { return !historyLoading() && !_hasEarlier; }
    QList<AvatarTile> tiles() const { return _tiles; }

    Q_INVOKABLE void show(const QString& url);
    Q_INVOKABLE Detached save();

signals:
    void titleChanged();
    void shownChanged();
    void savingChanged();
    void historyChanged();

private:
    void showHistory();
    Task<QString> saveShown(QUrl url);

    Services _services;
    QString _name;
    QUrl _current;
    QString _seed;
    std::function<QString(Strings)> _title;
    QUrl _shown;
    bool _saving = false;
    QList<AvatarTile> _tiles;
    bool _hasEarlier = false;
};

}  // namespace ostrel
