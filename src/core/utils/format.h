#pragma once

#include <chrono>

#include <QDateTime>

#include "core/l10n/catalogue.h"

namespace ostrel {

/// "512 B", "1.5 KB", "10 MB": in steps of 1024, always with a point.
QString formatFileSize(qint64 bytes);
/// "2.5", without a unit.
QString formatMegabytes(qint64 bytes);

/// The local time of day. German has a 24-hour clock either way.
QString formatTime(const QDateTime& time, bool use24h = true, Strings strings = Strings::current());
/// "Mar 5" or "5. März".
QString formatMonthDay(QDate date, Strings strings);
/// "Mar 5, 2024" or "5. März 2024".
QString formatMediumDate(QDate date, Strings strings);
/// "3/5/2024" or "5.3.2024".
QString formatNumericDate(QDate date, Strings strings);

/// The time for today, then "Yesterday", then the weekday, and after a week the date.
QString formatListTimestamp(const QDateTime& time, const QDateTime& now, Strings strings, bool use24h = true);
/// "Just now", "5 minutes ago", and after 30 days the date.
QString formatRelativeTime(const QDateTime& time, const QDateTime& now, Strings strings);

/// A moment to come: "today at 18:00", "Mon at 09:00", "5.3.2027 at 09:00".
QString formatScheduleTime(const QDateTime& time, const QDateTime& now, Strings strings);

/// "0:07", "12:30", "1:02:03".
QString formatPlaybackDuration(std::chrono::milliseconds duration);
QString formatMemberCount(int count, Strings strings);

/// Markdown as plain text, for previews.
QString stripMarkdownSyntax(QString text);
/// A preview on one line, of at most `limit` UTF-16 units including its ellipsis.
QString oneLine(const QString& text, qsizetype limit = 140);

}  // namespace ostrel
