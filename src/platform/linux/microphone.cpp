#include "platform/microphone.h"

#include <QCoreApplication>
#include <QLibrary>

#include "platform/linux/modules/microphone_module.h"

namespace ostrel {
namespace {

namespace module = microphone_module;

/// The module stays loaded until the process ends, as the streams that it made may outlive any caller.
module::OpenStream loadModule() {
    QLibrary file(QCoreApplication::applicationDirPath() + "/data/" + module::kFileName);
    auto* open = reinterpret_cast<module::OpenStream>(file.resolve(module::kOpenStream));
    if (!open) throw Error("The sound module could not be loaded (" + file.errorString() + ")");
    return open;
}

class DefaultMicrophone final : public Microphone {
public:
    Task<std::shared_ptr<MicrophoneStream>> open() override { return openDefault(); }

private:
    static Task<std::shared_ptr<MicrophoneStream>> openDefault() {
        static const module::OpenStream openStream = loadModule();  // tried again after a failure
        module::Failure failure = module::Failure::none;
        std::shared_ptr<MicrophoneStream> stream(openStream(&failure));
        if (failure == module::Failure::noDevice) throw NoMicrophoneError();
        if (!stream) throw Error("The microphone could not be opened");
        co_return stream;
    }
};

}  // namespace

const Provider<Microphone> microphoneProvider([](ProviderScope&) {
    return std::make_unique<DefaultMicrophone>();
});

}  // namespace ostrel
