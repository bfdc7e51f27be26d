#include "core/matrix/mxc_image.h"

#include <mutex>

#include <QQmlEngine>
#include <QQuickAsyncImageProvider>

#include "base/worker.h"
#include "core/matrix/accounts.h"
#include "core/matrix/image_decoding.h"
#include "matrix/client.h"
#include "matrix/media/media.h"

namespace ostrel {
namespace {

using Quality = MxcImageOptions::Quality;
using Shape = MxcImageOptions::Shape;

constexpr QLatin1StringView kProviderName{"mxc"};
// This starts the error text of a failed load and is how isUnavailablePicture recognises the
// resulting QML warning, so both must use it.
constexpr QLatin1StringView kUnavailable{"Picture unavailable: "};
/// For an `Image` without a `sourceSize`.
constexpr int kDefaultEdge = 960;
/// Servers keep cropped thumbnails up to this edge only, and answer larger wishes with a blurry one.
constexpr int kLargestCroppedEdge = 96;
constexpr int kScaledEdgeStep = 320;
// The URL alphabet has no slash, which separates the parts of an id. Encoding and decoding must
// use the same options.
constexpr auto kAddressEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

/// What an image id says: "<account>/<shape>/<quality>/<encoded mxc address>".
struct ImageRequest {
    QString account;
    MxcImageOptions options;
    QUrl mxc;

    // The account must contain no slash, as fromId splits there. A single call of arg fills all
    // places at once, so a "%1" within the account is left alone.
    QString toId() const {
        return QString("%1/%2/%3/%4")
            .arg(account, options.shape == Shape::circle ? u"circle" : u"whole",
                 options.quality == Quality::original ? u"original" : u"thumbnail",
                 QString::fromLatin1(mxc.toEncoded().toBase64(kAddressEncoding)));
    }

    // Parts that are absent read as empty, so a malformed id yields a whole thumbnail with an
    // empty address rather than a crash.
    static ImageRequest fromId(const QString& id) {
        const QStringList parts = id.split(u'/');
        return {parts.value(0),
                {parts.value(1) == "circle" ? Shape::circle : Shape::whole,
                 parts.value(2) == "original" ? Quality::original : Quality::thumbnail},
                QUrl::fromEncoded(QByteArray::fromBase64(parts.value(3).toLatin1(), kAddressEncoding))};
    }
};

/// Sizes come in few steps, so that the avatars of one person share one download.
matrix::ThumbnailOptions thumbnailFor(int edge, Shape shape) {
    // A circle of 96 gets the cropped thumbnail, one of 97 a scaled one of 320. Edges round up to
    // the next step: 320 stays, and 321 becomes 640.
    if (shape == Shape::circle && edge <= kLargestCroppedEdge)
        return {kLargestCroppedEdge, kLargestCroppedEdge};
    const int stepped = (edge + kScaledEdgeStep - 1) / kScaledEdgeStep * kScaledEdgeStep;
    return {stepped, stepped, matrix::ThumbnailOptions::Method::scale};
}

/// Joins a load on the main thread to its response, which lives on the engine's loader thread and may go
/// first.
class Delivery {
public:
    explicit Delivery(QQuickImageResponse& response) : _response(&response) {}

    bool isWanted() const {
        const std::lock_guard lock(_mutex);
        return _response != nullptr;
    }

    /// Only the first call counts.
    void finish(QImage image, QString error = {}) {
        // The lock is held until the signal is posted, so abandon, and with it the destruction of
        // the response, has to wait. The result is stored first, as the engine reads it once the
        // signal arrives.
        const std::lock_guard lock(_mutex);
        if (!_response) return;
        _result = {std::move(image), std::move(error)};
        QMetaObject::invokeMethod(std::exchange(_response, nullptr), &QQuickImageResponse::finished,
                                  Qt::QueuedConnection);
    }

    void abandon() {
        const std::lock_guard lock(_mutex);
        _response = nullptr;
    }

    std::pair<QImage, QString> result() const {
        const std::lock_guard lock(_mutex);
        return _result;
    }

private:
    mutable std::mutex _mutex;
    QQuickImageResponse* _response;
    std::pair<QImage, QString> _result;
};

class MxcImageResponse final : public QQuickImageResponse {
public:
    // The derived destructor runs first, so the pointer is cleared while the response is still
    // whole.
    ~MxcImageResponse() override { delivery->abandon(); }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(delivery->result().first);
    }
    QString errorString() const override { return delivery->result().second; }
    // Qt needs the finished signal even after a cancellation, to clean up the response. It also
    // makes isWanted false, so the load skips what remains.
    void cancel() override { delivery->finish({}, "Cancelled"); }

    const std::shared_ptr<Delivery> delivery = std::make_shared<Delivery>(*this);
};

// Request, size and delivery are taken by value because the coroutine outlives its caller. Nobody
// awaits it, so failures are caught inside and turned into the response's error.
Task<> load(const AccountsController& accounts, ImageRequest request, QSize size,
            std::shared_ptr<Delivery> delivery) {
    if (!delivery->isWanted()) co_return;
    try {
        // The address may be older than the account's present state, so the client is looked up
        // anew for each load.
        const matrix::Client* client = accounts.state().find(request.account);
        if (!client || !client->isLoggedIn()) throw Error("The account is signed out");

        // An unset side arrives as negative and becomes 0: 200 x -1 turns into 200 x 0, with an
        // edge of 200 and a free height. With both sides unset, the default edge picks the
        // thumbnail, and a whole picture is then decoded without a wished size.
        size = size.expandedTo({0, 0});
        const int edge = size.isNull() ? kDefaultEdge : std::max(size.width(), size.height());
        const auto [shape, quality] = request.options;
        const QByteArray bytes = co_await (
            quality == Quality::original ? client->media().download(request.mxc)
                                         : client->media().thumbnail(request.mxc, thumbnailFor(edge, shape)));
        const DecodeOptions options =
            shape == Shape::circle ? DecodeOptions::circle(edge) : DecodeOptions{size};
        co_await runInBackground([bytes, options, delivery] {
            // The download may have taken long, so this asks again before the costly decoding.
            if (delivery->isWanted()) delivery->finish(decodeImage(bytes, options));
        });
    } catch (const std::exception& error) {
        delivery->finish({}, kUnavailable + QString::fromUtf8(error.what()));
    }
}

class MxcImageProvider final : public QQuickAsyncImageProvider {
public:
    explicit MxcImageProvider(AccountsController& accounts) : _accounts(accounts) {}

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& size) override {
        auto* response = new MxcImageResponse;
        // Captures the delivery and not the response, which the engine may delete before this
        // runs.
        post(_accounts, [&accounts = _accounts, id, size, delivery = response->delivery] {
            load(accounts, ImageRequest::fromId(id), size, delivery).detach();
        });
        return response;
    }

private:
    AccountsController& _accounts;
};

}  // namespace

QUrl mxcImageSource(const matrix::Client& client, const QUrl& mxc, MxcImageOptions options) {
    // Other schemes give an empty address, so QML loads nothing.
    if (mxc.scheme() != "mxc") return {};
    return QUrl("image://" + kProviderName + u'/' + ImageRequest{client.name(), options, mxc}.toId());
}

QUrl avatarSource(const matrix::Client& client, const QUrl& mxc, Quality quality) {
    return mxcImageSource(client, mxc, {Shape::circle, quality});
}

void installMxcImageProvider(QQmlEngine& engine, AccountsController& accounts) {
    // The engine takes ownership of the provider, which keeps a reference to `accounts`. They must
    // therefore outlive the engine's requests.
    engine.addImageProvider(kProviderName, new MxcImageProvider(accounts));
}

bool isUnavailablePicture(const QQmlError& warning) {
    return warning.description().contains(kUnavailable);
}

}  // namespace ostrel
