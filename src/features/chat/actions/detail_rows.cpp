/*
 * Turns a message's details, edit history or reactions into flat lists of `DetailRow`, which a
 * view can show from top to bottom. Small helpers make single rows or groups, and the list
 * builders string these together under section headings or dividers. A time formatter is passed
 * down to the shared helpers, so that version rows can carry a different stamp in each sheet. The
 * builders do no lookups of their own: whatever they show comes from their arguments, and avatars
 * stay as the caller gave them.
 */
#include "features/chat/actions/detail_rows.h"

#include "base/text.h"
#include "core/utils/format.h"
#include "features/chat/actions/detail_strings.h"

namespace ostrel {
namespace {

using Kind = DetailRow::Kind;
using matrix::SendStatus;
using TimeFormat = std::function<QString(const QDateTime&)>;

QString dateWithWeekday(QDate date, Strings strings) {
    return strings.locale().dayName(date.dayOfWeek(), QLocale::ShortFormat) + ", " +
           formatMediumDate(date, strings);
}

// German gets the 24-hour clock whatever the setting. Five past two in the afternoon is "14:05:09"
// there, while English without the 24-hour setting gives "2:05:09 PM".
QString timeWithSeconds(QTime time, bool use24HourTime, Strings strings) {
    return strings.locale().toString(time, use24HourTime || strings.isGerman() ? u"HH:mm:ss" : u"h:mm:ss AP");
}

QString deliveryIcon(SendStatus status) {
    switch (status) {
        case SendStatus::failed: return "error_outline";
        case SendStatus::sending: return "hourglass_empty";
        case SendStatus::sent: return "check";
        case SendStatus::synced: return "done_all";
    }
    // The switch has no default, so that the compiler can warn about a status without an icon.
    // Getting here with some other value is undefined behaviour in a release build.
    Q_UNREACHABLE();
}

// Empty when the name is just the id, so that a person without a name of their own does not have
// the same text on two lines.
QString idUnlessName(const matrix::UserId& id, const QString& name) {
    return id.toString() == name ? QString() : id.toString();
}

DetailRow sectionRow(const QString& title) {
    return {.kind = Kind::section, .text = title};
}

DetailRow personRow(const matrix::UserId& id, const QString& name, const QString& trailing,
                    const QUrl& avatar = {}) {
    return {.kind = Kind::person,
            .text = name,
            .secondary = idUnlessName(id, name),
            .trailing = trailing,
            .userId = id.toString(),
            .avatar = avatar};
}

// Labels go by position, so the list must start with the original and end with the current
// version. Three entries give "original", a bare time and "current". A single entry is labelled as
// the original but still has `isCurrent` set.
QList<DetailRow> versionRows(const QList<MessageEdit>& edits, const TimeFormat& stamp,
                             const DetailStrings& texts) {
    QList<DetailRow> rows;
    for (const MessageEdit& edit : edits) {
        // One row is added per pass, so the number of rows so far is the index of this edit: with
        // three edits it is 2, the last index, on the third pass.
        const bool isCurrent = rows.size() == edits.size() - 1;
        const QString time = stamp(edit.time);
        rows.append({.kind = Kind::version,
                     .label = rows.isEmpty() ? texts.original(time)
                              : isCurrent    ? texts.current(time)
                                             : time,
                     .text = edit.text,
                     .isCurrent = isCurrent});
    }
    return rows;
}

QList<DetailRow> factRows(const MessageDetails& details, const TimeFormat& stamp, Strings strings) {
    const DetailStrings texts(strings);
    // The rows without field names fill `DetailRow` by position: kind, icon, label, text,
    // secondary. Swapping two of its string fields would still compile but put the texts in the
    // wrong places.
    QList<DetailRow> rows{
        {Kind::fact, "person_outline", texts.from(), details.senderName,
         idUnlessName(details.senderId, details.senderName)},
        {Kind::fact, "schedule", texts.sent(), stamp(details.sentAt)},
        {.kind = Kind::fact,
         .icon = deliveryIcon(details.status),
         .label = texts.delivery(),
         .text = details.isOwn ? deliveryLabel(details.status, strings) : texts.received(),
         .isError = details.status == SendStatus::failed},
        details.encrypted ? DetailRow{Kind::fact, "lock", texts.encryption(), texts.encrypted()}
                          : DetailRow{Kind::fact, "lock_open", texts.encryption(), texts.notEncrypted()},
    };
    if (const auto editedAt = details.lastEditedAt()) {
        // The first entry is the original and not an edit, so three entries count as two edits.
        rows.append({Kind::fact, "edit_outlined", texts.lastEdited(), stamp(*editedAt),
                     texts.edits(int(details.edits.size()) - 1)});
    }
    rows.append({.kind = Kind::fact,
                 .icon = "tag",
                 .label = texts.eventId(),
                 .text = details.eventId.toString(),
                 .isCopyable = true});
    return rows;
}

}  // namespace

// The heading for readers is there even when nobody has read the message, with a note below it.
// The other sections after it are left out when they have nothing to show.
QList<DetailRow> messageDetailRows(const MessageDetails& details, bool use24HourTime, Strings strings) {
    const DetailStrings texts(strings);
    const TimeFormat stamp = [=](const QDateTime& time) {
        // Date and time come from the same local value. 23:30 UTC on 5 March is 00:30 on 6 March
        // one hour further east, so a date taken before the conversion would name the wrong day.
        const QDateTime local = time.toLocalTime();
        return dateWithWeekday(local.date(), strings) + " · " +
               timeWithSeconds(local.time(), use24HourTime, strings);
    };
    QList<DetailRow> rows{sectionRow(texts.message())};
    rows += factRows(details, stamp, strings);

    rows += sectionRow(texts.readBy(int(details.readBy.size())));
    for (const auto& reader : details.readBy)
        rows += personRow(reader.userId, reader.name, stamp(reader.time), reader.avatar);
    if (details.readBy.isEmpty()) rows.append({.kind = Kind::note, .text = texts.nobodyHasRead()});

    if (!details.participants.isEmpty())
        rows += sectionRow(texts.notReadYet(int(details.participants.size())));
    for (const auto& member : details.participants) {
        rows += personRow(member.userId, member.name, {}, member.avatar);
        // Dims the person just appended, so this has to follow the append directly.
        rows.last().isDimmed = true;
    }

    if (details.edited()) rows << sectionRow(texts.editHistory()) << versionRows(details.edits, stamp, texts);

    if (!details.reactions.isEmpty()) rows += sectionRow(texts.reactions());
    for (const auto& [key, senders] : details.reactions) {
        rows.append({.kind = Kind::reactionKey, .text = reactionLabel(key)});
        for (const auto& sender : senders) rows += personRow(sender.userId, sender.name, stamp(sender.time));
    }
    return rows;
}

// Dividers go between versions, not around them: three versions give five rows, and an empty list
// gives none.
QList<DetailRow> editHistoryRows(const QList<MessageEdit>& edits, Strings strings) {
    const TimeFormat stamp = [strings](const QDateTime& time) { return formatFullTime(time, strings); };
    QList<DetailRow> rows;
    for (const DetailRow& version : versionRows(edits, stamp, DetailStrings(strings))) {
        if (!rows.isEmpty()) rows.append({.kind = Kind::divider});
        rows.append(version);
    }
    return rows;
}

QList<DetailRow> reactionSenderRows(const ReactionSummary& summary, bool use24HourTime, Strings strings) {
    QList<DetailRow> rows;
    for (const auto& [id, name, time] : summary.senders) {
        const QString stamp = formatMediumDate(time.toLocalTime().date(), strings) + " · " +
                              formatTime(time, use24HourTime, strings);
        rows += personRow(id, name, stamp);
    }
    return rows;
}

// Takes no setting and always uses the 24-hour clock, which therefore also holds for the stamps in
// the edit history.
QString formatFullTime(const QDateTime& time, Strings strings) {
    const QDateTime local = time.toLocalTime();
    return dateWithWeekday(local.date(), strings) + u' ' + timeWithSeconds(local.time(), true, strings);
}

// `factRows` shows this text for own messages only; for those of others it says that they were
// received, though icon and error mark still follow the status.
QString deliveryLabel(SendStatus status, Strings strings) {
    const DetailStrings texts(strings);
    switch (status) {
        case SendStatus::failed: return texts.sendingFailed();
        case SendStatus::sending: return texts.sending();
        case SendStatus::sent: return texts.accepted();
        case SendStatus::synced: return texts.delivered();
    }
    Q_UNREACHABLE();
}

// Runs of white space, line breaks included, become one space, and the ends are trimmed. A key
// made up of nothing else comes out empty.
QString reactionLabel(const QString& key) {
    // The whole key: a cut by characters would split the emoji sequences that reactions mostly are. Where a
    // key is too long for its place, the view elides it.
    return key.simplified().removeIf(isDirectionControl);
}

}  // namespace ostrel
