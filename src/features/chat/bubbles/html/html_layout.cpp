#include "features/chat/bubbles/html/html_layout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>

#include "core/theme/assets.h"

namespace ostrel {
namespace {

using Kind = HtmlBlock::Kind;
using Role = HtmlSpan::Role;

constexpr int kPieceCost = 1000;
/// A piece whose text does not fill its first line grows up to this, and then ends the line early: a line
/// of emoji may cost more than a piece, but a letter with thousands of marks never ends.
constexpr int kMostPieceCost = 8 * kPieceCost;
/// An emoji that is new to the stand-ins costs a tenth of a millisecond to measure, one that they know about
/// three letters; symbols may be emoji too.
constexpr int kEmojiCost = 10;
/// Each change of format begins a run of its own, with a font to find.
constexpr int kSpanCost = 10;
constexpr int kNarrowestTextPx = 120;
constexpr qreal kRuleHeightPx = 16;
constexpr qreal kPillPaddingPx = 8;
constexpr QMarginsF kCodePadding(13, 13, 45, 13);

int costOf(QChar unit) {
    const char16_t code = unit.unicode();
    const bool mayBeEmoji = unit.isSurrogate() || (code >= 0x2000 && code < 0x3000) || code == 0xFE0F;
    return mayBeEmoji ? kEmojiCost : 1;
}

/// Where the piece that begins at `start` ends at the latest: after `share` of work. Code goes on to the end
/// of its line, unless that is far.
int pieceEnd(const HtmlBlock& block, int start, int share) {
    const QString& text = block.text;
    const int size = static_cast<int>(text.size());
    const auto advance = [&](int from, bool toLineEnd) {
        auto span = std::ranges::upper_bound(block.spans, from, {}, &HtmlSpan::start);
        int end = from;
        for (int cost = 0; end < size && cost < share; ++end) {
            cost += costOf(text[end]);
            if (span != block.spans.end() && span->start == end) {
                cost += kSpanCost;
                ++span;
            }
            if (toLineEnd && text[end] == u'\n') return std::pair(end + 1, true);
        }
        return std::pair(end, false);
    };
    int end = advance(start, false).first;
    if (block.kind == Kind::code && end > start && text[end - 1] != u'\n') {
        const auto [lineEnd, found] = advance(end, true);
        if (found) end = lineEnd;
    }
    return end < size && text[end].isLowSurrogate() ? end + 1 : end;
}

/// Whether the text is written from left to right throughout, so that a stretch of a line lies between the
/// places of its two ends.
bool isLeftToRightOnly(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
        switch (QChar::direction(code)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
            case QChar::DirFSI: return false;
            default: break;
        }
    }
    return true;
}

}  // namespace

HtmlLayout::HtmlLayout(const HtmlDocument& document, HtmlMetrics metrics)
    : _document(document), _metrics(std::move(metrics)) {
    _boxes.reserve(document.blocks.size());
}

bool HtmlLayout::layOutFor(Duration budget) {
    QElapsedTimer timer;
    timer.start();
    while (!isComplete()) {
        layOutNextPiece();
        if (timer.elapsed() >= budget.count()) break;
    }
    return isComplete();
}

int HtmlLayout::fittedIndent(int indent) const {
    return std::min(indent, std::max(_metrics.maxWidth - kNarrowestTextPx, _metrics.maxWidth / 2));
}

void HtmlLayout::layOutNextPiece() {
    const std::size_t index = _boxes.size() - (_open ? 1 : 0);
    const HtmlBlock& block = _document.blocks[index];
    if (!_open) {
        const QPointF origin(fittedIndent(block.indent), _size.height() + block.gapAbove);
        _open = OpenBlock{.width = _metrics.maxWidth - origin.x()};
        _boxes.push_back({{origin, QSizeF(_open->width, 0)}});
        _open->text =
            QRectF(origin + (block.kind == Kind::code ? QPointF(kCodePadding.left(), kCodePadding.top())
                                                      : QPointF()),
                   QSizeF(0, 0));
        if (block.kind == Kind::rule) {
            _boxes.back().rect.setHeight(kRuleHeightPx);
            return closeBlock();
        }
    }

    Piece& piece = _pieces.emplace_back();
    piece.block = index;
    piece.start = _open->start;
    // A line of code is never broken: a piece that ends within one leaves the rest of it to the next, beside.
    piece.rect.moveTopLeft(_open->besideLast ? _open->besideLast->topRight() : _open->text.bottomLeft());
    // A piece that does not fill its first line would end it early, so it takes in more until it does.
    for (int share = kPieceCost;; share *= 2) {
        piece.length = pieceEnd(block, _open->start, share) - _open->start;
        if (layOutPiece(piece, _open->width, share < kMostPieceCost)) break;
    }
    _open->start += piece.length;
    const bool endsInLine =
        block.kind == Kind::code && _open->start < block.text.size() && block.text[_open->start - 1] != u'\n';
    _open->besideLast = endsInLine ? std::optional(piece.rect) : std::nullopt;
    _open->text |= piece.rect;

    Box& box = _boxes.back();
    if (block.kind == Kind::code) {
        const QRectF content = _open->text.marginsAdded(kCodePadding);
        box = {{box.rect.topLeft(), QSizeF(_open->width, content.height())}, content.width()};
    } else {
        box.rect = _open->text;
    }
    _size = {std::max(_size.width(), std::ceil(box.rect.right())), std::ceil(box.rect.bottom())};
    if (_open->start >= block.text.size()) closeBlock();
}

void HtmlLayout::closeBlock() {
    const QRectF& rect = _boxes.back().rect;
    _size = {std::max(_size.width(), std::ceil(rect.right())), std::ceil(rect.bottom())};
    _open.reset();
}

bool HtmlLayout::layOutPiece(Piece& piece, qreal width, bool mayGrow) {
    const HtmlBlock& block = _document.blocks[piece.block];
    piece.rect.setSize({0, 0});
    piece.lineCount = 0;
    const QString text = block.text.sliced(piece.start, piece.length).replace(u'\n', QChar::LineSeparator);
    QList<QTextLayout::FormatRange> formats;
    for (const HtmlSpan& span : spansOf(piece)) {
        const int start = std::max(span.start - piece.start, 0);
        const int end = std::min(span.end() - piece.start, piece.length);
        if (const QTextCharFormat format = formatOf(span); !format.isEmpty())
            formats.append({start, end - start, format});
    }
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(block.kind == Kind::code ? QTextOption::NoWrap
                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    option.setTabStopDistance(2 * _metrics.font.pixelSize());

    piece.isLeftToRight = isLeftToRightOnly(text);
    const QFont font = fontOf(block);
    EmojiStandIns standIns = EmojiStandIns::of(text, font, option);
    QTextLayout& layout = piece.text;
    layout.setCacheEnabled(true);
    layout.setFont(font);
    layout.setText(standIns.text);
    layout.setTextOption(option);
    layout.setFormats(formats + standIns.formats);
    piece.emoji = std::move(standIns.emoji);
    const qreal height = lineHeightOf(font);
    const qreal baseline = baselineOf(font);
    layout.beginLayout();
    if (!piece.emoji.empty()) breakAsOriginal(layout, text);
    const bool goesOn = piece.start + piece.length < block.text.size();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last line may have been cut short, so the next piece begins with it. A first line of code that
        // is cut stays so, and the next piece goes on beside it.
        if (goesOn && line.textStart() + line.textLength() >= text.size() &&
            !text.endsWith(QChar::LineSeparator)) {
            if (piece.lineCount == 0 && block.kind != Kind::code && mayGrow) {
                layout.endLayout();
                return false;
            }
            if (piece.lineCount > 0) {
                piece.length = line.textStart();
                break;
            }
        }
        if (goesOn && line.textLength() == 0) break;
        line.setPosition({0, piece.rect.height() + baseline - line.ascent()});
        piece.rect.setSize(
            {std::max(piece.rect.width(), line.naturalTextWidth()), piece.rect.height() + height});
        ++piece.lineCount;
    }
    layout.endLayout();
    return true;
}

qreal HtmlLayout::lineHeightOf(const QFont& font) const {
    return std::round(_metrics.lineHeight * font.pixelSize());
}

qreal HtmlLayout::baselineOf(const QFont& font) const {
    const QFontMetricsF metrics(font);
    return std::round((lineHeightOf(font) - metrics.height()) / 2 + metrics.ascent());
}

QFont HtmlLayout::fontOf(const HtmlBlock& block) const {
    QFont font = _metrics.font;
    if (block.kind == Kind::code) {
        font.setFamilies(codeFontFamilies());
        font.setPixelSize(font.pixelSize() - 1);
    } else if (block.fontScale != 1) {
        font.setPixelSize(qRound(font.pixelSize() * block.fontScale));
    }
    return font;
}

QTextCharFormat HtmlLayout::formatOf(const HtmlSpan& span) const {
    QTextCharFormat format;
    if (span.isBold) format.setFontWeight(QFont::Bold);
    if (span.isItalic) format.setFontItalic(true);
    if (span.isUnderlined) format.setFontUnderline(true);
    if (span.isStruck) format.setFontStrikeOut(true);
    switch (span.role) {
        case Role::text: break;
        case Role::code: format.setFontFamilies(codeFontFamilies()); break;
        case Role::link: {
            QColor underline = _metrics.accent;
            underline.setAlphaF(0.5F);
            format.setForeground(_metrics.accent);
            format.setFontUnderline(true);
            format.setUnderlineColor(underline);
            break;
        }
        case Role::mention:
            format.setForeground(_metrics.accent);
            format.setFontWeight(QFont::DemiBold);
            break;
        case Role::padding:
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(kPillPaddingPx -
                                        QFontMetricsF(_metrics.font).horizontalAdvance(QChar::Nbsp));
            break;
    }
    return format;
}

std::span<const HtmlSpan> HtmlLayout::spansOf(const Piece& piece) const {
    const std::vector<HtmlSpan>& spans = _document.blocks[piece.block].spans;
    const auto first = std::ranges::upper_bound(spans, piece.start, {}, &HtmlSpan::end);
    return {first,
            std::ranges::lower_bound(first, spans.end(), piece.start + piece.length, {}, &HtmlSpan::start)};
}

QList<QRectF> HtmlLayout::rectsOf(const Piece& piece, int start, int end) const {
    start = std::max(start - piece.start, 0);
    end = std::min(end - piece.start, piece.length);
    QList<QRectF> rects;
    for (int number = 0; number < piece.lineCount && start < end; ++number) {
        const QTextLine line = piece.text.lineAt(number);
        const int count = std::min(end, line.textStart() + line.textLength()) - start;
        if (count <= 0) continue;
        // A range can fall apart where directions of writing meet, so there the glyphs are asked and not its
        // two ends. That costs more, and for colour emoji much more.
        QList<QRectF> runs;
        if (piece.isLeftToRight) {
            const qreal left = line.cursorToX(start);
            runs.append(QRectF(left, line.y(), line.cursorToX(start + count) - left, line.height()));
        } else {
            for (const QGlyphRun& run : line.glyphRuns(start, count)) {
                const QRectF bounds = run.boundingRect();
                runs.append(QRectF(bounds.x(), line.y(), bounds.width(), line.height()));
            }
        }
        for (QRectF& run : runs) run.translate(piece.rect.topLeft());
        std::ranges::sort(runs, {}, &QRectF::left);
        for (const QRectF& run : runs) {
            const bool joins =
                !rects.isEmpty() && rects.last().top() == run.top() && run.left() < rects.last().right() + 1;
            joins ? void(rects.last() |= run) : rects.append(run);
        }
        start += count;
    }
    return rects;
}

const QList<QRectF>& HtmlLayout::stretchOf(const Piece& piece, int start, int end) const {
    const std::pair key(start, end);
    auto found = piece.stretches.constFind(key);
    if (found == piece.stretches.cend()) found = piece.stretches.insert(key, rectsOf(piece, start, end));
    return *found;
}

int HtmlLayout::positionAt(QPointF point, const QHash<std::size_t, qreal>& scrolled) const {
    if (point.y() < 0) return 0;
    const auto below = piecesIn({point, QSizeF(0, _size.height())});
    if (below.empty()) return _document.length();
    const qreal x = point.x() + scrolled.value(below.front().block);
    // Pieces of one long line of code lie side by side.
    auto beside = below.begin();
    while (std::next(beside) != below.end() && std::next(beside)->rect.top() == beside->rect.top() &&
           std::next(beside)->rect.left() <= x)
        ++beside;
    const Piece& piece = *beside;
    point += QPointF(scrolled.value(piece.block), 0) - piece.rect.topLeft();
    int number = 0;
    while (number + 1 < piece.lineCount && piece.text.lineAt(number + 1).y() <= point.y()) ++number;
    return _document.blocks[piece.block].position + piece.start +
           piece.text.lineAt(number).xToCursor(point.x());
}

}  // namespace ostrel
