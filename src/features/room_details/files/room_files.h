#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/event.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

/// The kinds of file, in the order of the screen's filter chips.
enum class FileCategory { pdf, document, audio, other };

FileCategory fileCategoryFor(const QString& mimeType, const QString& messageType, const QString& fileName);
FileCategory fileCategoryOf(const matrix::Event& event);
/// The name of a message's attachment: its "filename", else its "body".
QString attachmentNameOf(const matrix::Event& event);
/// The declared MIME type in lower case; empty when there is none.
QString attachmentMimeOf(const matrix::Event& event);
/// The declared size in bytes, a fraction cut off.
std::optional<qint64> attachmentSizeOf(const matrix::Event& event);

/// The first day, at 00:00 local time, of the month in which the event was sent.
QDateTime monthOf(const matrix::Event& event);

/// Runs of adjacent items of the same month, in their order.
template <typename Item>
QList<std::pair<QDateTime, QList<Item>>> groupByMonth(const QList<Item>& items,
                                                      const std::function<QDateTime(const Item&)>& keyOf) {
    QList<std::pair<QDateTime, QList<Item>>> groups;
    for (const Item& item : items) {
        const QDateTime key = keyOf(item);
        if (groups.isEmpty() || groups.back().first != key ||
            groups.back().first.timeSpec() != key.timeSpec())
            groups.append({key, {}});
        groups.back().second.append(item);
    }
    return groups;
}

/// One web link mentioned in one message.
struct RoomLink {
    QString url;
    /// The message as sent.
    matrix::EventPtr event;
    /// The title of the message's link preview for this link.
    std::optional<QString> title;
    /// The plain text of the message as last edited.
    QString text;

    bool operator==(const RoomLink&) const = default;
};

/// What a room's history holds of photos, videos, files and links, as far as it is loaded. Each list is
/// newest first and holds messages as sent, sorted by their latest edit.
struct RoomFiles {
    QList<matrix::EventPtr> media;
    /// Files and audio files; voice messages are not listed.
    QList<matrix::EventPtr> files;
    QList<RoomLink> links;
    /// The messages looked at, deleted ones and edits included.
    int scannedMessages = 0;
    /// The history is loaded to its start, or the room is unknown.
    bool complete = false;
    /// Of opening the timeline or of the last page of history.
    std::exception_ptr error;

    static RoomFiles unknownRoom() { return {.complete = true}; }
    static RoomFiles opening() { return {}; }
};

/// Sorts `events` (newest first) into the lists. With a timeline, each message is read as last edited.
RoomFiles collectRoomFiles(const QList<matrix::EventPtr>& events, bool complete, std::exception_ptr error,
                           const matrix::Timeline* timeline);

/// The longest that `collectRoomFilesInSlices` holds the thread at a time.
inline constexpr std::chrono::milliseconds kCollectSlice{4};

/// `collectRoomFiles` a slice at a time, so that a long history does not hold the window: each slice ends
/// after `kCollectSlice`, and the next one follows in a later turn of the event loop. Once a given timeline
/// is gone or a stop is requested, what was sorted so far is the result.
Task<RoomFiles> collectRoomFilesInSlices(QList<matrix::EventPtr> events, bool complete,
                                         std::exception_ptr error, QPointer<const matrix::Timeline> timeline,
                                         std::stop_token stop = {});

/// The links of a message as sent, read from `displayed`, its latest version.
QList<RoomLink> linksOf(const matrix::EventPtr& sent, const matrix::Event& displayed);
/// The title that a message's link previews give `url`.
std::optional<QString> previewTitle(JsonView previews, const QString& url);

/// Pages a room's whole history, 250 events at a time, and publishes its files after every page. A failed
/// page keeps what is loaded; `retry` resumes from there.
class RoomFilesController : public QObject {
    Q_OBJECT

public:
    static constexpr int kPageEvents = 250;
    static constexpr int kCollectDelayMs = 300;

    RoomFilesController(matrix::Client& client, matrix::RoomId room);
    ~RoomFilesController() override;

    const RoomFiles& state() const { return _state; }
    /// Ends when the resumed paging or the new opening ends; at once while paging runs.
    Task<> retry();

signals:
    void changed();

private:
    Task<> open(int generation);
    Task<> pageHistory(int generation);
    void scheduleCollect();
    /// The flags at once, the lists once they are sorted. A later call supersedes a collection that runs.
    Detached collect();
    void stop();

    matrix::Client& _client;
    matrix::RoomId _room;
    std::unique_ptr<matrix::Timeline> _timeline;
    QTimer _collectTimer;
    /// Of the collection that runs: one that a later one supersedes stops at its next slice.
    std::stop_source _collecting;
    std::exception_ptr _error;
    bool _isPaging = false;
    int _generation = 0;
    int _collection = 0;
    RoomFiles _state;
};

/// One collection per account and room, while a screen holds it.
extern const KeyedProvider<std::pair<QString, matrix::RoomId>, RoomFilesController> roomFilesProvider;
std::shared_ptr<RoomFilesController> holdRoomFiles(ProviderScope& scope, const matrix::RoomId& room);

/// The newest photos and videos of a room, after one short request of older history, for the preview of its
/// details. Computed once for as long as somebody holds it.
class RoomMedia : public QObject {
    Q_OBJECT

public:
    static constexpr int kOlderEvents = 100;

    RoomMedia(matrix::Client& client, matrix::RoomId room);

    bool isLoading() const { return _isLoading; }
    bool hasFailed() const { return _hasFailed; }
    /// Newest first.
    const QList<matrix::EventPtr>& events() const { return _events; }

signals:
    void changed();

private:
    Detached load(matrix::RoomId room);

    matrix::Client& _client;
    bool _isLoading = true;
    bool _hasFailed = false;
    QList<matrix::EventPtr> _events;
};

extern const KeyedProvider<std::pair<QString, matrix::RoomId>, RoomMedia> roomMediaProvider;
std::shared_ptr<RoomMedia> holdRoomMedia(ProviderScope& scope, const matrix::RoomId& room);

/// An image or video message that has not been redacted.
bool isMediaEvent(const matrix::Event& event);

}  // namespace ostrel
