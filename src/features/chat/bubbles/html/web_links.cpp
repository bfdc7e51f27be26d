/*
 * Finds written-out web addresses in message text, turns them into anchors or lists them, and
 * takes matrix.to links apart. `webLinks` scans a plain string, and both the anchoring and the
 * collecting functions build on it while they walk the parsed tree. The matrix.to functions work
 * on the link's text alone, and `openableUrl` decides by scheme what may be opened. No state is
 * shared, so the calls need no order.
 */
#include "features/chat/bubbles/html/web_links.h"

#include <algorithm>

#include <QRegularExpression>

#include "base/text.h"

namespace ostrel {
namespace {

constexpr QStringView kMatrixTo = u"matrix.to/#/";

// `text` must not be empty. `webLinks` asks at nearly each position of a text, so the first
// character is tested before whole prefixes are compared.
qsizetype addressPrefixLength(QStringView text) {
    if (!QStringView(u"hHwW").contains(text.front())) return 0;
    for (const QStringView prefix :
         {QStringView(u"https://"), QStringView(u"http://"), QStringView(u"www.")}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive)) return prefix.size();
    }
    return 0;
}

bool endsAddress(QChar c) {
    return c.isSpace() || QStringView(u"<>\"'").contains(c);
}

QStringView withoutTrailingPunctuation(QStringView text) {
    while (!text.isEmpty() && QStringView(u".,;:!?)]}").contains(text.back())) text.chop(1);
    return text;
}

bool isWebAddress(const QString& href) {
    const QUrl url(href);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"http" || url.scheme() == u"https");
}

void appendLinkified(const QString& text, HtmlNodes& nodes) {
    qsizetype position = 0;
    const auto appendTextUpTo = [&](qsizetype end) {
        if (end > position) nodes.push_back({HtmlText{text.sliced(position, end - position)}});
    };
    for (const WebLink& link : webLinks(text)) {
        appendTextUpTo(link.start);
        nodes.push_back({HtmlElement{"a", {{"href", link.href}}, {{HtmlText{link.label}}}}});
        position = link.end;
    }
    appendTextUpTo(text.size());
}

void collectLinks(const QString& text, QStringList& links) {
    for (const WebLink& link : webLinks(text)) links.append(link.href);
}

// An anchor that counts is taken by its `href` and its label is not searched, or an address used
// as label would be listed as well.
void collectLinks(const HtmlNodes& nodes, QStringList& links) {
    for (const HtmlNode& node : nodes) {
        const HtmlElement* element = node.asElement();
        if (!element) {
            collectLinks(node.asText()->text, links);
            continue;
        }
        const QString href = element->tag == u"a" ? element->attributes.value("href") : QString();
        if (isWebAddress(href) && !matrixToTarget(href)) {
            links.append(href);
        } else if (!element->isAnyOf({u"code", u"pre"})) {
            collectLinks(element->children, links);
        }
    }
}

/// None unless every escape is complete and the result is UTF-8.
std::optional<QString> strictlyDecoded(QStringView component) {
    // Matches a "%" without two hex digits after it, as in "%zz" or a final "%4".
    static const QRegularExpression kBrokenEscape(QStringLiteral("%(?![0-9a-fA-F]{2})"));
    const QString text = component.toString();
    if (text.contains(kBrokenEscape)) return std::nullopt;
    const QString decoded = percentDecoded(text);
    if (decoded.contains(QChar::ReplacementCharacter)) return std::nullopt;
    return decoded;
}

// Empty both when the link is no matrix.to link and when nothing follows the prefix. The result
// points into the text of `link`, which must outlive it.
QStringView afterMatrixTo(QStringView link) {
    const qsizetype start = link.indexOf(kMatrixTo);
    return start < 0 ? QStringView() : link.sliced(start + kMatrixTo.size());
}

}  // namespace

std::vector<WebLink> webLinks(QStringView text) {
    std::vector<WebLink> links;
    for (qsizetype start = 0; start < text.size();) {
        const QStringView rest = text.sliced(start);
        if (addressPrefixLength(rest) == 0) {
            ++start;
            continue;
        }
        // Holds at least the prefix, none of whose characters ends an address, so the scan is sure
        // to advance.
        const QStringView match(rest.begin(), std::ranges::find_if(rest, endsAddress));
        const QString label = withoutTrailingPunctuation(match).toString();
        const QString href = label.startsWith(u"www.") ? "https://" + label : label;
        if (isWebAddress(href)) links.push_back({start, start + label.size(), href, label});
        // Skips the whole run, also the punctuation cut from the label and an address that was
        // refused, so no part of it is scanned again.
        start += match.size();
    }
    return links;
}

// One text node can become several, so the list is built anew and not changed in place. What is
// inside anchors and code is moved over untouched.
HtmlNodes linkifyPlainUrls(HtmlNodes nodes) {
    HtmlNodes result;
    result.reserve(nodes.size());
    for (HtmlNode& node : nodes) {
        if (const HtmlText* text = node.asText()) {
            appendLinkified(text->text, result);
            continue;
        }
        auto& element = std::get<HtmlElement>(node.value);
        if (!element.isAnyOf({u"a", u"code", u"pre"})) {
            element.children = linkifyPlainUrls(std::move(element.children));
        }
        result.push_back(std::move(node));
    }
    return result;
}

QStringList messageWebLinks(const QString& body, const std::optional<QString>& formattedBody) {
    QStringList links;
    // A formatted body replaces the plain one even if it is empty or has no links.
    formattedBody ? collectLinks(parseHtml(*formattedBody), links) : collectLinks(body, links);
    links.removeDuplicates();
    return links;
}

std::optional<QString> firstMessageWebLink(const QString& body, const std::optional<QString>& formattedBody) {
    const QStringList links = messageWebLinks(body, formattedBody);
    return links.isEmpty() ? std::nullopt : std::optional(links.first());
}

std::optional<QString> matrixToTarget(QStringView link) {
    const QStringView rest = afterMatrixTo(link);
    if (rest.isEmpty()) return std::nullopt;
    // The first character may be the "#" of an alias.
    const auto endsTarget = [](QChar c) { return QStringView(u"/?#").contains(c); };
    // `rest` has at least one character here, so the search may start at the second. In
    // "#room:a.org/$e" it stops at the slash and leaves "#room:a.org".
    const QStringView encoded(rest.begin(), std::find_if(rest.begin() + 1, rest.end(), endsTarget));
    // A target with a broken escape is kept as written. The sigil is checked after decoding, so
    // "%23room:a.org" counts as an alias.
    const QString target = strictlyDecoded(encoded).value_or(encoded.toString());
    if (target.isEmpty() || !QStringView(u"@#!+").contains(target.front())) return std::nullopt;
    return target;
}

std::optional<QString> matrixToEventId(QStringView link) {
    const auto target = matrixToTarget(link);
    if (!target || target->startsWith(u'@')) return std::nullopt;
    // Cut at "?" and "/" before decoding, so that an escaped slash stays part of its component:
    // "!r:a.org/$e?via=b" gives "$e". Without a second component the event id is empty and is
    // refused below.
    const QString path = afterMatrixTo(link).toString().section(u'?', 0, 0);
    const auto eventId = strictlyDecoded(path.section(u'/', 1, 1));
    return eventId && eventId->startsWith(u'$') ? eventId : std::nullopt;
}

std::optional<QUrl> openableUrl(const QString& href) {
    static const QStringList kSchemes{"http", "https", "mailto", "ftp", "magnet"};
    // A relative address has an empty scheme and is therefore refused.
    const QUrl url(href.trimmed());
    return url.isValid() && kSchemes.contains(url.scheme()) ? std::optional(url) : std::nullopt;
}

}  // namespace ostrel
