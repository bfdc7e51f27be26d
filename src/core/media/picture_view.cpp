/*
 * Decodes pictures on a worker, one frame at a time, and shows each as it arrives. Changed
 * properties and sizes only request a polish; `updatePolish` then compares what is wanted with
 * `_request` and, if they differ, has `begin` set up a new decoder. `decodeFrame` takes the next
 * frame, shows it and starts the timer for the one after. `_frames` ties these together: replacing
 * it outdates a running decode, and clearing it ends the animation.
 */
#include "core/media/picture_view.h"

#include <QCache>

#include "base/observable.h"
#include "base/worker.h"
#include "core/view/qml_scope.h"

namespace ostrel {
namespace {

constexpr qsizetype kCachedPixelBytes = 24 * 1024 * 1024;

/// Lets a row that scrolls back in show its picture at once.
QCache<QString, QImage>& firstFrames() {
    static QCache<QString, QImage> cache(kCachedPixelBytes);
    return cache;
}

}  // namespace

// The fit needs no place in the key: it follows from the radius, which is in it.
QString PictureView::Request::cacheKey() const {
    return QString("%1 %2 %3 %4 ")
               .arg(picture.bytes.size())
               .arg(options.size.width())
               .arg(options.size.height())
               .arg(options.cornerRadius) +
           picture.key;
}

PictureView::PictureView(QQuickItem* parent) : ImageItem(parent) {
    connect(this, &PictureView::changed, this, &QQuickItem::polish);
}

void PictureView::componentComplete() {
    ImageItem::componentComplete();
    _clock = &scopeOf(*qmlEngine(this)).get(clockProvider);
    _nextFrame.emplace(*_clock);
    // A delegate that its view has let go is deleted later, which may be after the engine and the clock.
    connect(qmlEngine(this), &QObject::destroyed, this, [this] {
        _nextFrame->stop();
        _frames.reset();
    });
}

void PictureView::geometryChange(const QRectF& geometry, const QRectF& previous) {
    ImageItem::geometryChange(geometry, previous);
    if (geometry.size() != previous.size()) polish();
}

void PictureView::updatePolish() {
    const auto fit = _radius > 0 ? DecodeOptions::Fit::cover : DecodeOptions::Fit::contain;
    const Request request{_picture, {pixelSize() * _detail, fit, _radius * pixelRatio()}};
    if (request != _request) begin(request);
    showFitted(image());
    if (!_nextFrame->isActive()) decodeFrame();
}

void PictureView::begin(const Request& request) {
    if (request.picture.key != _request.picture.key || request.picture.isEmpty()) showImage({}, {});
    _request = request;
    _nextFrame->stop();
    _frames.reset();
    setBroken(false);
    if (request.picture.isEmpty() || request.options.size.isEmpty()) return;

    _frames = std::make_shared<ImageFrames>(request.picture.bytes, request.options);
    const QImage* cached = firstFrames().object(request.cacheKey());
    // With a cached first frame `wantsFrame` is false unless the view is playing, so a view at
    // rest decodes nothing.
    _hasFirstFrame = cached != nullptr;
    if (cached) showFitted(*cached);
}

Detached PictureView::decodeFrame() {
    if (!wantsFrame() || std::exchange(_isDecoding, true)) co_return;
    const auto frames = _frames;
    const Duration startedAt = _clock->elapsed();
    std::optional<ImageFrames::Frame> frame;
    QString failure;
    try {
        frame = co_await runInBackground([frames] { return frames->next(); });
    } catch (const std::exception&) {
        failure = errorMessage(std::current_exception());
    }
    _isDecoding = false;
    // If `begin` ran meanwhile, its own `decodeFrame` returned at once because this one was under
    // way; the polish starts the new picture.
    if (frames != _frames) co_return polish();
    if (!frame || frame->isStill) _frames.reset();

    if (frame) {
        showFitted(frame->image);
        if (!std::exchange(_hasFirstFrame, true) && _radius > 0) {
            firstFrames().insert(_request.cacheKey(), new QImage(frame->image), frame->image.sizeInBytes());
        }
        // The time spent decoding counts towards the delay: of 100 ms, 30 ms of decoding leave 70;
        // 130 ms would leave less than nothing, so the timer gets zero.
        const Duration remaining = frame->delay - (_clock->elapsed() - startedAt);
        if (wantsFrame()) _nextFrame->start(std::max(remaining, Duration{}), [this] { decodeFrame(); });
    } else if (!_hasFirstFrame) {
        showImage({}, {});
        setBroken(true);
        emit undecodable(failure);
    }
}

void PictureView::setBroken(bool isBroken) {
    if (assign(_isBroken, isBroken)) emit brokenChanged();
}

}  // namespace ostrel
