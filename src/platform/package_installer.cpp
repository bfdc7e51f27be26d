/*
 * Stands in for a package installer on systems without one: every call is answered with a task
 * that has already failed as unsupported. No argument is looked at, and nothing is kept between
 * calls.
 */
#include "platform/package_installer.h"

namespace ostrel {
namespace {

class NoPackageInstaller final : public AndroidPackageInstaller {
public:
    Task<bool> canInstall() override { return refuse<bool>(); }
    Task<qint64> freeSpace(QString) override { return refuse<qint64>(); }
    Task<AndroidInstallResult> install(QString, QString) override { return refuse<AndroidInstallResult>(); }
    Task<> abandon() override { return refuse<void>(); }
    Task<> openInstallSettings() override { return refuse<void>(); }

private:
    template <typename T>
    static Task<T> refuse() {
        // The error travels in the task rather than being thrown by the call, so callers meet it
        // where they await the result, whatever its type.
        const Completer<T> answer;
        answer.fail(PackageInstallerError(PackageInstallerError::Kind::unsupported,
                                          "This system installs no packages"));
        return answer.task();
    }
};

}  // namespace

const Provider<AndroidPackageInstaller> androidPackageInstallerProvider([](ProviderScope&) {
    return std::make_unique<NoPackageInstaller>();
});

}  // namespace ostrel
