#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QStringList>

#include "base/json.h"

namespace ostrel {

/// What someone else wrote, and what the user answered.
struct ReplyPair {
    QString p;
    QString r;
    QDateTime at;
    std::optional<QString> room;

    Json toJson() const;
    /// None for an entry without both texts and a time; throws `JsonError` for a room that is no text.
    static std::optional<ReplyPair> fromJson(JsonView value);

    bool operator==(const ReplyPair&) const = default;
};

/// Past exchanges of the user, searched by TF-IDF similarity of what they answered.
class ReplyCorpus {
public:
    static constexpr qsizetype kMaxPairs = 400;
    /// Fewer pairs than this add no examples to a prompt.
    static constexpr qsizetype kEnoughPairs = 8;

    ReplyCorpus() = default;
    ReplyCorpus(std::vector<ReplyPair> pairs, std::optional<QDateTime> updatedAt);

    const std::vector<ReplyPair>& pairs() const { return _pairs; }
    const std::optional<QDateTime>& updatedAt() const { return _updatedAt; }
    double idf(const QString& token) const;

    /// At most four, best first.
    std::vector<ReplyPair> similarTo(const QString& text, const QString& roomId) const;
    /// Empty when nothing is similar.
    QString toPromptBlock(const QString& text, const QString& roomId) const;
    /// Missing, or older than 36 hours.
    bool isStale(const QDateTime& now) const;

    Json toJson() const;
    static ReplyCorpus fromJson(JsonView value);

private:
    std::map<QString, double> weightsOf(const QString& text) const;

    std::vector<ReplyPair> _pairs;
    std::optional<QDateTime> _updatedAt;
    std::map<QString, double> _idf;
    double _largestIdf = 1.0;
    /// Of each pair's prompt, made once with the record so that a query only weighs itself.
    std::vector<std::map<QString, double>> _promptWeights;
    std::vector<double> _promptLengths;
};

QStringList tokenize(const QString& text);
/// Without the lines of a quoted reply fallback.
QString stripQuotedFallback(const QString& text);
/// White space collapsed, and at most 320 characters, cut at a word where one lies late enough.
QString trimForCorpus(const QString& text);

}  // namespace ostrel
