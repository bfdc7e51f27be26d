#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "features/chat/media/attachment_files.h"

namespace ostrel {

class Overlays;

/// Saves into the configured folder, and says in a snack where the file went or why it could not be saved.
Task<> saveAttachmentWithFeedback(AttachmentFiles& files, Overlays& overlays, matrix::EventPtr event,
                                  AttachmentProgress onProgress = {});

/// The state of a button that saves one attachment. A save goes on to its end when the button is gone.
class SaveController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool saving MEMBER _isSaving NOTIFY changed FINAL)
    /// From 0 to 1; negative while unknown.
    Q_PROPERTY(qreal progress MEMBER _progress NOTIFY changed FINAL)

public:
    enum class Feedback { always, whileShown };

    SaveController(AttachmentFiles& files, Overlays& overlays, matrix::EventPtr event, Feedback feedback);

    void setEvent(matrix::EventPtr event) { _event = std::move(event); }
    Q_INVOKABLE Detached save();

signals:
    void changed();

private:
    AttachmentFiles& _files;
    Overlays& _overlays;
    matrix::EventPtr _event;
    const Feedback _feedback;
    bool _isSaving = false;
    qreal _progress = -1;
};

/// `received` as a part of `total`; negative when that is unknown.
qreal progressFraction(qint64 received, std::optional<qint64> total);

}  // namespace ostrel
