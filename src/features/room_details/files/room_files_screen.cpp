/*
 * Turns the loaded files, media and links of one room into the rows of three tabs, and carries out
 * what the user does with an item. Data flows one way: the collection signals a change, rebuild
 * takes the time and language, buildRows updates the three row models, and finishRows continues in
 * later turns when a slice was not enough. Months, send times and categories are cached by event
 * id, so a new snapshot costs little. Item actions look the item up by id in the current snapshot
 * or among the tiles, and do nothing when it is gone. An opening file is tracked by event id apart
 * from its row, so its progress survives a rebuild.
 */
#include "features/room_details/files/room_files_screen.h"

#include <QPointer>
#include <QSet>
#include <QUrl>

#include "base/async.h"
#include "base/clock.h"
#include "core/l10n/common_strings.h"
#include "core/matrix/display_names.h"
#include "core/overlays/overlays.h"
#include "core/router/router.h"
#include "core/utils/format.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/media/save_controller.h"
#include "features/room_details/files/room_files_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "platform/launcher.h"

namespace ostrel {
namespace {

constexpr int kLinkTextLimit = 200;
// Counts the characters after the dot; a longer ending is taken as part of the name.
constexpr int kMaxKindLength = 5;

QString categoryLabel(FileCategory category, const RoomFilesStrings& texts) {
    switch (category) {
        case FileCategory::pdf: return texts.pdf();
        case FileCategory::document: return texts.documents();
        case FileCategory::audio: return texts.audio();
        case FileCategory::other: return texts.otherFiles();
    }
    return {};
}

QString categoryIcon(FileCategory category) {
    switch (category) {
        case FileCategory::pdf: return QStringLiteral("picture_as_pdf");
        case FileCategory::document: return QStringLiteral("description");
        case FileCategory::audio: return QStringLiteral("music_note");
        case FileCategory::other: return QStringLiteral("insert_drive_file");
    }
    return {};
}

// Works the category out anew each time; the controller's categoryOf caches the result by event
// id.
FileCategory categoryOfFile(const matrix::Event& event) {
    return fileCategoryFor(attachmentMimeOf(event), event.content["msgtype"].toString(),
                           attachmentNameOf(event));
}

// A count of zero leaves the bare tab name.
QString withCount(const QString& tab, qsizetype count, Strings strings) {
    if (count == 0) return tab;
    return RoomFilesStrings(strings).tabWithCount(tab, strings.locale().toString(count));
}

// One message can hold several links, so the event id alone would not tell their rows apart.
// linkById compares against the same string, so rows and lookups must both build it here.
QString linkRowId(const RoomLink& link) {
    return link.event->id.toString() + u' ' + link.url;
}

/// Opens a file in its program, or saves it when there is none. It runs to its end when the screen is gone,
/// and then says nothing.
Task<> openRoomFile(AttachmentFiles& files, Overlays& overlays, matrix::EventPtr event,
                    QPointer<RoomFilesScreenController> screen) {
    const QString id = event->id.toString();
    // The callback can outlive the screen, hence the QPointer. Without a total, or with a total of
    // 0, the progress stays at -1 and the division is never reached. With 300 of 1200 bytes the
    // row gets 0.25; with 1500 of 1200 the clamp keeps it at 1.
    const auto onProgress = [screen, id](qint64 received, std::optional<qint64> total) {
        if (screen && total && *total > 0)
            screen->setOpenProgress(id, std::clamp(static_cast<qreal>(received) / *total, 0.0, 1.0));
    };
    try {
        const bool opened = co_await files.openAttachment(event, onProgress);
        // The screen is tested again after the wait, since it may have closed meanwhile; then the
        // file is not saved either. The save runs inside the same try, so an exception from it is
        // shown like one from opening.
        if (!opened && screen) {
            overlays.showInfoSnack(RoomFilesStrings().savedInstead());
            co_await saveAttachmentWithFeedback(files, overlays, event);
        }
    } catch (const std::exception&) {
        if (screen) overlays.showErrorSnack(std::current_exception());
    }
    // Reached after an open, a save and a caught exception alike, so that the row does not stay in
    // its opening state.
    if (screen) screen->finishOpen(id);
}

}  // namespace

QString fileKindLabel(const matrix::Event& event, Strings strings) {
    const RoomFilesStrings texts(strings);
    const QString name = attachmentNameOf(event);
    // The last dot counts, and one at the very start does not: "report.docx" has its dot at 6 and
    // 4 characters after it, which gives "DOCX". "notes.markdown" has 8 after it, more than the
    // limit, and ".env" has its dot at 0, so both count as having no extension. A name that ends
    // in a dot gives an empty extension as well.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext =
        dot > 0 && name.size() - dot - 1 <= kMaxKindLength ? name.mid(dot + 1).toUpper() : QString();
    const FileCategory category = categoryOfFile(event);
    // A PDF gets its label whatever its name says. For the others the extension wins, so
    // "song.mp3" reads "MP3", and the category's label is only the fallback.
    if (category == FileCategory::pdf) return texts.pdf();
    if (category == FileCategory::audio && ext.isEmpty()) return texts.audio();
    if (!ext.isEmpty()) return ext;
    if (category == FileCategory::document) return texts.documents();
    return texts.file();
}

RoomFilesScreenController::RoomFilesScreenController(Services services,
                                                     std::shared_ptr<RoomFilesController> collection,
                                                     matrix::RoomId room)
    : _services(services), _collection(std::move(collection)), _room(std::move(room)) {
    connect(_collection.get(), &RoomFilesController::changed, this, &RoomFilesScreenController::rebuild);
    connect(&Strings::installed(), &ObservableBase::changed, this, &RoomFilesScreenController::rebuild);
    // Only the properties are read again here, such as the room's name; the rows are left as they
    // are.
    connect(&_services.client.rooms(), &matrix::Rooms::roomChanged, this, [this](matrix::Room* room) {
        if (room->id() == _room) emit changed();
    });
    // The rows name each sender as the room knows them.
    if (matrix::Room* room = _services.client.rooms().find(_room)) {
        // This only forgets the built rows that name senders. They take the new names when a later
        // rebuild runs.
        connect(room, &matrix::Room::stateChanged, this, [this](const matrix::EventPtr& event) {
            if (event->type == u"m.room.member") forgetNamedRows();
        });
    }
    // The first rebuild also sets the local time and the day, which the row builders depend on.
    rebuild();
}

RoomFilesScreenController::~RoomFilesScreenController() = default;

QString RoomFilesScreenController::roomName() const {
    const matrix::Room* room = _services.client.rooms().find(_room);
    return room ? roomDisplayName(*room) : QString();
}

QString RoomFilesScreenController::mediaTab() const {
    return withCount(RoomFilesStrings(_strings).mediaTab(), _collection->state().media.size(), _strings);
}

QString RoomFilesScreenController::filesTab() const {
    return withCount(RoomFilesStrings(_strings).filesTab(), _collection->state().files.size(), _strings);
}

QString RoomFilesScreenController::linksTab() const {
    return withCount(RoomFilesStrings(_strings).linksTab(), _collection->state().links.size(), _strings);
}

QString RoomFilesScreenController::progressText() const {
    return RoomFilesStrings(_strings).searchingHistory(
        _strings.locale().toString(_collection->state().scannedMessages));
}

void RoomFilesScreenController::setMediaColumns(int columns) {
    // At least one column is needed: rebuildMedia steps through a month by this number, and a step
    // of 0 would never end.
    columns = std::max(1, columns);
    if (columns == _mediaColumns) return;
    _mediaColumns = columns;
    // The events have not changed, only how many share a row, so the built months are dropped to
    // have them laid out again. The rebuild below has no deadline and finishes in this turn.
    _mediaMonths.clear();
    rebuildMedia();
    emit changed();
}

// The user's choice counts only while files of that category exist. If audio is chosen and the
// last audio file goes, all files are shown; the choice itself is kept and applies again once an
// audio file appears. It reads the counts, so countFiles must have run for the current snapshot.
std::optional<FileCategory> RoomFilesScreenController::effectiveCategory() const {
    return _selected && _fileCounts.contains(*_selected) ? _selected : std::nullopt;
}

void RoomFilesScreenController::rebuild() {
    _localNow = _services.clock.now().toLocalTime();
    // Compared before the new values are stored below. Row texts depend on both the language and
    // the day, so a change of either makes everything built so far stale.
    if (_strings != Strings::current() || _factsDay != _localNow.date()) forgetBuiltRows();
    _strings = Strings::current();
    _factsDay = _localNow.date();
    // Outdates a finishRows still running for an earlier snapshot; it sees the new number at its
    // next turn and ends.
    const int generation = ++_rowsGeneration;
    // The first slice is built right here, so a short history is complete at once; only a
    // remainder is left to later turns.
    if (!buildRows()) finishRows(generation);
    emit changed();
}

bool RoomFilesScreenController::buildRows() {
    // One deadline for all three tabs together, not one for each.
    const QDeadlineTimer deadline(kRowsSlice);
    const bool media = rebuildMedia(deadline);
    const bool files = rebuildFiles(deadline);
    const bool links = rebuildLinks(deadline);
    // The results are stored first so that an unfinished tab cannot short-circuit the ones after
    // it. The counts and chips of the files tab are thus brought up to date even when the media
    // used up the slice.
    return media && files && links;
}

Detached RoomFilesScreenController::finishRows(int generation) {
    // The screen may close between two turns, and its controller with it.
    const QPointer<RoomFilesScreenController> alive(this);
    do {
        co_await nextTurn();
        // The pointer is tested first, since the generation is a member of the controller that may
        // be gone.
        if (!alive || generation != _rowsGeneration) co_return;
    } while (!buildRows());
}

bool RoomFilesScreenController::rebuildMedia(QDeadlineTimer deadline) {
    // The tiles of removed rows may still be bound in views that the list has put by, until a later turn.
    _retiredTiles.clear();
    QSet<QString> shown;
    const auto buildRun = [&](const QDateTime& month, const QList<matrix::EventPtr>& events,
                              std::vector<MediaRow>& rows) {
        // The prefix keeps the header's id apart from that of the row that starts with the same
        // event. Taking the run's first event, not the month, also keeps two separate runs of one
        // month apart.
        rows.push_back({.id = QStringLiteral("month ") + events.front()->id.toString(),
                        .isHeader = true,
                        .title = monthTitle(month)});
        // With 4 columns, 10 events give rows starting at 0, 4 and 8; mid stops at the end of the
        // list, so the last row holds 2 tiles.
        for (qsizetype first = 0; first < events.size(); first += _mediaColumns) {
            MediaRow row{.id = QStringLiteral("tiles ") + events[first]->id.toString()};
            for (const matrix::EventPtr& event : events.mid(first, _mediaColumns)) {
                const QString id = event->id.toString();
                std::unique_ptr<EventThumbnail>& tile = _tiles[id];
                // A tile is reused only for the very same event object. Otherwise it is retired,
                // not destroyed, and moving it out leaves the entry null, so that a new one is
                // made just below.
                if (tile && tile->messageEvent() != event) _retiredTiles.push_back(std::move(tile));
                if (!tile) {
                    tile = std::make_unique<EventThumbnail>(_services.thumbnails, event);
                    // The tile has no parent and is returned to QML by an invokable method, in
                    // which case the engine would take ownership and could delete it. The map's
                    // unique_ptr must stay its only owner.
                    QQmlEngine::setObjectOwnership(tile.get(), QQmlEngine::CppOwnership);
                }
                row.tiles.append(id);
                shown.insert(id);
            }
            rows.push_back(std::move(row));
        }
    };
    const auto update =
        _mediaMonths.update(_collection->state().media, monthOfEvent(), buildRun, _mediaRows, 0, deadline);
    // An event whose rows were replaced may have been built again in this same call, for example
    // when a new one shifted its row. Only tiles that no new row shows are retired; extract gives
    // an empty handle when there was no tile.
    for (const matrix::EventPtr& event : update.replaced) {
        const QString id = event->id.toString();
        if (shown.contains(id)) continue;
        if (auto tile = _tiles.extract(id)) _retiredTiles.push_back(std::move(tile.mapped()));
    }
    return update.isComplete;
}

bool RoomFilesScreenController::rebuildFiles(QDeadlineTimer deadline) {
    const RoomFilesStrings texts(_strings);
    const QList<matrix::EventPtr>& files = _collection->state().files;
    // Comes before effectiveCategory, which reads these counts.
    countFiles(files);
    const std::optional<FileCategory> filter = effectiveCategory();
    // The built months belong to the previous filter, so another filter starts from none.
    if (filter != _shownCategory) _fileMonths.clear();
    _shownCategory = filter;

    _chips.clear();
    // With a single category a filter would change nothing, so there are no chips.
    if (_fileCounts.size() >= 2) {
        _chips.append(
            {.label = texts.tabWithCount(texts.allFiles(), _strings.locale().toString(files.size())),
             .selected = !filter});
        // The map is sorted by the enum's values, which gives the chips their order.
        for (const auto& [category, count] : _fileCounts)
            _chips.append({.label = texts.tabWithCount(categoryLabel(category, texts),
                                                       _strings.locale().toString(count)),
                           .selected = filter == category,
                           .category = static_cast<int>(category)});
    }
    // The chips take up row 0 of the model, in front of the months. That row only marks their
    // place, as the chips themselves are read from the property, so it is replaced just when it
    // appears or disappears. This must happen before the months are updated, because they are
    // placed from the offset chipsRows.
    const int chipsRows = _chips.isEmpty() ? 0 : 1;
    const int shownChipsRows = !_fileRows.rows().empty() && _fileRows.rows().front().isChips ? 1 : 0;
    if (chipsRows != shownChipsRows) {
        std::vector<RoomItemRow> chips;
        if (chipsRows > 0) chips.push_back({.id = QStringLiteral("chips"), .isChips = true});
        _fileRows.replaceRange(0, shownChipsRows, std::move(chips));
    }

    QList<matrix::EventPtr> kept;
    if (filter) {
        for (const matrix::EventPtr& file : files)
            if (categoryOf(*file) == *filter) kept.append(file);
    }
    const auto buildRun = [&](const QDateTime& month, const QList<matrix::EventPtr>& events,
                              std::vector<RoomItemRow>& rows) {
        rows.push_back({.id = QStringLiteral("month ") + events.front()->id.toString(),
                        .isHeader = true,
                        .title = monthTitle(month)});
        for (const matrix::EventPtr& event : events) {
            const QString id = event->id.toString();
            const QString name = attachmentNameOf(*event);
            RoomItemRow row{
                .id = id,
                .title = name.isEmpty() ? texts.file() : name,
                .lines = {metaLine(*event, fileKindLabel(*event, _strings), attachmentSizeOf(*event))},
                .icon = categoryIcon(categoryOf(*event))};
            // A row built while its file is opening takes up the progress already known; without
            // this a new page of history would reset it.
            if (const auto opening = _opening.constFind(id); opening != _opening.constEnd()) {
                row.opening = true;
                row.progress = *opening;
            }
            rows.push_back(std::move(row));
        }
    };
    return _fileMonths.update(filter ? kept : files, monthOfEvent(), buildRun, _fileRows, chipsRows, deadline)
        .isComplete;
}

bool RoomFilesScreenController::rebuildLinks(QDeadlineTimer deadline) {
    const auto buildRun = [&](const QDateTime& month, const QList<RoomLink>& links,
                              std::vector<RoomItemRow>& rows) {
        rows.push_back({.id = QStringLiteral("month ") + linkRowId(links.front()),
                        .isHeader = true,
                        .title = monthTitle(month)});
        for (const RoomLink& link : links) {
            const QUrl url(link.url);
            QString title = link.title.value_or(QString());
            // The title falls back from the preview's title to the host, and to the whole address
            // when it has no host.
            if (title.isEmpty()) title = url.isValid() && !url.host().isEmpty() ? url.host() : link.url;
            QStringList lines{link.url};
            const QString text = oneLine(link.text, kLinkTextLimit);
            // A message that is nothing but the link would only repeat the line above.
            if (!text.isEmpty() && text != link.url) lines.append(text);
            lines.append(metaLine(*link.event, {}, std::nullopt));
            rows.push_back({.id = linkRowId(link), .title = title, .lines = lines, .icon = "link"});
        }
    };
    return _linkMonths
        .update(
            _collection->state().links, [this](const RoomLink& link) { return factsOf(*link.event).month; },
            buildRun, _linkRows, 0, deadline)
        .isComplete;
}

std::function<QDateTime(const matrix::EventPtr&)> RoomFilesScreenController::monthOfEvent() {
    return [this](const matrix::EventPtr& event) { return factsOf(*event).month; };
}

// The reference points into the hash, and a later insertion may move its entries, so take what is
// needed from it before asking for another event. The sent text is worded against the current
// local time and language; rebuild sets both first and clears the cache when the day or the
// language changes.
const RoomFilesScreenController::EventFacts& RoomFilesScreenController::factsOf(const matrix::Event& event) {
    auto facts = _facts.find(event.id);
    if (facts == _facts.end()) {
        // Converted once: each conversion asks the system for its time zone, and a page brings thousands.
        const QDateTime local = event.time().toLocalTime();
        facts = _facts.insert(event.id, {.month = monthStarting(local.date()),
                                         .sent = formatListTimestamp(local, _localNow, _strings, true)});
    }
    return *facts;
}

FileCategory RoomFilesScreenController::categoryOf(const matrix::Event& event) {
    auto category = _categories.find(event.id);
    if (category == _categories.end()) category = _categories.insert(event.id, categoryOfFile(event));
    return *category;
}

void RoomFilesScreenController::countFiles(const QList<matrix::EventPtr>& files) {
    // A page of older history adds files at the end, so only those are counted.
    const bool hasGrown = files.size() >= _countedFiles.size() &&
                          std::equal(_countedFiles.begin(), _countedFiles.end(), files.begin());
    // A list that shrank or differs in an earlier entry, as when a new message arrives at the
    // front, is counted from zero. The categories are cached, so this costs only lookups.
    if (!hasGrown) {
        _fileCounts.clear();
        _countedFiles.clear();
    }
    // If 40 files were counted and 55 arrive with the same first 40, only the last 15 are added.
    for (qsizetype file = _countedFiles.size(); file < files.size(); ++file)
        ++_fileCounts[categoryOf(*files[file])];
    _countedFiles = files;
}

const QDateTime& RoomFilesScreenController::monthStarting(QDate date) {
    // Gives each month its own number: December 2023 is 24288 and January 2024 is 24289.
    const int key = date.year() * 12 + date.month();
    auto month = _monthStarts.find(key);
    if (month == _monthStarts.end())
        month = _monthStarts.insert(key, QDateTime(QDate(date.year(), date.month(), 1), QTime(0, 0)));
    return *month;
}

// The counted files and their counts must go together: countFiles continues from the length of the
// one and adds to the other.
void RoomFilesScreenController::forgetBuiltRows() {
    _facts.clear();
    _categories.clear();
    _countedFiles.clear();
    _fileCounts.clear();
    _mediaMonths.clear();
    forgetNamedRows();
}

// The models keep their rows until the next rebuild; only the record of built months is dropped.
// Media rows name no sender and are left out.
void RoomFilesScreenController::forgetNamedRows() {
    _fileMonths.clear();
    _linkMonths.clear();
}

QString RoomFilesScreenController::metaLine(const matrix::Event& event, const QString& kind,
                                            std::optional<qint64> size) {
    // The order is kind, size, sender and time. Links pass no kind and no size, so theirs has just
    // the last two.
    QStringList parts;
    if (!kind.isEmpty()) parts.append(kind);
    if (size) parts.append(formatFileSize(*size));
    const matrix::Room* room = _services.client.rooms().find(_room);
    // Without the room, the member is made up from the sender's id alone.
    parts.append(room ? userDisplayName(room->members().get(event.sender))
                      : userDisplayName(matrix::Member{.id = event.sender}));
    parts.append(factsOf(event).sent);
    return parts.join(u" · ");
}

QString RoomFilesScreenController::monthTitle(const QDateTime& month) const {
    return _strings.locale().toString(month.date(), u"MMMM yyyy");
}

// Null when no tile is held for the event. The controller keeps ownership.
EventThumbnail* RoomFilesScreenController::tile(const QString& eventId) const {
    const auto tile = _tiles.find(eventId);
    return tile == _tiles.end() ? nullptr : tile->second.get();
}

Detached RoomFilesScreenController::retry() {
    // Needs no rebuild afterwards, since the collection's changed signal triggers it.
    co_await _collection->retry();
}

void RoomFilesScreenController::selectCategory(int category) {
    // The numbers are those the chips carry; a negative one stands for all files.
    const std::optional<FileCategory> chosen =
        category < 0 ? std::nullopt : std::optional(static_cast<FileCategory>(category));
    if (chosen == effectiveCategory()) return;
    _selected = chosen;
    // Built without a deadline, so the filtered list is complete before the views hear of the
    // change.
    rebuildFiles();
    emit changed();
}

matrix::EventPtr RoomFilesScreenController::fileById(const QString& id) const {
    for (const matrix::EventPtr& file : _collection->state().files)
        if (file->id.toString() == id) return file;
    return nullptr;
}

// The pointer leads into the collection's current list and holds only until that list is replaced.
// Callers use it at once or copy from it, and keep the id for later.
const RoomLink* RoomFilesScreenController::linkById(const QString& id) const {
    for (const RoomLink& link : _collection->state().links)
        if (linkRowId(link) == id) return &link;
    return nullptr;
}

void RoomFilesScreenController::setOpenProgress(const QString& id, qreal progress) {
    _opening.insert(id, progress);
    refreshFileRow(id);
}

void RoomFilesScreenController::finishOpen(const QString& id) {
    _opening.remove(id);
    refreshFileRow(id);
}

void RoomFilesScreenController::refreshFileRow(const QString& id) {
    const int index = _fileRows.indexOf(id);
    // The file may be filtered out, not built yet or gone. Its entry in the map of opens remains
    // the truth, and rebuildFiles reads it when the row is built.
    if (index < 0) return;
    RoomItemRow row = _fileRows.rows()[index];
    const auto opening = _opening.constFind(id);
    row.opening = opening != _opening.constEnd();
    row.progress = row.opening ? *opening : -1;
    _fileRows.setRow(index, std::move(row));
}

void RoomFilesScreenController::openFile(const QString& id) {
    const matrix::EventPtr event = fileById(id);
    // A second click while the file is opening is ignored.
    if (!event || _opening.contains(id)) return;
    // Spinning until the size is known.
    setOpenProgress(id, -1);
    // Started only after the entry is made: finishOpen removes it, and an entry made afterwards
    // could outlast an open that ends at once.
    openRoomFile(_services.files, _services.overlays, event, QPointer(this)).detach();
}

void RoomFilesScreenController::openLink(const QString& id) {
    const RoomLink* link = linkById(id);
    if (!link) return;
    const QUrl url(link->url, QUrl::StrictMode);
    // An address that is malformed, has no scheme, such as "example.org/a", or is refused by the
    // launcher is copied instead, so the click still has a result.
    if (url.isValid() && !url.scheme().isEmpty() && _services.launcher.openUrl(url)) return;
    _services.overlays.copyToClipboard(link->url, RoomFilesStrings(_strings).link());
}

// The action keeps the id, not the file, so that choosing it goes through openFile with its fresh
// lookup and its check for an open already running.
void RoomFilesScreenController::showFileActions(const QString& id) {
    if (const matrix::EventPtr event = fileById(id))
        showRoomItemActions(event, [this, id] { openFile(id); }, std::nullopt);
}

void RoomFilesScreenController::showLinkActions(const QString& id) {
    if (const RoomLink* link = linkById(id))
        showRoomItemActions(link->event, [this, id] { openLink(id); }, link->url);
}

void RoomFilesScreenController::showMediaActions(const QString& eventId) {
    const auto tile = _tiles.find(eventId);
    if (tile == _tiles.end()) return;
    // The event comes from the tile, which holds the same object that the row was built from.
    const matrix::EventPtr event = tile->second->messageEvent();
    const MediaPages& pages = _services.thumbnails.pages;
    showRoomItemActions(event, [&pages, event] { openMediaEvent(pages, event).detach(); }, std::nullopt);
}

// The arguments are taken by value because the coroutine waits while the sheet is open, and the
// list a link came from may be replaced in that time.
Detached RoomFilesScreenController::showRoomItemActions(matrix::EventPtr event, std::function<void()> open,
                                                        std::optional<QString> link) {
    enum class Choice { open, save, copy, showInChat };
    // The second entry is copy for a link and save for an attachment. Copy is therefore offered
    // only when the link is set, which the dereference at the end relies on.
    const QList<Choice> choices{Choice::open, link ? Choice::copy : Choice::save, Choice::showInChat};
    const std::optional<Choice> choice = co_await _services.overlays.showOstrelSheet(
        choices,
        [choices](Strings strings) {
            const RoomFilesStrings texts(strings);
            QList<SheetAction> rows;
            for (const Choice choice : choices) {
                switch (choice) {
                    case Choice::open: rows.append({.icon = "open_in_new", .label = texts.open()}); break;
                    case Choice::copy:
                        rows.append({.icon = "content_copy", .label = texts.copyLink()});
                        break;
                    case Choice::save:
                        rows.append({.icon = "download", .label = CommonStrings(strings).save()});
                        break;
                    case Choice::showInChat:
                        rows.append({.icon = "location_on", .label = texts.showInChat()});
                        break;
                }
            }
            return rows;
        },
        [](Strings) { return QString(); });
    const RoomFilesStrings texts(_strings);
    // The sheet was closed without a choice.
    if (!choice) co_return;
    switch (*choice) {
        case Choice::open: open(); break;
        case Choice::save:
            // Runs on by itself; nothing here waits for the save.
            saveAttachmentWithFeedback(_services.files, _services.overlays, event).detach();
            break;
        case Choice::copy: _services.overlays.copyToClipboard(*link, texts.link()); break;
        case Choice::showInChat: _services.router.openRoomAtEvent(_room, event->id); break;
    }
}

}  // namespace ostrel
