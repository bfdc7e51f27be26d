#pragma once

#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// A role that the power-level dialog offers.
struct LevelPreset {
    Q_GADGET
    QML_VALUE_TYPE(levelPreset)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString levelText MEMBER levelText CONSTANT)
    Q_PROPERTY(int level MEMBER level CONSTANT)
    Q_PROPERTY(bool enabled MEMBER enabled CONSTANT)

public:
    QString label;
    QString levelText;
    int level = 0;
    bool enabled = false;  ///< Only levels up to the own one may be granted.
};

/// Member, Moderator or Admin, of those that the own user may grant.
class PowerLevelDialog : public OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QList<ostrel::LevelPreset> presets READ presets NOTIFY textsChanged)
    Q_PROPERTY(int level READ level WRITE choose NOTIFY levelChanged)
    Q_PROPERTY(QString otherLevelText READ otherLevelText NOTIFY levelChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY levelChanged)

public:
    PowerLevelDialog(QString name, qint64 current, qint64 own);

    QString title() const;
    QList<LevelPreset> presets() const;
    int level() const { return static_cast<int>(_level); }
    /// Ignores a preset that may not be granted.
    void choose(int level);
    /// "Currently level 10" while the level is none of the presets; else empty.
    QString otherLevelText() const;
    bool canApply() const { return _level != _current; }

    Q_INVOKABLE void apply();
    /// Closes without a level.
    Q_INVOKABLE void cancel() { close(); }
    /// Set once applied.
    std::optional<qint64> chosen() const { return _chosen; }

signals:
    void levelChanged();
    /// The window has changed its language.
    void textsChanged();

private:
    QString _name;
    qint64 _current;
    qint64 _own;
    qint64 _level;
    std::optional<qint64> _chosen;
};

}  // namespace ostrel
