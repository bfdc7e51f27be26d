#pragma once

#include <optional>
#include <vector>

#include <QHash>
#include <QStringList>

#include "base/json.h"

namespace ostrel {

struct ReleaseDownload {
    QString url;  ///< Always begins with "https://".
    std::optional<qint64> size;
    std::optional<QString> sha256;

    bool operator==(const ReleaseDownload&) const = default;
};

/// What the update site's manifest announces.
struct ReleaseInfo {
    QString version;
    qint64 build = 0;
    std::vector<std::pair<QString, QStringList>> notes;  ///< By language code, in the manifest's order.
    QHash<QString, ReleaseDownload> downloads;           ///< By platform key.

    /// Nothing if `json` is no manifest.
    static std::optional<ReleaseInfo> fromJson(JsonView json);

    /// The notes in that language, else in English, else the first there are.
    QStringList notesFor(const QString& languageCode) const;

    bool operator==(const ReleaseInfo&) const = default;
};

struct AppVersion {
    QString version;
    qint64 build = 0;
};

/// Negative, zero or positive. Whatever is no number between ".", "+" and "-" counts as 0.
int compareVersions(const QString& left, const QString& right);

/// The build number decides; the version text only between equal builds.
bool isNewerRelease(const AppVersion& installed, const ReleaseInfo& release);

}  // namespace ostrel
