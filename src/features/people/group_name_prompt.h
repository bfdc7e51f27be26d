#pragma once

#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// Asks for the name of a new group and whether it is encrypted.
class GroupNamePrompt : public OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool encrypted MEMBER _encrypted NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(QString inviteesText READ inviteesText NOTIFY textsChanged)

public:
    struct Answer {
        QString name;  ///< Trimmed.
        bool encrypted = false;
    };

    GroupNamePrompt(int invitees, bool encrypted);

    QString name() const { return _name; }
    void setName(const QString& name);
    bool canCreate() const { return !_name.trimmed().isEmpty(); }
    QString inviteesText() const;

    /// Closes without an answer.
    Q_INVOKABLE void cancel() { close(); }
    /// Closes with the answer, unless the name is blank.
    Q_INVOKABLE void create();
    const std::optional<Answer>& answer() const { return _answer; }

signals:
    void changed();
    /// The window has changed its language.
    void textsChanged();

private:
    int _invitees;
    QString _name;
    bool _encrypted;
    std::optional<Answer> _answer;
};

}  // namespace ostrel
