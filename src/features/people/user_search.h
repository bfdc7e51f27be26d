#pragma once

#include <QPointer>
#include <QQmlEngine>
#include <QSet>

#include "base/clock.h"
#include "base/keyed_list_model.h"
#include "base/task.h"
#include "matrix/account/users.h"

namespace ostrel {

/// The people that a search has found, in order, each once.
QList<matrix::Profile> mergeSearchResults(const std::optional<matrix::Profile>& typed,
                                          const QList<matrix::Profile>& directory, const matrix::UserId& own);

/// The partners of the account's direct chats, each once, in the order of the rooms.
QList<matrix::Profile> suggestedFromDirectChats(matrix::Client& client);

/// One person in a list of people.
struct PersonRow {
    Q_GADGET
    QML_VALUE_TYPE(personRow)
    Q_PROPERTY(QString userId MEMBER userId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QUrl avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString userId;
    QString title;
    QUrl avatarUrl;
    bool selected = false;

    const QString& key() const { return userId; }
    bool operator==(const PersonRow&) const = default;
};

/// A search for people: a typed or pasted id first, then the server's directory; the direct chats' partners
/// while nothing is typed. The directory is asked once the typing has rested for 300 ms.
class UserSearchController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString text READ text WRITE input NOTIFY textChanged)
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool showsSuggestions READ showsSuggestions NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QString hint MEMBER _hint CONSTANT)

public:
    static constexpr auto kSettleTime = 300ms;
    static constexpr int kDirectoryLimit = 30;

    UserSearchController(matrix::Client& client, Clock& clock, QString hint,
                         QSet<matrix::UserId> excluded = {});

    QString text() const { return _text; }
    /// Takes what is typed; the query follows once the typing rests.
    void input(const QString& text);
    /// The query that the results are for, trimmed.
    const QString& query() const { return _query; }
    QAbstractListModel* rows() { return &_rows; }
    bool loading() const { return _loading; }
    QString error() const { return _error; }
    bool showsSuggestions() const { return _query.isEmpty() && _rows.rowCount() > 0; }
    QString emptyTitle() const;
    QString emptyMessage() const;

    const QList<matrix::Profile>& results() const { return _results; }
    std::optional<matrix::Profile> find(const QString& userId) const;
    /// Marks these as selected.
    void setSelected(QSet<QString> userIds);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void pick(const QString& userId);

signals:
    void textChanged();
    void changed();
    void picked(const matrix::Profile& person);

private:
    void setQuery(const QString& query);
    Task<> search(QString query, int generation);
    void show(QList<matrix::Profile> people);
    void present();

    matrix::Client& _client;
    Timer _settle;
    QString _hint;
    QSet<matrix::UserId> _excluded;
    QSet<QString> _selected;
    QString _text;
    QString _query;
    QList<matrix::Profile> _results;
    KeyedListModel<PersonRow> _rows;
    bool _loading = false;
    QString _error;
    int _generation = 0;
};

}  // namespace ostrel
