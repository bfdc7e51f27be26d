/*
 * Treats arbitrary bytes as HTML and aborts once a property of the parser or the link helpers
 * fails, which the fuzzer records as a crash. check states the properties for one input and
 * checkTree walks the parsed nodes.
 */
#include <cstdint>
#include <cstdlib>

#include "features/chat/bubbles/html/web_links.h"

namespace ostrel {
namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void checkTree(const HtmlNodes& nodes, int depth) {
    for (const HtmlNode& node : nodes) {
        const HtmlElement* element = node.asElement();
        if (!element) {
            require(!node.asText()->text.isEmpty());
            continue;
        }
        // Elements may sit at the depth limit but only as leaves, which also bounds this
        // recursion.
        require(depth < kMaxHtmlDepth || element->children.empty());
        require(!element->isAnyOf({u"script", u"style", u"head", u"mx-reply"}));
        checkTree(element->children, depth + 1);
    }
}

void check(const QString& html) {
    const HtmlNodes nodes = parseHtml(html);
    checkTree(nodes, 0);
    // Linking bare URLs may change the tree, never the text that is read.
    require(htmlToPlainText(linkifyPlainUrls(nodes)) == htmlToPlainText(nodes));
    require(decodeHtmlEntities(html.toHtmlEscaped()) == html);
    for (const WebLink& link : webLinks(html))
        require(html.sliced(link.start, link.end - link.start) == link.label);
    for (const QString& link : messageWebLinks({}, html))
        require(link.startsWith(u"http", Qt::CaseInsensitive));
    // An implication: whatever yields an event id must yield a target too.
    require(matrixToTarget(html) || !matrixToEventId(html));
}

}  // namespace
}  // namespace ostrel

extern "C" __attribute__((visibility("default"))) int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                                                             std::size_t size) {
    ostrel::check(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
