/*
 * Lets the own user pick one of three fixed power levels for a member. choose() filters and holds
 * a pending level, and apply() turns it into the result and closes. Texts are built at each read,
 * so a language change only has to emit signals.
 */
#include "features/room_details/power_level_dialog.h"

#include "base/observable.h"
#include "features/room_details/room_details_strings.h"

namespace ostrel {
namespace {

constexpr std::array kPresetLevels = {0, 50, 100};

bool isPreset(qint64 level) {
    return std::ranges::find(kPresetLevels, level) != kPresetLevels.end();
}

}  // namespace

PowerLevelDialog::PowerLevelDialog(QString name, qint64 current, qint64 own)
    : _name(std::move(name)), _current(current), _own(own), _level(current) {
    // otherLevelText() is translated as well but notifies through levelChanged, hence both
    // signals.
    connect(&Strings::installed(), &ObservableBase::changed, this, [this] {
        emit textsChanged();
        emit levelChanged();
    });
}

QString PowerLevelDialog::title() const {
    return RoomDetailsStrings().powerLevelFor(_name);
}

QList<LevelPreset> PowerLevelDialog::presets() const {
    const RoomDetailsStrings texts;
    const std::array labels = {texts.member(), texts.moderator(), texts.admin()};
    QList<LevelPreset> presets;
    for (size_t i = 0; i < kPresetLevels.size(); ++i) {
        const int level = kPresetLevels[i];
        presets.append({labels[i], texts.levelValue(QString::number(level)), level, level <= _own});
    }
    return presets;
}

void PowerLevelDialog::choose(int level) {
    // A member at 10 starts outside the presets; after choose(50), choose(10) is refused, and only
    // cancel() keeps the 10.
    if (level > _own || level == _level || !isPreset(level)) return;
    _level = level;
    emit levelChanged();
}

QString PowerLevelDialog::otherLevelText() const {
    if (isPreset(_level)) return {};
    return RoomDetailsStrings().currentlyLevel(QString::number(_level));
}

void PowerLevelDialog::apply() {
    if (!canApply()) return;
    _chosen = _level;
    close();
}

}  // namespace ostrel
