/*
 * Turns raw input into what a chat can send: a path into a named attachment, two typed coordinates
 * into a location message, and poll fields into a cleaned draft. Input that cannot be used comes
 * back as an empty optional, except that `PickedAttachment::read` lets the error from reading the
 * file through.
 */
#include "features/chat/composer/attach/picked.h"

#include <cmath>

#include <QFileInfo>
#include <QLocale>

#include "base/files.h"

namespace ostrel {
namespace {

std::optional<double> parseCoordinate(const QString& text) {
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    return isNumber && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

/// A "geo:" address allows no exponent.
QString formatCoordinate(double value) {
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text.contains(u'.') ? text : text + ".0";
}

}  // namespace

PickedAttachment PickedAttachment::read(const QString& path) {
    const QString name = QFileInfo(path).fileName().trimmed();
    return {.bytes = readFile(path),
            .name = name.isEmpty() ? QStringLiteral("attachment") : name,
            .isImage = hasImageExtension(name)};
}

bool hasImageExtension(const QString& name) {
    static const QStringList extensions{".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"};
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at the start does not count: ".png" is no picture, while "photo.JPG" is one.
    return dot > 0 && extensions.contains(name.sliced(dot), Qt::CaseInsensitive);
}

std::optional<PickedLocation> PickedLocation::parse(const QString& latitude, const QString& longitude) {
    const auto north = parseCoordinate(latitude);
    const auto east = parseCoordinate(longitude);
    if (!north || !east) return std::nullopt;
    return PickedLocation{*north, *east};
}

// Latitude comes first in both texts: 52.5 and 13 give the body "52.5, 13.0" and the address
// "geo:52.5,13.0".
Json PickedLocation::toMessageContent() const {
    const QString north = formatCoordinate(latitude);
    const QString east = formatCoordinate(longitude);
    return Json::object({{"msgtype", "m.location"},
                         {"body", QString(north + ", " + east)},
                         {"geo_uri", QString("geo:" + north + u',' + east)}});
}

std::optional<PollDraft> PollDraft::tidied() const {
    PollDraft poll{.question = question.trimmed(), .allowMultiple = allowMultiple};
    for (const QString& answer : answers) poll.answers.append(answer.trimmed());
    // Runs after the trimming, so answers of spaces go too: " Yes ", " " and "No" leave two
    // answers, just enough.
    poll.answers.removeAll(QString());
    if (poll.question.isEmpty() || poll.answers.size() < kMinAnswers) return std::nullopt;
    return poll;
}

}  // namespace ostrel
