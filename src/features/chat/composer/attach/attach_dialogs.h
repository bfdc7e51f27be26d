#pragma once

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/media/picture_view.h"
#include "core/overlays/overlay_controller.h"
#include "features/chat/composer/attach/picked.h"

namespace ostrel {

class Overlays;

// Each yields nothing when it is cancelled.
Task<std::optional<PickedLocation>> askLocation(Overlays& overlays);
Task<std::optional<PollDraft>> askPollDraft(Overlays& overlays);
/// Shows the picture and yields its caption, which may be empty.
Task<std::optional<QString>> confirmImageSend(Overlays& overlays, PickedAttachment image);

class LocationDialogController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    /// Closes the dialog if both are numbers.
    Q_INVOKABLE void share(const QString& latitude, const QString& longitude);
    const std::optional<PickedLocation>& answer() const { return _answer; }

private:
    std::optional<PickedLocation> _answer;
};

/// The field of one answer in the dialog for a new poll.
struct PollOptionField {
    Q_GADGET

public:
    int serial = 0;
    QString text;

    int key() const { return serial; }
    bool operator==(const PollOptionField&) const = default;
};

class CreatePollController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* options READ options CONSTANT)
    Q_PROPERTY(bool canAddOption READ canAddOption NOTIFY optionCountChanged)
    Q_PROPERTY(bool canRemoveOption READ canRemoveOption NOTIFY optionCountChanged)

public:
    CreatePollController();

    QAbstractListModel* options() { return &_options; }
    bool canAddOption() const { return _options.rowCount() < PollDraft::kMaxAnswers; }
    bool canRemoveOption() const { return _options.rowCount() > PollDraft::kMinAnswers; }
    Q_INVOKABLE void addOption();
    Q_INVOKABLE void removeOption(int index);
    Q_INVOKABLE void setOption(int index, const QString& text);

    /// Closes the dialog if there is a question and enough answers.
    Q_INVOKABLE void submit(const QString& question, bool allowMultiple);
    const std::optional<PollDraft>& answer() const { return _answer; }

signals:
    void optionCountChanged();

private:
    bool hasOption(int index) const { return index >= 0 && index < _options.rowCount(); }

    KeyedListModel<PollOptionField> _options;
    int _lastSerial = 0;
    std::optional<PollDraft> _answer;
};

class ImageSendController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString name MEMBER _name CONSTANT)
    Q_PROPERTY(ostrel::EncodedPicture picture MEMBER _picture CONSTANT)
    /// Width by height; 0 when the file is no picture.
    Q_PROPERTY(qreal aspectRatio MEMBER _aspectRatio CONSTANT)

public:
    explicit ImageSendController(const PickedAttachment& image);

    Q_INVOKABLE void send(const QString& caption);
    const std::optional<QString>& answer() const { return _answer; }

private:
    QString _name;
    EncodedPicture _picture;
    qreal _aspectRatio;
    std::optional<QString> _answer;
};

}  // namespace ostrel
