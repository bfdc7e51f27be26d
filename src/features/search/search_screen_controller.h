#pragma once

#include "base/event_loop.h"
#include "core/view/presented_list_model.h"
#include "features/search/search_entries.h"

namespace ostrel {

class ChatPrefsController;
class HitOpener;
class SearchHistoryController;

/// The search screen: its text, its scope, its lines and which of its hits is selected.
class SearchScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(int scopeCount READ scopeCount CONSTANT)
    Q_PROPERTY(QStringList scopeLabels READ scopeLabels NOTIFY changed)
    Q_PROPERTY(int scopeIndex READ scopeIndex WRITE setScopeIndex NOTIFY changed)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY changed)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY changed)

public:
    struct Services {
        matrix::Client& client;
        SearchHistoryController& history;
        ChatPrefsController& prefs;
        Clock& clock;
    };

    SearchScreenController(Services services, std::unique_ptr<GlobalSearchController> search,
                           std::unique_ptr<HitOpener> opener);
    ~SearchScreenController() override;

    const GlobalSearchController& search() const { return *_search; }
    QString text() const { return _text; }
    void setText(const QString& text);
    QAbstractListModel* rows() { return &_rows; }
    bool nothingFound() const { return _rows.rowCount() == 0 && _search->state().loading.isEmpty(); }

    int scopeCount() const { return static_cast<int>(kSearchScopes.size()); }
    /// With the number of hits, once there is a query.
    QStringList scopeLabels() const;
    int scopeIndex() const;
    /// Wraps around at both ends.
    void setScopeIndex(int index);
    void setScope(SearchScope scope);

    /// -1 without any hit.
    int selectedRow() const { return _hitRows.value(_selectedHit, -1); }
    Q_INVOKABLE void moveSelection(int steps);
    Q_INVOKABLE void openSelected() { activate(selectedRow()); }

    /// Opens a hit, repeats a recent search, or shows all of a section.
    Q_INVOKABLE void activate(int row);
    Q_INVOKABLE void forgetSearch(const QString& text);
    Q_INVOKABLE void clearHistory();
    /// The list has been scrolled to its end. It holds only as many of a section's hits as have been asked
    /// for.
    Q_INVOKABLE void showMoreSoon();

signals:
    void textChanged();
    void changed();
    /// The list is about something else now, and is shown from the top.
    void restarted();

private:
    bool hasQuery() const { return !QStringView(_text).trimmed().isEmpty(); }
    SearchRowData present(const SearchEntry& entry) const;
    void showMore();
    void restart();
    void refresh();

    Services _services;
    std::unique_ptr<GlobalSearchController> _search;
    std::unique_ptr<HitOpener> _opener;
    QString _text;
    SearchScope _scope;
    qsizetype _limit = 0;
    PresentedListModel<SearchEntry> _rows;
    QList<int> _hitRows;
    qsizetype _selectedHit = 0;
    CoalescedCall _followRooms;
};

}  // namespace ostrel
