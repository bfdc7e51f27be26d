/*
 * Shows the dialogs for a location, a poll and the caption of a picture, and returns what was
 * entered. Each function shares a controller with its dialog, waits until that closes and then
 * reads the answer. A controller sets its answer before it calls close(); an answer never set
 * means that the dialog was dismissed.
 */
#include "features/chat/composer/attach/attach_dialogs.h"

#include <QBuffer>
#include <QImageReader>
#include <QUuid>

#include "core/overlays/overlays.h"
#include "views/chat/composer.h"

namespace ostrel {
namespace {

/// Reads only the file's head.
qreal aspectRatioOf(QByteArray picture) {
    QBuffer buffer(&picture);
    const QImageReader reader(&buffer);
    QSize size = reader.size();
    // The size is the stored one, before the rotation from the metadata. A photo stored as 4000 by
    // 3000 and turned by a quarter becomes 3000 by 4000, a ratio of 0.75. The flag is also part of
    // the 270 degree value.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) size.transpose();
    // An unreadable picture has an invalid size, which counts as empty, so there is no division by
    // zero.
    return size.isEmpty() ? 0 : qreal(size.width()) / size.height();
}

}  // namespace

// The shared pointer held here keeps the controller alive after the dialog has gone, so its answer
// can still be read.
Task<std::optional<PickedLocation>> askLocation(Overlays& overlays) {
    const auto controller = std::make_shared<LocationDialogController>();
    co_await overlays.showDialog(View(views::chat::composer::LocationDialog, controller));
    co_return controller->answer();
}

Task<std::optional<PollDraft>> askPollDraft(Overlays& overlays) {
    const auto controller = std::make_shared<CreatePollController>();
    co_await overlays.showDialog(View(views::chat::composer::CreatePollDialog, controller));
    co_return controller->answer();
}

Task<std::optional<QString>> confirmImageSend(Overlays& overlays, PickedAttachment image) {
    const auto controller = std::make_shared<ImageSendController>(image);
    co_await overlays.showDialog(View(views::chat::composer::ImageSendDialog, controller));
    co_return controller->answer();
}

// Input that cannot be parsed leaves the answer empty and the dialog open for another try.
void LocationDialogController::share(const QString& latitude, const QString& longitude) {
    _answer = PickedLocation::parse(latitude, longitude);
    if (_answer) close();
}

// Connected before the loop, and starts with the fewest answers a poll may have.
CreatePollController::CreatePollController() {
    connect(&_options, &KeyedListModelBase::countChanged, this, &CreatePollController::optionCountChanged);
    while (_options.rowCount() < PollDraft::kMinAnswers) addOption();
}

// Inserts at the end. Serials are never reused: after removing 2 from 1, 2, 3, the next field gets
// 4, so the model cannot take it for the removed one.
void CreatePollController::addOption() {
    if (canAddOption()) _options.replaceRange(_options.rowCount(), 0, {{.serial = ++_lastSerial}});
}

void CreatePollController::removeOption(int index) {
    if (canRemoveOption() && hasOption(index)) _options.replaceRange(index, 1, {});
}

// Keeps the serial, so the row changes its text but not its identity.
void CreatePollController::setOption(int index, const QString& text) {
    if (hasOption(index)) _options.setRow(index, {_options.rows()[index].serial, text});
}

// The draft is built from all fields, and tidied() decides whether it is complete; if not, the
// dialog stays open.
void CreatePollController::submit(const QString& question, bool allowMultiple) {
    PollDraft draft{.question = question, .allowMultiple = allowMultiple};
    for (const PollOptionField& option : _options.rows()) draft.answers.append(option.text);
    _answer = draft.tidied();
    if (_answer) close();
}

// Every pasted picture has the same name, so that cannot be the key under which it is cached.
ImageSendController::ImageSendController(const PickedAttachment& image)
    : _name(image.name),
      _picture{.key = QUuid::createUuid().toString(), .bytes = image.bytes},
      _aspectRatio(aspectRatioOf(image.bytes)) {}

void ImageSendController::send(const QString& caption) {
    // An empty caption is still an answer and means sending without one; only a missing answer
    // means cancelled.
    _answer = caption.trimmed();
    close();
}

}  // namespace ostrel
