#pragma once

#include <QImage>
#include <QStringList>

#include "base/provider.h"

namespace ostrel {

/// The system's clipboard. What it does not hold reads as empty.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    /// The same, for a secret: marked for clipboard histories and the programs that watch the clipboard to
    /// leave out.
    virtual void setSecretText(const QString& text) = 0;
    virtual QImage image() const = 0;
    /// The paths of files that were copied in a file manager.
    virtual QStringList files() const = 0;
};

extern const Provider<Clipboard> clipboardProvider;

}  // namespace ostrel
