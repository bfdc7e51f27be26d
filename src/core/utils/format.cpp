/*
 * Turns sizes, times, durations and Markdown into short display text. Functions that say how far
 * off a moment is take the present as a parameter, so their result does not depend on a hidden
 * clock. Moments are converted to local time before their date or time of day is read. Wording
 * comes from the string catalogue, month and weekday names from its locale.
 */
#include "core/utils/format.h"

#include <cmath>

#include <QRegularExpression>

#include "base/text.h"
#include "core/l10n/common_strings.h"
#include "core/utils/format_strings.h"

namespace ostrel {
namespace {

using namespace std::chrono;

constexpr int kKibi = 1024;
constexpr int kDaysPerWeek = 7;
constexpr days kRelativeTimeSpan(30);

// Rounds before printing, with halves going away from zero: 1.25 at one decimal becomes 12.5, then
// 13, then "1.3".
QString fixedPoint(double value, int decimals) {
    const double factor = std::pow(10, decimals);
    return QString::number(std::round(value * factor) / factor, 'f', decimals);
}

QString formatDate(QDate date, Strings strings, const QString& english, const QString& german) {
    return strings.locale().toString(date, strings.isGerman() ? german : english);
}

}  // namespace

QString formatFileSize(qint64 bytes) {
    static const QStringList kUnits = {"B", "KB", "MB", "GB", "TB"};
    if (bytes < kKibi) return QString::number(bytes) + " B";
    auto value = static_cast<double>(bytes);
    qsizetype unit = 0;
    // Stops at the last unit however large the value is, so 2048 TB stays in TB. 1536 bytes take
    // one step to 1.5 and read "1.5 KB"; from 10 on the decimal is dropped.
    for (; value >= kKibi && unit + 1 < kUnits.size(); ++unit) value /= kKibi;
    return fixedPoint(value, value < 10 ? 1 : 0) + ' ' + kUnits[unit];
}

QString formatMegabytes(qint64 bytes) {
    return fixedPoint(static_cast<double>(bytes) / (kKibi * kKibi), 1);
}

QString formatTime(const QDateTime& time, bool use24h, Strings strings) {
    return strings.locale().toString(time.toLocalTime().time(),
                                     use24h || strings.isGerman() ? u"HH:mm" : u"h:mm AP");
}

QString formatMonthDay(QDate date, Strings strings) {
    return formatDate(date, strings, "MMM d", "d. MMM");
}

QString formatMediumDate(QDate date, Strings strings) {
    return formatDate(date, strings, "MMM d, yyyy", "d. MMM yyyy");
}

QString formatNumericDate(QDate date, Strings strings) {
    return formatDate(date, strings, "M/d/yyyy", "d.M.yyyy");
}

QString formatListTimestamp(const QDateTime& time, const QDateTime& now, Strings strings, bool use24h) {
    const QDate date = time.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    // Counts calendar days, not spans of 24 hours: a message from 23:50 reads "Yesterday" at
    // 00:10. A time in the future gives a negative count and is shown as a time of day.
    const qint64 daysAgo = date.daysTo(today);
    if (daysAgo < 1) return formatTime(time, use24h, strings);
    if (daysAgo == 1) return CommonStrings(strings).yesterday();
    // Two to six days back. On the seventh day the name would be today's weekday again, so the
    // date takes over.
    if (daysAgo < kDaysPerWeek) return strings.locale().toString(date, u"ddd");
    return date.year() == today.year() ? formatMonthDay(date, strings) : formatNumericDate(date, strings);
}

QString formatRelativeTime(const QDateTime& time, const QDateTime& now, Strings strings) {
    const FormatStrings texts(strings);
    // Here elapsed time counts, not the calendar. A moment ahead of now gives a negative span and
    // reads as just now.
    const milliseconds elapsed(time.msecsTo(now));
    if (elapsed < 1min) return texts.justNow();
    // Dividing durations drops the remainder: 119 seconds are 1 minute, and 47 hours further down
    // are 1 day.
    if (elapsed < 1h) return texts.minutesAgo(static_cast<int>(elapsed / 1min));
    if (elapsed < 24h) return texts.hoursAgo(static_cast<int>(elapsed / 1h));
    if (elapsed < kRelativeTimeSpan) return texts.daysAgo(static_cast<int>(elapsed / 24h));
    const QDate date = time.toLocalTime().date();
    return date.year() == now.toLocalTime().date().year() ? formatMonthDay(date, strings)
                                                          : formatMediumDate(date, strings);
}

QString formatScheduleTime(const QDateTime& time, const QDateTime& now, Strings strings) {
    const FormatStrings texts(strings);
    const QDate date = time.toLocalTime().date();
    const qint64 daysAhead = now.toLocalTime().date().daysTo(date);
    const QString clock = formatTime(time, true, strings);
    if (daysAhead == 0) return texts.todayAt(clock);
    if (daysAhead == 1) return texts.tomorrowAt(clock);
    // Some locales, German among them, end short weekday names with a dot, which would look wrong
    // inside the sentence. From seven days on the weekday would be ambiguous, so the date stands
    // there.
    return texts.dayAt(daysAhead < kDaysPerWeek ? strings.locale().toString(date, u"ddd").remove('.')
                                                : date.toString(u"d.M.yyyy"),
                       clock);
}

QString formatPlaybackDuration(milliseconds duration) {
    // A negative duration counts as zero. 3,723,000 ms split into 1, 2 and 3 and read "1:02:03";
    // fractions of a second are dropped, so 7,900 ms read "0:07".
    const hh_mm_ss parts(std::max(duration, 0ms));
    const auto twoDigits = [](auto part) { return QString::number(part.count()).rightJustified(2, '0'); };
    const QString tail = ':' + twoDigits(parts.seconds());
    if (parts.hours() == 0h) return QString::number(parts.minutes().count()) + tail;
    return QString::number(parts.hours().count()) + ':' + twoDigits(parts.minutes()) + tail;
}

QString formatMemberCount(int count, Strings strings) {
    return FormatStrings(strings).memberCount(count);
}

// The steps run in order, each on the result of the one before. Double marks must go before single
// ones: "***x***" becomes "*x*" and then "x", whereas the single-star step finds no match in the
// triple form. Fences, headings and quotes have an empty first group, so their marks vanish
// without a replacement.
QString stripMarkdownSyntax(QString text) {
    // Each pattern is replaced by its first group. The possessive forms and (*SKIP) keep a text of nothing
    // but opening marks from taking quadratic time.
    static const QRegularExpression kSteps[] = {
        QRegularExpression(R"(\[([^\]]++)(*SKIP)\]\([^)]++(*SKIP)\))"),
        QRegularExpression(R"(```[a-zA-Z0-9]*\n?())"),
        QRegularExpression(R"(`([^`]++)`)"),
        QRegularExpression(R"(\*\*([^*]++)\*\*)"),
        QRegularExpression(R"(__([^_]++)__)"),
        QRegularExpression(R"(~~([^~]++)~~)"),
        QRegularExpression(R"((?<![\w*])\*([^*\n]++)\*(?![\w*]))"),
        QRegularExpression(R"((?<!\w)_([^_\n]++)_(?!\w))"),
        QRegularExpression(R"((*ANYCRLF)(?m)^[\s\p{Z}\x{FEFF}]{0,3}#{1,6}[\s\p{Z}\x{FEFF}]+())"),
        QRegularExpression(R"((*ANYCRLF)(?m)^[\s\p{Z}\x{FEFF}]{0,3}>[\s\p{Z}\x{FEFF}]?())"),
    };
    const auto isMark = [](QChar character) { return QStringView(u"[`*_~#>").contains(character); };
    // Each pattern needs at least one of these characters, so a text without them cannot change. A
    // new pattern with another mark has to add it to the list, or this return would skip it.
    if (std::ranges::none_of(std::as_const(text), isMark)) return text;
    for (const QRegularExpression& step : kSteps) text.replace(step, "\\1");
    return text;
}

QString oneLine(const QString& text, qsizetype limit) {
    // Markdown goes first, because headings and quotes are recognised at line starts, which
    // simplified() folds into spaces.
    const QString line = stripMarkdownSyntax(text).simplified();
    // The ellipsis takes one unit of the limit: with 140, a longer line is cut to 139 first.
    return line.size() > limit ? truncated(line, limit - 1) + u'…' : line;
}

}  // namespace ostrel
