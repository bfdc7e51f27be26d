/*
 * Reads a release from the manifest's JSON, picks its notes by language and tells whether it is
 * newer than the installed app.
 */
#include "core/update/release_info.h"

#include <QRegularExpression>

namespace ostrel {

std::optional<ReleaseInfo> ReleaseInfo::fromJson(JsonView json) {
    const QString version = json["version"].toString().trimmed();
    const auto build = json["build"].asInt();
    if (version.isEmpty() || !build) return std::nullopt;

    ReleaseInfo release{version, *build};
    for (const auto& [language, lines] : json["notes"].members()) {
        if (lines.isArray()) release.notes.emplace_back(language, lines.toStringList());
    }
    for (const auto& [platform, entry] : json["downloads"].members()) {
        const QString url = entry["url"].toString();
        if (url.startsWith(u"https://")) {
            // A missing size or checksum does not drop the entry; inAppApkDownload() turns it down
            // later, and its URL can still be opened.
            release.downloads.insert(platform, {url, entry["size"].asInt(), entry["sha256"].asString()});
        }
    }
    return release;
}

QStringList ReleaseInfo::notesFor(const QString& languageCode) const {
    // With notes in "de" and "en", a request for "fr" gives "en"; with "de" alone it gives "de".
    for (const QString& wanted : {languageCode, u"en"_qs}) {
        const auto entry = std::ranges::find(notes, wanted, &std::pair<QString, QStringList>::first);
        if (entry != notes.end()) return entry->second;
    }
    return notes.empty() ? QStringList() : notes.front().second;
}

int compareVersions(const QString& left, const QString& right) {
    static const QRegularExpression kSeparator("[.+-]");
    const QStringList leftNumbers = left.split(kSeparator);
    const QStringList rightNumbers = right.split(kSeparator);
    for (qsizetype i = 0; i < std::max(leftNumbers.size(), rightNumbers.size()); ++i) {
        // Compares numbers, so 1.10 is above 1.9. A missing or non-numeric part counts as 0, which
        // makes 1.2, 1.2.0 and 1.2-beta equal.
        const auto order = leftNumbers.value(i).toLongLong() <=> rightNumbers.value(i).toLongLong();
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return 0;
}

bool isNewerRelease(const AppVersion& installed, const ReleaseInfo& release) {
    // The version decides only between equal builds.
    if (release.build != installed.build) return release.build > installed.build;
    return compareVersions(release.version, installed.version) > 0;
}

}  // namespace ostrel
