#pragma once

#include "features/chat/base/message_part.h"
#include "features/chat/media/save_controller.h"

namespace ostrel {

/// The texts and the save button of a `FileAttachment`.
class FileCardController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    /// Empty when the message does not say.
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::SaveController* saver READ saver NOTIFY changed FINAL)

public:
    QString title() const;
    QString sizeText() const;
    SaveController* saver() const { return _saver.get(); }

private:
    void bind(ProviderScope& scope) override;
    void restart() override;
    void refresh() override { _saver->setEvent(view().displayEvent); }

    std::function<std::unique_ptr<SaveController>()> _makeSaver;
    std::unique_ptr<SaveController> _saver;
};

/// The text and the button of a `LocationCard`.
class LocationCardController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY changed FINAL)
    Q_PROPERTY(bool hasCoordinates READ hasCoordinates NOTIFY changed FINAL)

public:
    QString text() const;
    bool hasCoordinates() const { return view().latitude && view().longitude; }

    Q_INVOKABLE void openInMaps();

private:
    void bind(ProviderScope& scope) override;

    AttachmentFiles* _files = nullptr;
};

}  // namespace ostrel
