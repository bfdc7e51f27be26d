#pragma once

#include <QObject>
#include <QStringList>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class Clipboard;
class Overlays;
class ShareFacility;

enum class ShareOutcome { success, dismissed, fellBack };

/// Shares files through the system, or else puts their text on the clipboard.
class OstrelShare : public QObject {
public:
    OstrelShare(ShareFacility& facility, Clipboard& clipboard, Overlays& overlays)
        : _facility(facility), _clipboard(clipboard), _overlays(overlays) {}

    /// The fall-back, which shows `fallbackMessage`, runs only while `screen` exists.
    Task<ShareOutcome> shareFiles(QPointer<QObject> screen, QStringList paths, QString fallbackMessage,
                                  QString title);

private:
    ShareFacility& _facility;
    Clipboard& _clipboard;
    Overlays& _overlays;
};

extern const Provider<OstrelShare> ostrelShareProvider;

}  // namespace ostrel
