/*
 * Finds the past exchanges whose prompts most resemble a new message and formats them as examples
 * for an AI prompt. The constructor does the costly part once: it counts in how many prompts each
 * token occurs, derives a rarity weight from that, and stores a weight vector and its length for
 * each pair. A query is tokenized and weighted in the same way, then compared with those vectors
 * by cosine similarity. Only the pairs and their time are saved as JSON; loading goes through the
 * constructor, which rebuilds the rest.
 */
#include "core/ai/reply_corpus.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/text.h"

namespace ostrel {
namespace {

constexpr qsizetype kLongestText = 320;
constexpr qsizetype kEarliestCut = 160;
constexpr qsizetype kMaxSimilar = 4;
constexpr double kSameRoomBoost = 1.15;
constexpr double kLeastScore = 0.08;
constexpr qint64 kStaleAfterSeconds = 36 * 60 * 60;

double lengthOf(const std::map<QString, double>& weights) {
    double sum = 0;
    for (const auto& [token, weight] : weights) sum += weight * weight;
    return std::sqrt(sum);
}

}  // namespace

QStringList tokenize(const QString& text) {
    // By hand, as it runs for every stored prompt: runs of letters, digits and the straight apostrophe.
    QStringList tokens;
    QString token;
    const auto flush = [&] {
        if (token.size() >= 2) tokens.append(token);
        token.clear();
    };
    for (const uint point : text.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(point) || point == u'\'') {
            token.append(QChar::fromUcs4(point));
        } else {
            flush();
        }
    }
    // Needed for a text that ends in the middle of a word.
    flush();
    return tokens;
}

QString stripQuotedFallback(const QString& text) {
    QStringList kept = text.split(u'\n');
    kept.removeIf([](const QString& line) { return line.startsWith(u"> "); });
    const QString rest = kept.join(u'\n').trimmed();
    // If the message consists of nothing but quoted lines, the whole text is kept rather than
    // returning nothing.
    return rest.isEmpty() ? text.trimmed() : rest;
}

QString trimForCorpus(const QString& text) {
    const QString simple = text.simplified();
    if (simple.size() <= kLongestText) return simple;
    QString cut = truncated(simple, kLongestText);
    // A space counts only beyond index 160. One at 300 shortens the text to 300 characters, but
    // one at 90 would lose too much, so the word is cut instead.
    if (const qsizetype space = cut.lastIndexOf(u' '); space > kEarliestCut) cut.truncate(space);
    return cut + u"…"_qs;
}

Json ReplyPair::toJson() const {
    Json json = Json::object({{"p", p}, {"r", r}, {"at", at.toMSecsSinceEpoch()}});
    if (room) json.set("room", *room);
    return json;
}

std::optional<ReplyPair> ReplyPair::fromJson(JsonView value) {
    const JsonView room = value["room"];
    // Comes before the other checks, so a bad room throws even if the entry is otherwise
    // incomplete. ReplyCorpus::fromJson() does not catch this, so it ends the whole load, whereas
    // an incomplete entry is merely skipped.
    if (!room.isNull() && !room.isString()) throw JsonError("A pair's room is no text");
    const QString p = value["p"].toString();
    const QString r = value["r"].toString();
    const auto at = value["at"].asInt();
    if (!value.isObject() || p.isEmpty() || r.isEmpty() || !at) return std::nullopt;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(*at);
    if (!time.isValid()) throw JsonError("A pair's time is out of range");
    return ReplyPair{p, r, time, room.asString()};
}

ReplyCorpus::ReplyCorpus(std::vector<ReplyPair> pairs, std::optional<QDateTime> updatedAt)
    : _pairs(std::move(pairs)), _updatedAt(std::move(updatedAt)) {
    if (_pairs.empty()) return;
    std::map<QString, int> frequency;
    for (const ReplyPair& pair : _pairs) {
        const QStringList tokens = tokenize(pair.p);
        // The set makes a token count once per prompt, however often it is repeated there.
        for (const QString& token : std::set<QString>(tokens.begin(), tokens.end())) ++frequency[token];
    }
    const double count = static_cast<double>(_pairs.size());
    _largestIdf = 0;
    for (const auto& [token, df] : frequency) {
        // With 9 pairs, a token in one prompt gets ln(10 / 1.5), about 1.90, and one in all nine
        // gets ln(10 / 9.5), about 0.05. As df never exceeds count, the result stays above zero.
        const double idf = std::log((count + 1) / (df + 0.5));
        _idf.emplace(token, idf);
        _largestIdf = std::max(_largestIdf, idf);
    }
    // A separate pass, since weightsOf() needs the finished _idf. Both vectors get one entry per
    // pair, in the order of _pairs, and similarTo() relies on the shared index.
    for (const ReplyPair& pair : _pairs) {
        _promptWeights.push_back(weightsOf(pair.p));
        _promptLengths.push_back(lengthOf(_promptWeights.back()));
    }
}

double ReplyCorpus::idf(const QString& token) const {
    const auto found = _idf.find(token);
    if (found != _idf.end()) return found->second;
    // An unknown token weighs as much as the rarest known one. It matches no pair, but it
    // lengthens the query and so lowers the scores.
    return _idf.empty() ? 1.0 : _largestIdf;
}

std::map<QString, double> ReplyCorpus::weightsOf(const QString& text) const {
    std::map<QString, double> weights;
    for (const QString& token : tokenize(text)) weights[token] += 1;
    for (auto& [token, weight] : weights) weight *= idf(token);
    return weights;
}

std::vector<ReplyPair> ReplyCorpus::similarTo(const QString& text, const QString& roomId) const {
    if (_pairs.empty()) return {};
    const auto query = weightsOf(text);
    if (query.empty()) return {};
    const double queryLength = lengthOf(query);
    std::vector<std::pair<double, const ReplyPair*>> scored;
    for (std::size_t index = 0; index < _pairs.size(); ++index) {
        const ReplyPair& pair = _pairs[index];
        const auto& weights = _promptWeights[index];
        // A prompt without tokens has length zero and must not reach the division below.
        if (weights.empty()) continue;
        double dot = 0;
        for (const auto& [token, weight] : query) {
            if (const auto found = weights.find(token); found != weights.end()) dot += weight * found->second;
        }
        if (dot <= 0) continue;
        double score = dot / (_promptLengths[index] * queryLength);
        // Applied before the threshold, so it can also admit a pair: 0.075 becomes about 0.086 and
        // passes 0.08. A pair without a room never matches, not even an empty roomId.
        if (pair.room == roomId) score *= kSameRoomBoost;
        if (score >= kLeastScore) scored.emplace_back(score, &pair);
    }
    // Stable, so pairs with equal scores keep their stored order.
    std::ranges::stable_sort(scored,
                             [](const auto& left, const auto& right) { return left.first > right.first; });
    std::vector<ReplyPair> best;
    for (const auto& [score, pair] : scored | std::views::take(kMaxSimilar)) best.push_back(*pair);
    return best;
}

QString ReplyCorpus::toPromptBlock(const QString& text, const QString& roomId) const {
    const auto similar = similarTo(text, roomId);
    if (similar.empty()) return {};
    QStringList lines{
        u"How this user has answered similar messages before. Copy the register, the length and the "
        u"amount of punctuation — not the content:"_qs};
    for (const ReplyPair& pair : similar) {
        lines.append(u"Someone wrote: \""_qs + pair.p + u'"');
        lines.append(u"The user answered: \""_qs + pair.r + u'"');
    }
    return lines.join(u'\n');
}

bool ReplyCorpus::isStale(const QDateTime& now) const {
    // Exactly 36 hours is still fresh, and so is a time in the future, for which secsTo() is
    // negative.
    return !_updatedAt || _updatedAt->secsTo(now) > kStaleAfterSeconds;
}

Json ReplyCorpus::toJson() const {
    Json pairs = Json::array();
    for (const ReplyPair& pair : _pairs) pairs.append(pair.toJson());
    return Json::object({{"v", 1},
                         {"updatedAt", _updatedAt ? Json(_updatedAt->toString(Qt::ISODateWithMs)) : Json()},
                         {"pairs", std::move(pairs)}});
}

ReplyCorpus ReplyCorpus::fromJson(JsonView value) {
    // An unusable document gives an empty corpus without a time, which isStale() reports as stale.
    if (!value.isObject() || !value["pairs"].isArray()) return {};
    std::vector<ReplyPair> pairs;
    for (const JsonView entry : value["pairs"].elements()) {
        if (auto pair = ReplyPair::fromJson(entry)) pairs.push_back(std::move(*pair));
    }
    std::optional<QDateTime> updatedAt;
    if (const auto text = value["updatedAt"].asString()) {
        const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        // An unreadable time is dropped while the pairs are kept, so the corpus stays usable but
        // counts as stale.
        if (parsed.isValid()) updatedAt = parsed;
    }
    return {std::move(pairs), updatedAt};
}

}  // namespace ostrel
