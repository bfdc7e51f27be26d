#include "features/chat/composer/mention_text.h"

#include <QRegularExpression>

namespace ostrel {
namespace {

constexpr qsizetype kMaxQueryLength = 32;

bool endsWord(QChar character) {
    return character == u' ' || character == u'\n' || character == u'\t';
}

/// Members choose their own names, so nothing in one may end the link or count as Markdown.
QString linkLabelOf(const QString& name) {
    static const QRegularExpression markup(R"(([\\\[\]`*_~|$]))");
    return name.simplified().replace(markup, R"(\\1)");
}

/// The id as it is, but for the characters of historical ids that would end the link.
QString linkTargetOf(const matrix::UserId& user) {
    return "https://matrix.to/#/" +
           QString::fromLatin1(user.toString().toUtf8().toPercentEncoding("@:=/+[]"));
}

}  // namespace

std::optional<MentionQuery> mentionQueryAt(const QString& text, qsizetype caret) {
    if (caret < 0 || caret > text.size()) return std::nullopt;
    const qsizetype earliest = std::max<qsizetype>(0, caret - kMaxQueryLength - 1);
    for (qsizetype at = caret - 1; at >= earliest && !endsWord(text[at]); --at) {
        if (text[at] != u'@') continue;
        if (at > 0 && !endsWord(text[at - 1])) break;
        return MentionQuery{text.sliced(at + 1, caret - at - 1), at};
    }
    return std::nullopt;
}

TextValue insertMention(const QString& text, const MentionQuery& query, const matrix::Member& member) {
    const QString link = u'[' + linkLabelOf(member.name()) + "](" + linkTargetOf(member.id) + ") ";
    return withTextAtCursor({text, query.start, query.start + 1 + query.text.size()}, link);
}

}  // namespace ostrel
