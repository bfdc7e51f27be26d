/*
 * Decides what the Android update dialog says and offers in each state of an update. `contentFor`
 * lets `phaseContent` choose the texts, buttons and flags for the phase and then fills in a title
 * where none was set. For a failed update the text comes from `describeApkUpdateFailure`, which
 * can also be used by itself. It is all computed from the arguments, so the same state gives the
 * same content.
 */
#include "core/update/android_update_content.h"

#include "core/l10n/common_strings.h"
#include "core/update/update_strings.h"
#include "core/utils/format.h"

namespace ostrel {
namespace {

AndroidUpdateContent readyContent(const AndroidUpdateState& state, const UpdateStrings& texts) {
    const QString size = formatFileSize(state.size);
    // Asked first, since a finished download needs no further one, whatever the byte count says.
    // After that, zero received bytes mean a fresh download and any others one to continue.
    if (state.downloaded) return {.text = texts.readyToInstall(), .proceedLabel = texts.install()};
    if (state.received == 0) return {.text = texts.readyToDownload(size), .proceedLabel = texts.download()};
    return {.text = texts.readyToContinue(formatFileSize(state.received), size),
            .proceedLabel = texts.continueDownload()};
}

AndroidUpdateContent phaseContent(const AndroidUpdateState& state, Strings strings) {
    const UpdateStrings texts(strings);
    const CommonStrings common(strings);
    using enum AndroidUpdatePhase;
    switch (state.phase) {
        // Nothing to say in these phases; only the title from `contentFor` remains.
        case preparing:
        case cancelled: return {};
        case ready: {
            AndroidUpdateContent content = readyContent(state, texts);
            content.dismissLabel = common.cancel();
            return content;
        }
        case downloading:
            return {.text = texts.downloading(),
                    .working = true,
                    .progress = state.size > 0 ? std::min(1.0, double(state.received) / state.size) : -1,
                    .note = texts.megabytesOf(formatMegabytes(state.received), formatMegabytes(state.size)),
                    .dismissLabel = common.cancel()};
        case verifying: return {.text = texts.verifying(), .working = true};
        case installing:
            return {.text = texts.installing(),
                    .working = true,
                    .note = texts.confirmInstallation(),
                    .dismissLabel = common.cancel()};
        // The warning and the download page appear only once the permission has been refused.
        case needsPermission:
            return {.title = texts.allowInstalling(),
                    .text = texts.permissionNeeded(),
                    .warning = state.permissionRefused ? texts.permissionRefused() : QString(),
                    .dismissLabel = common.close(),
                    .proceedLabel = texts.openSettings(),
                    .offersDownloadPage = state.permissionRefused};
        case installed: return {.text = texts.installed(), .dismissLabel = common.close()};
        case declined:
            return {.title = texts.notInstalled(),
                    .text = texts.declined(),
                    .dismissLabel = common.close(),
                    .proceedLabel = common.retry(),
                    .offersDownloadPage = true};
        // This phase must come with an error, which is read here without a check. If there was no
        // download to be had, the button to try again is left out.
        case failed:
            return {.title = texts.notInstalled(),
                    .text = describeApkUpdateFailure(*state.error, strings),
                    .dismissLabel = common.close(),
                    .proceedLabel =
                        state.error->failure == ApkUpdateFailure::noDownload ? QString() : common.retry(),
                    .prefersDownloadPage = true};
    }
    // Each phase has to return above: reaching this point is undefined behaviour, so a new phase
    // needs a case of its own.
    Q_UNREACHABLE();
}

}  // namespace

AndroidUpdateContent contentFor(const AndroidUpdateState& state, const QString& version, Strings strings) {
    AndroidUpdateContent content = phaseContent(state, strings);
    // An empty title is the sign that the phase has none of its own.
    if (content.title.isEmpty()) content.title = UpdateStrings(strings).updateTo(version);
    return content;
}

QString describeApkUpdateFailure(const ApkUpdateException& error, Strings strings) {
    const UpdateStrings texts(strings);
    // Bound by position, so it relies on the order of the fields in `details`.
    const auto& [status, neededBytes] = error.details;
    switch (error.failure) {
        case ApkUpdateFailure::network: return texts.noConnection();
        // Without a status, 0 is reported.
        case ApkUpdateFailure::http: return texts.notDelivered(status.value_or(0));
        case ApkUpdateFailure::checksum: return texts.wrongChecksum();
        case ApkUpdateFailure::noSpace:
            return neededBytes ? texts.notEnoughStorage(formatFileSize(*neededBytes)) : texts.storageFull();
        case ApkUpdateFailure::install:
            if (status)
                return texts.installerRefused(
                    *status, texts.describeInstallStatus(*status, error.message().trimmed()));
            // An installer failure without a status is described by its message alone, like the
            // remaining kinds.
            [[fallthrough]];
        default: return texts.otherFailure(error.message());
    }
}

}  // namespace ostrel
