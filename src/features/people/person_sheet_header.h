#pragma once

#include <functional>

#include <QUrl>

#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// The top of a sheet about one person: their name and picture, their id to copy, and whether the own user
/// ignores them. Each callback closes the sheet first.
class PersonSheetHeader : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString name MEMBER _name CONSTANT)
    Q_PROPERTY(QString userId MEMBER _userId CONSTANT)
    Q_PROPERTY(QUrl avatarUrl MEMBER _avatarUrl CONSTANT)
    Q_PROPERTY(bool ignored MEMBER _ignored CONSTANT)
    Q_PROPERTY(bool avatarOpens READ avatarOpens CONSTANT)

public:
    struct Person {
        QString name;
        QString userId;
        QUrl avatarUrl;
        bool ignored = false;
    };

    struct Callbacks {
        std::function<void()> copyUserId;
        /// None where no picture can be shown.
        std::function<void()> openAvatar;
    };

    PersonSheetHeader(Person person, Callbacks callbacks)
        : _name(std::move(person.name)),
          _userId(std::move(person.userId)),
          _avatarUrl(std::move(person.avatarUrl)),
          _ignored(person.ignored),
          _callbacks(std::move(callbacks)) {}

    Q_INVOKABLE void copyUserId() { _callbacks.copyUserId(); }
    bool avatarOpens() const { return static_cast<bool>(_callbacks.openAvatar); }
    Q_INVOKABLE void openAvatar() {
        if (_callbacks.openAvatar) _callbacks.openAvatar();
    }

private:
    QString _name;
    QString _userId;
    QUrl _avatarUrl;
    bool _ignored;
    Callbacks _callbacks;
};

}  // namespace ostrel
