#pragma once

#include "core/l10n/catalogue.h"
#include "features/chat/actions/message_details.h"

namespace ostrel::detail_row {
Q_NAMESPACE
QML_NAMED_ELEMENT(Detail)
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

enum class Kind { section, fact, person, version, reactionKey, note, divider };
Q_ENUM_NS(Kind)

}  // namespace ostrel::detail_row

namespace ostrel {

/// One row of a sheet about a message.
struct DetailRow {
    Q_GADGET
    QML_VALUE_TYPE(detailRow)
    Q_PROPERTY(ostrel::detail_row::Kind kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QString trailing MEMBER trailing CONSTANT)
    Q_PROPERTY(QString userId MEMBER userId CONSTANT)
    Q_PROPERTY(QUrl avatar MEMBER avatar CONSTANT)
    Q_PROPERTY(bool isError MEMBER isError CONSTANT)
    Q_PROPERTY(bool isCopyable MEMBER isCopyable CONSTANT)
    Q_PROPERTY(bool isDimmed MEMBER isDimmed CONSTANT)
    Q_PROPERTY(bool isCurrent MEMBER isCurrent CONSTANT)

public:
    using Kind = detail_row::Kind;

    Kind kind = Kind::note;
    QString icon;
    QString label;  ///< Above the text.
    QString text;
    QString secondary;  ///< Below the text.
    QString trailing;
    QString userId;
    QUrl avatar;
    bool isError = false;
    bool isCopyable = false;
    bool isDimmed = false;
    bool isCurrent = false;
};

QList<DetailRow> messageDetailRows(const MessageDetails& details, bool use24HourTime, Strings strings);
QList<DetailRow> editHistoryRows(const QList<MessageEdit>& edits, Strings strings);
QList<DetailRow> reactionSenderRows(const ReactionSummary& summary, bool use24HourTime, Strings strings);

/// "Tue, Mar 5, 2024 14:05:09".
QString formatFullTime(const QDateTime& time, Strings strings);
/// How far an own message has come.
QString deliveryLabel(matrix::SendStatus status, Strings strings);
/// A reaction's key, which can be any text, on one line and without direction controls.
QString reactionLabel(const QString& key);

}  // namespace ostrel
