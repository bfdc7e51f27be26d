#pragma once

#include "base/task.h"
#include "core/view/view.h"
#include "features/settings/chat/preference_choice.h"

namespace ostrel {

class CallPort;
class FileDialogs;
class Overlays;
class StickersPort;

/// What the chat preferences need beyond the switches, which bind to `ChatPrefsController` directly.
class ChatPrefsScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::PreferenceChoice* homeLayout READ homeLayout CONSTANT FINAL)
    Q_PROPERTY(ostrel::PreferenceChoice* sortMode READ sortMode CONSTANT FINAL)
    Q_PROPERTY(ostrel::PreferenceChoice* tileDensity READ tileDensity CONSTANT FINAL)
    Q_PROPERTY(ostrel::PreferenceChoice* swipeActionLeft READ swipeActionLeft CONSTANT FINAL)
    Q_PROPERTY(ostrel::PreferenceChoice* swipeActionRight READ swipeActionRight CONSTANT FINAL)
    Q_PROPERTY(ostrel::View stickerSection MEMBER _stickerSection NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(ostrel::View callSection MEMBER _callSection NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(QString downloadFolder READ downloadFolder NOTIFY downloadFolderChanged FINAL)
    Q_PROPERTY(bool hasOwnFolder READ hasOwnFolder NOTIFY downloadFolderChanged FINAL)

public:
    struct Services {
        ChatPrefsController& prefs;
        FileDialogs& dialogs;
        Overlays& overlays;
        StickersPort& stickers;
        CallPort& calls;
    };

    /// `defaultFolder` is where downloads go unless the user picks a folder; empty if that is not known.
    ChatPrefsScreenController(Services services, QString defaultFolder);

    PreferenceChoice* homeLayout() { return &_homeLayout; }
    PreferenceChoice* sortMode() { return &_sortMode; }
    PreferenceChoice* tileDensity() { return &_tileDensity; }
    PreferenceChoice* swipeActionLeft() { return &_swipeActionLeft; }
    PreferenceChoice* swipeActionRight() { return &_swipeActionRight; }

    /// The line under "Download folder".
    QString downloadFolder() const;
    bool hasOwnFolder() const { return _services.prefs.prefs().downloadFolder.has_value(); }

    Q_INVOKABLE void pickFolder();
    Q_INVOKABLE void useDefaultFolder() { _services.prefs.setDownloadFolder(std::nullopt); }

signals:
    void downloadFolderChanged();
    void sectionsChanged();

private:
    Task<> pickAndStoreFolder();
    void refreshSections();

    Services _services;
    QString _defaultFolder;
    View _stickerSection;
    View _callSection;
    PreferenceChoice _homeLayout{_services.prefs, &ChatPrefs::homeLayout,
                                 &ChatPrefsController::setHomeLayout};
    PreferenceChoice _sortMode{_services.prefs, &ChatPrefs::sortMode, &ChatPrefsController::setSortMode};
    PreferenceChoice _tileDensity{_services.prefs, &ChatPrefs::tileDensity,
                                  &ChatPrefsController::setTileDensity};
    PreferenceChoice _swipeActionLeft{_services.prefs, &ChatPrefs::swipeActionLeft,
                                      &ChatPrefsController::setSwipeActionLeft};
    PreferenceChoice _swipeActionRight{_services.prefs, &ChatPrefs::swipeActionRight,
                                       &ChatPrefsController::setSwipeActionRight};
};

}  // namespace ostrel
