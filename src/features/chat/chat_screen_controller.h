/*
 * Declares the controller behind the chat screen, which exposes a room's header, search and parts
 * as properties. The timeline pointer decides whether there is a room, and the views for timeline,
 * composer and calls follow from it. Properties are grouped by signal: partsChanged covers the
 * parts, callsChanged the call views and headerChanged the texts and the avatar. Code that changes
 * such a state must emit the signal of its group, or the bindings go stale.
 */
#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "base/clock.h"
#include "core/router/route.h"
#include "features/chat/base/chat_header.h"
#include "features/chat/timeline/timeline_controller.h"

namespace ostrel {

class CallPort;
class ChatComposerState;
class ReportPort;
class Router;

/// The screen of one room: its bar with the search, and the parts below. Until the account knows the room
/// there are no parts.
class ChatScreenController : public QObject, public RouteFollower {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString roomId READ roomIdText CONSTANT)
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY partsChanged)
    Q_PROPERTY(ostrel::View timeline READ timeline NOTIFY partsChanged)
    Q_PROPERTY(ostrel::View composer READ composer NOTIFY partsChanged)
    Q_PROPERTY(ostrel::View devicesHint READ devicesHint NOTIFY partsChanged)
    Q_PROPERTY(ostrel::View callActions READ callActions NOTIFY callsChanged)
    Q_PROPERTY(ostrel::View callBanner READ callBanner NOTIFY callsChanged)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY headerChanged)
    Q_PROPERTY(QUrl avatar READ avatar NOTIFY headerChanged)
    Q_PROPERTY(bool encrypted READ isEncrypted NOTIFY headerChanged)
    Q_PROPERTY(bool searchOpen READ isSearchOpen NOTIFY searchOpenChanged)
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)
    Q_PROPERTY(bool hasMedia READ hasMedia CONSTANT)
    Q_PROPERTY(bool canReport READ canReport NOTIFY canReportChanged)

public:
    // Made together and dropped together. An empty Parts, with a null timeline, means that the
    // room is not known.
    struct Parts {
        std::shared_ptr<TimelineController> timeline;
        std::shared_ptr<ChatComposerState> composer;
        View devicesHint;
    };

    // The references are kept for the controller's whole life, so what they point to must outlive
    // it.
    struct Services {
        matrix::Client& client;
        Router& router;
        // Called when the room appears and not at construction, and once more for each time it
        // comes back after a removal. It must set the timeline, or hasRoom() stays false.
        std::function<Parts()> makeParts;
        CallPort& calls;
        ReportPort& reports;
    };

    ChatScreenController(matrix::RoomId roomId, Services services);

    // May come before the room is known; the wishes of the location are then kept until the parts
    // exist.
    void follow(const RouteMatch& match) override;

    QString roomIdText() const { return _roomId.toString(); }
    // The single test for the parts. Check it before touching the timeline or the composer.
    bool hasRoom() const { return _parts.timeline != nullptr; }
    View timeline() const;
    View composer() const;
    View devicesHint() const { return _parts.devicesHint; }
    /// Both are empty until the account knows the room.
    View callActions() const { return _callActions; }
    View callBanner() const { return _callBanner; }

    QString title() const { return _header.name; }
    // Worded anew on each read in the current language, which is why a change of the strings also
    // emits headerChanged.
    QString subtitle() const { return _header.subtitleIn(Strings::current()); }
    QUrl avatar() const { return _avatar; }
    bool isEncrypted() const { return _header.encrypted; }

    bool isSearchOpen() const { return _searchOpen; }
    // Closing also clears the query, through setSearchOpen().
    Q_INVOKABLE void toggleSearch() { setSearchOpen(!_searchOpen); }
    Q_INVOKABLE void search(const QString& text);

    Q_INVOKABLE void sendDroppedFiles(const QList<QUrl>& items);

    bool hasDetails() const;
    bool hasMedia() const;
    bool canReport() const;
    Q_INVOKABLE void openDetails();
    Q_INVOKABLE void openMedia();
    Q_INVOKABLE Detached reportProblem();
    /// The report takes a picture of the window, which the closing menu must have left.
    Q_INVOKABLE void reportProblemAfterMenu();

signals:
    void partsChanged();
    void headerChanged();
    void searchOpenChanged();
    void callsChanged();
    void canReportChanged();

private:
    // Safe to call repeatedly: it refreshes the header and leaves existing parts alone.
    void showRoom(const matrix::Room& room);
    void dropParts();
    void passOnRequests();
    void setSearchOpen(bool open);
    void refreshCalls();

    const matrix::RoomId _roomId;
    Services _services;
    Parts _parts;
    // Kept rather than asked for on each read; refreshCalls() fetches both again when the port
    // changes or the parts come or go.
    View _callActions;
    View _callBanner;
    ChatHeader _header;
    // Derived from _header and renewed only when that changes.
    QUrl _avatar;
    bool _searchOpen = false;
    // Built from the clock in _services, so it has to come after it here: members are initialised
    // in the order of their declaration.
    Timer _reportDelay;
    /// What the location has asked of a timeline that does not exist yet.
    bool _jumpToNewest = false;
    // Empty when no event is asked for, or when the request has been handed over.
    matrix::EventId _initialEventId;
};

}  // namespace ostrel
