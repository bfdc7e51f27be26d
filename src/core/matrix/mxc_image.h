#pragma once

#include <QUrl>

#include "matrix/forward.h"

class QQmlEngine;
class QQmlError;

namespace ostrel {

class AccountsController;

/// How a picture from the homeserver is fetched and cut. The `Image` that shows it gives the size as
/// `sourceSize`.
struct MxcImageOptions {
    enum class Shape { whole, circle };
    enum class Quality { thumbnail, original };

    Shape shape = Shape::whole;
    Quality quality = Quality::thumbnail;
};

/// The `source` of an `Image` that shows an unencrypted picture, fetched by `client`; empty unless `mxc` is
/// an mxc address. QML never sees the homeserver's address or the token.
QUrl mxcImageSource(const matrix::Client& client, const QUrl& mxc, MxcImageOptions options = {});

/// The `source` of an `OstrelAvatar`.
QUrl avatarSource(const matrix::Client& client, const QUrl& mxc,
                  MxcImageOptions::Quality quality = MxcImageOptions::Quality::thumbnail);

/// Lets `engine` load those sources. Downloads share the account's media cache, and decoding runs on workers.
void installMxcImageProvider(QQmlEngine& engine, AccountsController& accounts);

/// Qt reports a picture that could not be fetched as a warning of the QML that shows it, though that is not
/// at fault.
bool isUnavailablePicture(const QQmlError& warning);

}  // namespace ostrel
