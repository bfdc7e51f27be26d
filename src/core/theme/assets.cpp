#include "core/theme/assets.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QResource>

#include "base/error.h"

namespace ostrel {
namespace {

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

/// Reads the font where it lies in the mapped pack: a copy would bring all its megabytes into memory, twice.
bool addFont(const QString& path) {
    return QFontDatabase::addApplicationFontFromData(QResource(path).uncompressedData()) >= 0;
}

void loadTextFont() {
    for (const QFileInfo& file : QDir(":/assets/fonts/inter").entryInfoList({"*.otf"})) {
        if (!addFont(file.filePath()))
            qWarning().noquote() << "Ostrel: text font not loaded (" + file.fileName() + ")";
    }
    QGuiApplication::setFont(QFont(textFontFamily()));
}

void loadEmojiFont() {
    if (!addFont(":/assets/fonts/emoji/NotoColorEmoji.ttf"))
        qWarning("Ostrel: emoji font not loaded (NotoColorEmoji.ttf is unreadable)");
    QFont::insertSubstitution("OstrelEmoji", kEmojiFamily);
}

}  // namespace

void loadAssets() {
    static bool loaded = false;
    if (loaded) return;
    const QString pack = QCoreApplication::applicationDirPath() + "/data/assets.rcc";
    if (!QResource::registerResource(pack)) throw Error("Cannot read " + QDir::toNativeSeparators(pack));
    loaded = true;
    loadTextFont();
    loadEmojiFont();
}

QString textFontFamily() {
    return QStringLiteral("Inter");
}

QFont emojiFont() {
    QFont font;
    font.setFamilies({kEmojiFamily});
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // With merging, Qt takes the heart and the keycaps' digits from a text font, in black and white.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QStringList codeFontFamilies() {
    // "monospace" is only an alias, and Qt prefers any installed family in a list to it: the emoji font would
    // come first, and draw the digits and blanks.
    static const QString kInstalled =
        QFontInfo(QFont(QStringList{"monospace", "Consolas", "Menlo", "Courier New"})).family();
    return {kInstalled, kEmojiFamily};
}

}  // namespace ostrel
