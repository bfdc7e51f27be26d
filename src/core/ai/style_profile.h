#pragma once

#include <map>
#include <optional>

#include <QDateTime>
#include <QStringList>

#include "base/json.h"

namespace ostrel {

enum class StyleFormality { casual, neutral, formal };

/// A statistical summary of how the user writes, built on this device from their own messages.
struct StyleProfile {
    qint64 sampleCount = 0;
    double averageWords = 0;
    qint64 longestWords = 0;
    double emojiRatio = 0;
    double questionRatio = 0;
    double exclamationRatio = 0;
    double lowercaseOpeningRatio = 0;
    double terminalPunctuationRatio = 0;
    StyleFormality formality = StyleFormality::neutral;
    QStringList commonOpeners;
    QStringList commonSignOffs;
    QStringList examples;
    std::optional<QDateTime> updatedAt;

    /// Below this many samples the profile says nothing about style, only shows examples.
    static constexpr qint64 kEnoughSamples = 8;

    /// Empty below `kEnoughSamples`.
    QString toPromptBlock() const;
    /// Empty without examples.
    QString toExamplesBlock() const;
    /// One line for the settings, in the installed language.
    QString summary(bool english) const;
    /// Missing, or older than 24 hours.
    bool isStale(const QDateTime& now) const;

    Json toJson() const;
    /// The empty profile for anything that is not an object; throws `JsonError` for a malformed one.
    static StyleProfile fromJson(JsonView value);

    bool operator==(const StyleProfile&) const = default;
};

bool isStyleSample(const QString& text);
QStringList wordsOf(const QString& text);
bool containsEmoji(const QString& text);
bool endsWithTerminalPunctuation(const QString& text);
/// Up to three texts counted at least twice, most frequent first.
QStringList topTokens(const std::map<QString, int>& counts);

/// From message texts, newest first.
StyleProfile buildStyleProfile(const QStringList& texts, const QDateTime& now);

/// Rooms in their order of activity, each with its texts newest first.
using BodiesByRoom = std::vector<std::pair<QString, QStringList>>;

/// The rooms take turns, so that each active room's newest message comes first.
QStringList flattenOwnMessageBodies(const BodiesByRoom& bodies);
/// Only rooms with enough samples.
std::map<QString, StyleProfile> buildRoomStyleProfiles(const BodiesByRoom& bodies, const QDateTime& now);

}  // namespace ostrel
