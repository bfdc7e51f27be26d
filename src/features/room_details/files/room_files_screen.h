#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include <QPointer>
#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "features/room_details/files/month_rows.h"
#include "features/room_details/files/room_files.h"
#include "features/room_details/files/room_media.h"

namespace ostrel {

class AttachmentFiles;
class Clock;
class Launcher;
class Overlays;
class Router;

/// One line of the files or the links tab: the filter chips, a month's header, or a file or link.
struct RoomItemRow {
    Q_GADGET
    QML_VALUE_TYPE(roomItemRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool isChips MEMBER isChips CONSTANT)
    Q_PROPERTY(bool isHeader MEMBER isHeader CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QStringList lines MEMBER lines CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool opening MEMBER opening CONSTANT)
    /// Of an open, from 0 to 1; negative while the size is unknown.
    Q_PROPERTY(qreal progress MEMBER progress CONSTANT)

public:
    QString id;
    bool isChips = false;
    bool isHeader = false;
    QString title;
    QStringList lines;
    QString icon;
    bool opening = false;
    qreal progress = -1;

    const QString& key() const { return id; }
    bool operator==(const RoomItemRow&) const = default;
};

/// One line of the media tab: a month's header, or a row of tiles.
struct MediaRow {
    Q_GADGET
    QML_VALUE_TYPE(mediaRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool isHeader MEMBER isHeader CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    /// The event ids of the tiles.
    Q_PROPERTY(QStringList tiles MEMBER tiles CONSTANT)

public:
    QString id;
    bool isHeader = false;
    QString title;
    QStringList tiles;

    const QString& key() const { return id; }
    bool operator==(const MediaRow&) const = default;
};

/// A filter of the files tab.
struct CategoryChip {
    Q_GADGET
    QML_VALUE_TYPE(categoryChip)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    /// A `FileCategory`, or -1 for all files.
    Q_PROPERTY(int category MEMBER category CONSTANT)

public:
    QString label;
    bool selected = false;
    int category = -1;
    bool operator==(const CategoryChip&) const = default;
};

/// The longest that the browser builds rows in one turn of the event loop, once it has built a month's.
inline constexpr std::chrono::milliseconds kRowsSlice{4};

/// The kind of a file as its meta line names it: its extension of up to five characters, else its category.
QString fileKindLabel(const matrix::Event& event, Strings strings);

/// The browser of one room's media, files and links, over the room's `RoomFilesController`: three tabs by
/// month, a filter of the files by category, how far the history search has come, and each item's actions.
class RoomFilesScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString roomName READ roomName NOTIFY changed FINAL)
    Q_PROPERTY(QString mediaTab READ mediaTab NOTIFY changed FINAL)
    Q_PROPERTY(QString filesTab READ filesTab NOTIFY changed FINAL)
    Q_PROPERTY(QString linksTab READ linksTab NOTIFY changed FINAL)
    Q_PROPERTY(bool failed READ failed NOTIFY changed FINAL)
    /// The search has not reached the start of the history and has not failed.
    Q_PROPERTY(bool searching READ searching NOTIFY changed FINAL)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed FINAL)
    Q_PROPERTY(QAbstractListModel* mediaRows READ mediaRows CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* fileRows READ fileRows CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* linkRows READ linkRows CONSTANT FINAL)
    /// Empty unless files of two categories or more are there.
    Q_PROPERTY(QList<ostrel::CategoryChip> chips READ chips NOTIFY changed FINAL)
    /// Tiles in a row of the media tab, which its width decides.
    Q_PROPERTY(int mediaColumns READ mediaColumns WRITE setMediaColumns NOTIFY changed FINAL)

public:
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        Router& router;
        AttachmentFiles& files;
        Launcher& launcher;
        const Clock& clock;
        EventThumbnail::Services thumbnails;
    };

    RoomFilesScreenController(Services services, std::shared_ptr<RoomFilesController> collection,
                              matrix::RoomId room);
    ~RoomFilesScreenController() override;

    QString roomName() const;
    QString mediaTab() const;
    QString filesTab() const;
    QString linksTab() const;
    bool failed() const { return _collection->state().error != nullptr; }
    bool searching() const { return !_collection->state().complete && !failed(); }
    QString progressText() const;
    QAbstractListModel* mediaRows() { return &_mediaRows; }
    QAbstractListModel* fileRows() { return &_fileRows; }
    QAbstractListModel* linkRows() { return &_linkRows; }
    QList<CategoryChip> chips() const { return _chips; }
    int mediaColumns() const { return _mediaColumns; }
    void setMediaColumns(int columns);

    /// The category of the files shown; none for all of them.
    std::optional<FileCategory> effectiveCategory() const;

    /// The tile of a media row's event.
    Q_INVOKABLE ostrel::EventThumbnail* tile(const QString& eventId) const;

    Q_INVOKABLE Detached retry();
    Q_INVOKABLE void selectCategory(int category);
    Q_INVOKABLE void openFile(const QString& id);
    Q_INVOKABLE void openLink(const QString& id);
    /// The sheet of open, save or copy, and show in chat; `id` is a row's, or an event's for a tile.
    Q_INVOKABLE void showFileActions(const QString& id);
    Q_INVOKABLE void showLinkActions(const QString& id);
    Q_INVOKABLE void showMediaActions(const QString& eventId);

    /// Of the open of a file, which may end after its row is gone; negative while the size is unknown.
    void setOpenProgress(const QString& id, qreal progress);
    void finishOpen(const QString& id);

signals:
    void changed();

private:
    /// What the rows show of an event, worked out once: a long history has thousands of them, and each page
    /// of it brings a new snapshot.
    struct EventFacts {
        QDateTime month;
        QString sent;
    };

    void rebuild();
    /// Builds the rows of what changed, or of a first part of it once `kRowsSlice` has passed; true when
    /// all are built.
    bool buildRows();
    /// Builds the rest of the rows a slice a turn, until a later snapshot takes over.
    Detached finishRows(int generation);
    bool rebuildMedia(QDeadlineTimer deadline = QDeadlineTimer::Forever);
    bool rebuildFiles(QDeadlineTimer deadline = QDeadlineTimer::Forever);
    bool rebuildLinks(QDeadlineTimer deadline = QDeadlineTimer::Forever);
    QString metaLine(const matrix::Event& event, const QString& kind, std::optional<qint64> size);
    QString monthTitle(const QDateTime& month) const;
    const EventFacts& factsOf(const matrix::Event& event);
    /// The first day of the month at 00:00 local time, made once a month.
    const QDateTime& monthStarting(QDate date);
    FileCategory categoryOf(const matrix::Event& event);
    void countFiles(const QList<matrix::EventPtr>& files);
    std::function<QDateTime(const matrix::EventPtr&)> monthOfEvent();
    void forgetBuiltRows();
    /// Of the rows that name senders, after a change of the room's members.
    void forgetNamedRows();
    matrix::EventPtr fileById(const QString& id) const;
    const RoomLink* linkById(const QString& id) const;
    Detached showRoomItemActions(matrix::EventPtr event, std::function<void()> open,
                                 std::optional<QString> link);
    void refreshFileRow(const QString& id);

    Services _services;
    std::shared_ptr<RoomFilesController> _collection;
    matrix::RoomId _room;
    Strings _strings = Strings::current();
    std::optional<FileCategory> _selected;
    QHash<matrix::EventId, EventFacts> _facts;
    QHash<matrix::EventId, FileCategory> _categories;
    /// The day for which `_facts` and the rows hold, since "Yesterday" changes at midnight.
    QDate _factsDay;
    QDateTime _localNow;
    QHash<int, QDateTime> _monthStarts;
    int _rowsGeneration = 0;
    /// The progress of each open that runs, by event id.
    QHash<QString, qreal> _opening;
    std::map<QString, std::unique_ptr<EventThumbnail>> _tiles;
    std::vector<std::unique_ptr<EventThumbnail>> _retiredTiles;
    int _mediaColumns = 4;
    KeyedListModel<MediaRow> _mediaRows;
    KeyedListModel<RoomItemRow> _fileRows;
    KeyedListModel<RoomItemRow> _linkRows;
    MonthRows<matrix::EventPtr, MediaRow> _mediaMonths;
    MonthRows<matrix::EventPtr, RoomItemRow> _fileMonths;
    MonthRows<RoomLink, RoomItemRow> _linkMonths;
    /// The files of each category among `_countedFiles`.
    std::map<FileCategory, int> _fileCounts;
    QList<matrix::EventPtr> _countedFiles;
    /// The category whose files the rows show.
    std::optional<FileCategory> _shownCategory;
    QList<CategoryChip> _chips;
};

}  // namespace ostrel
