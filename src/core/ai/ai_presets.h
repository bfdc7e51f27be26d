#pragma once

#include <span>

#include <QQmlEngine>
#include <QString>

namespace ostrel {

/// A built-in AI service. Two presets are the same when their ids are.
struct AiPreset {
    QString id;
    QString label;
    /// Filled into the settings when the preset is chosen; empty for "custom".
    QString baseUrl;
    /// Where to get a key.
    QString docsUrl;
    /// The hint of the model field; never stored by itself.
    QString defaultModel;

    bool operator==(const AiPreset& other) const { return id == other.id; }
};

/// A preset as the picker shows it.
struct AiPresetChip {
    Q_GADGET
    QML_VALUE_TYPE(aiPresetChip)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString id;
    QString label;

    bool operator==(const AiPresetChip&) const = default;
};

inline constexpr QLatin1String kCustomAiPreset("custom");

/// In the order of the picker; "custom" is last.
std::span<const AiPreset> aiPresets();

/// "custom" for an unknown id.
const AiPreset& aiPresetById(const QString& id);

}  // namespace ostrel
