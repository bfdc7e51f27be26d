/*
 * Compares small HTML and text inputs with the exact trees, texts and links that the chat code
 * makes of them. A parsed tree is turned into one string by outline, so that a single assertion
 * covers tags, attributes and nesting, while depthOf measures a tree too deep to write out. The
 * link tests start from plain text, parsed trees or a message's body and HTML. The last test
 * discards the results and compares only the processor time at two input sizes.
 */
#include "features/chat/bubbles/html/html_document.h"
#include "features/chat/bubbles/html/web_links.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;

/// `tag{name=value}(children)` for an element, and a text in quotes.
QString outline(const HtmlNodes& nodes) {
    QString text;
    for (const HtmlNode& node : nodes) {
        const HtmlElement* element = node.asElement();
        if (!element) {
            text += "'" + node.asText()->text + "'";
            continue;
        }
        text += element->tag;
        // The order is the container's, not the markup's: the row that writes flag last expects it
        // first.
        for (const auto& [name, value] : element->attributes.asKeyValueRange())
            text += "{" + name + "=" + value + "}";
        text += "(" + outline(element->children) + ")";
    }
    return text;
}

int depthOf(const HtmlNodes& nodes) {
    int depth = 0;
    for (const HtmlNode& node : nodes) {
        if (const HtmlElement* element = node.asElement())
            depth = std::max(depth, 1 + depthOf(element->children));
    }
    return depth;
}

TEST(HtmlParser, ForgivesBrokenMarkup) {
    // An end tag that matches nothing is dropped but still splits the text around it, hence the
    // two texts in the first row. One that does match also closes what is open inside it, so y in
    // the second row lies outside both elements. A p does not end an earlier p but becomes its
    // child.
    const std::pair<QString, QString> cases[] = {
        {"<b>bold</i> text", "b('bold'' text')"},
        {"<b><i>x</b>y", "b(i('x'))'y'"},
        {"<p>a<p>b", "p('a'p('b'))"},
        {"a<br/>b<BR>c<x-y/>d", "'a'br()'b'br()'c'x-y()'d'"},
        {"<mx-reply><blockquote>quoted</blockquote></mx-reply>Hello", "'Hello'"},
        {"<script><script></script>hidden</script>shown<style/>!", "'shown''!'"},
        {"&lt;b&gt; 1 < 2 <!-- c --> <b", "'<b> 1 < 2 <!-- c --> <b'"},
        {"<a HREF=a href='b' t = \"&amp; '\" flag>", "a{flag=}{href=b}{t=& '}()"},
        {"<a title=\"x>y\">z", "a{title=}{x=}('y\">z')"},
    };
    // A tag ends at its first closing bracket, even within quotes, so the last row leaves title
    // and x as attributes without a value and the rest as text. When a name is repeated in another
    // case, the later value wins: href is b.
    for (const auto& [html, expected] : cases) EXPECT_EQ(outline(parseHtml(html)), expected);
}

TEST(HtmlParser, DecodesEachEntityOnce) {
    EXPECT_EQ(decodeHtmlEntities(u"&#x1F600;&#128512;&AMP;&euro;&amp;lt;&&gt;"), QString("😀😀&€&lt;&>"));
    // Each of these stays as written for its own reason: 1114112 is one past the last Unicode code
    // point, D800 is half a surrogate pair, and the last number does not fit into 64 bits. Others
    // have a digit of the wrong base, an unknown name or no semicolon.
    const QString untouched = "&#1114112;&nosuch;&#12a;&#xD800;&#x0x41;&#;&amp &#99999999999999999999;";
    EXPECT_EQ(decodeHtmlEntities(untouched), untouched);
}

TEST(HtmlParser, StopsNestingAtTheLimitAndKeepsTheText) {
    const int levels = 5000;
    // One end tag fewer than there are b elements comes before "bold", so that word belongs to the
    // outermost b and exactly two elements close after it. If the end tags of elements past the
    // limit closed those that were kept, "bold" would slip outwards.
    const HtmlNodes nodes = parseHtml(QString("<i>" + QString("<b>").repeated(levels) + "deep" +
                                              QString("</b>").repeated(levels - 1) + "bold</b></i>plain"));
    EXPECT_EQ(depthOf(nodes), kMaxHtmlDepth);
    EXPECT_EQ(htmlToPlainText(nodes), "deepboldplain");
    EXPECT_TRUE(outline(nodes).endsWith("'bold'))'plain'")) << "each end tag closes its own start tag";
}

TEST(HtmlParser, FlattensToText) {
    EXPECT_EQ(htmlToPlainText(parseHtml(u"<p>a</p><p>b<br>c</p>")), "a\nb\nc");
    EXPECT_EQ(htmlToPlainText(parseHtml(u"<ul><li> x</li></ul>"), TextTrim::keep), " x");
    EXPECT_EQ(codeBlockText(parseHtml(u"<code>  a\n\n</code>")), "  a\n");
}

TEST(WebLinks, AreFoundWithoutTheirPunctuation) {
    // The second number is one past the link's last character: the first link starts at 4 and is
    // 21 long, which gives 25. Upper-case WWW and a prefix with nothing behind it yield no link.
    EXPECT_THAT(webLinks(u"see https://example.org/a). or 'www.example.org', WWW.example.org https://. www."),
                ElementsAre(WebLink{4, 25, "https://example.org/a", "https://example.org/a"},
                            WebLink{32, 47, "https://www.example.org", "www.example.org"}));
    EXPECT_EQ(outline(linkifyPlainUrls(parseHtml(u"<b>a www.x.de!</b><code>www.y.de</code><a>www.z.de</a>"))),
              "b('a 'a{href=https://www.x.de}('www.x.de')'!')code('www.y.de')a('www.z.de')");
}

TEST(WebLinks, OfAMessageAreDistinctAndSkipCodeAndMentions) {
    EXPECT_THAT(messageWebLinks("http://a.de http://b.de http://a.de", std::nullopt),
                ElementsAre(u"http://a.de", u"http://b.de"));
    // Given HTML, the link in the plain body is not used. The matrix.to address is skipped but the
    // web address in its label counts, while an anchor with a web address counts by that and not
    // by its label.
    EXPECT_THAT(messageWebLinks("http://body.de",
                                "<a href='https://matrix.to/#/@u:x'>www.in.de</a><pre>http://c.de</pre>"
                                "<a href='http://a.de'>http://label.de</a><a href='file://h/x'>x</a>"),
                ElementsAre(u"https://www.in.de", u"http://a.de"));
    EXPECT_EQ(firstMessageWebLink("nothing", std::nullopt), std::nullopt);
}

TEST(WebLinks, MatrixToLinksNameATargetAndAnEvent) {
    const struct {
        QString rest;
        std::optional<QString> target;
        std::optional<QString> event;
    } cases[] = {
        {"%23room%3Aexample.org/%24ev?via=x", "#room:example.org", "$ev"},
        {"#room:example.org#more", "#room:example.org"},
        {"@user:example.org/$ev", "@user:example.org"},
        {"!r%zz:x/%24%", "!r%zz:x"},
        {"hello/$ev"},
        {""},
    };
    for (const auto& [rest, target, event] : cases) {
        const QString link = "https://matrix.to/#/" + rest;
        EXPECT_EQ(matrixToTarget(link), target);
        EXPECT_EQ(matrixToEventId(link), event);
    }
}

TEST(WebLinks, OnlyHarmlessSchemesOpen) {
    for (const QString& href :
         QStringList{"HTTPS://a.de", "http://a.de", "mailto:a@b.de", "ftp://a.de", "magnet:?xt=urn:x"}) {
        EXPECT_TRUE(openableUrl(href)) << href.toStdString();
    }
    for (const QString& href :
         QStringList{"file:///etc/passwd", " FILE://host/x.exe", "javascript:alert(1)", "ms-msdt:/id",
                     "\\\\host\\share", "C:\\x.exe", "//a.de", "a.de", ""}) {
        EXPECT_FALSE(openableUrl(href)) << href.toStdString();
    }
}

TEST(WebLinks, EveryAnchorLooksLikeALink) {
    const HtmlDocument document = HtmlDocument::fromHtml(
        "<a href='https://a.de'>web</a> <a href='tel:+4930'>call</a> <a>none</a> <a href='x.exe'></a>");
    QStringList links;
    const HtmlBlock& block = document.blocks.at(0);
    for (const HtmlSpan& span : block.spans) {
        if (span.role == HtmlSpan::Role::link) links.append(block.text.mid(span.start, span.length));
    }
    EXPECT_EQ(links, (QStringList{"web", "call", "none", "x.exe"}));
}

TEST(HostileText, IsParsedAndSearchedInLinearTime) {
    // Processor time, which other programs do not stretch. Sixteen times the input would take 256 times as
    // long if anything were quadratic.
    const auto costOf = [](const QString& start, const QString& unit, const QString& end, int size) {
        const QString html = start + unit.repeated(size / unit.size()) + end;
        const std::clock_t before = std::clock();
        htmlToPlainText(linkifyPlainUrls(parseHtml(html)));
        messageWebLinks({}, html);
        return std::clock() - before;
    };
    const std::array<QString, 3> cases[] = {
        {"", "a", ""},
        {"", "<", ""},
        {"", "<a", ""},
        {"", "<b>", ""},
        {"", "<b></i>", ""},
        {"", "&#1", ""},
        {"&#", "1", ";"},
        {"<a ", "b=' c=\"", ">"},
        {"<a b", " ", ">"},
        {"", "www.", ""},
        {"http://", "a", ""},
        {"http://a", ".", "b"},
        {"", "http://a ", ""},
        {"", "<script>", ""},
        {"http://", QString("ä."), "de"},
        {"<a href='matrix.to/#/", "%", "'>"},
    };
    for (const auto& [start, unit, end] : cases) {
        const std::clock_t small =
            std::max(costOf(start, unit, end, 1 << 14), std::clock_t{CLOCKS_PER_SEC / 1000});
        // Linear work costs about 16 times as much for the large input, so a bound of 80 leaves a
        // factor of five for noise. The small run counts as at least a millisecond, since zero
        // ticks would make the bound zero.
        EXPECT_LT(costOf(start, unit, end, 1 << 18), 80 * small) << (start + unit + end).toStdString();
    }
}

}  // namespace
}  // namespace ostrel::test
