#pragma once

#include <variant>
#include <vector>

#include <QMap>
#include <QString>

// A small, forgiving reader for the HTML of messages. Nothing here fails, and all of it takes linear time.

namespace ostrel {

struct HtmlNode;
using HtmlNodes = std::vector<HtmlNode>;

/// The text between two tags, with its entities decoded and its white space as written.
struct HtmlText {
    QString text;
};

struct HtmlElement {
    QString tag;                        ///< In lower case.
    QMap<QString, QString> attributes;  ///< Names in lower case, values decoded.
    HtmlNodes children;

    bool isAnyOf(std::initializer_list<QStringView> tags) const;
};

struct HtmlNode {
    std::variant<HtmlText, HtmlElement> value;

    const HtmlText* asText() const { return std::get_if<HtmlText>(&value); }
    const HtmlElement* asElement() const { return std::get_if<HtmlElement>(&value); }
};

/// Elements nest no deeper, so a tree may be walked recursively. The text of deeper ones is kept.
inline constexpr int kMaxHtmlDepth = 100;

/// Stray end tags are ignored, open elements end with the input, and scripts, styles and the quote of a reply
/// are dropped with all that is in them.
HtmlNodes parseHtml(QStringView html);

/// Replaces numeric references and the common named ones; any other stays as written.
QString decodeHtmlEntities(QStringView text);

enum class TextTrim { trim, keep };

/// The text of `nodes`, with a line break for each "br" and before each block.
QString htmlToPlainText(const HtmlNodes& nodes, TextTrim trim = TextTrim::trim);

/// The untrimmed text of a code block, without its final line break.
QString codeBlockText(const HtmlNodes& nodes);

}  // namespace ostrel
