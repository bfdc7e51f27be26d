#pragma once

#include <QList>
#include <QString>

#include "core/l10n/catalogue.h"

namespace ostrel::test {

class TestApp;

/// One of the eight looks that a screen is pictured in: English or German, wide or narrow, daylight or navy.
struct Look {
    Strings strings;
    bool narrow = false;
    bool dark = false;

    /// What the pictures' names end in, as "-de-narrow-dark".
    QString suffix() const;
};

/// The eight looks, German first.
QList<Look> allLooks();

/// Shows `app` in `look`: its language and palette, in a window 1,280 or 380 pixels wide and 720 high.
void wear(TestApp& app, const Look& look);

}  // namespace ostrel::test
