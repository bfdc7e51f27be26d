#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <QImage>

#include "core/media/mpv_library.h"

namespace ostrel {
class StreamBuffer;
}

namespace ostrel::mpv {

struct InstanceOptions {
    QString libraryName;
    QString audioOutput;
    bool hasVideo = false;
    /// What `Instance::kStreamAddress` plays, if anything.
    std::shared_ptr<const StreamBuffer> stream;
};

/// One libmpv player, confined to the one file that it is given: it follows no playlist or reference, opens
/// no connection and runs no script. Creating it, rendering and letting go of it block; the rest does not.
class Instance {
public:
    static constexpr const char* kStreamAddress = "ostrel://stream";

    /// Throws `LibraryMissing` or `Error`. The last owner hands the instance to the thread pool to be ended.
    static std::shared_ptr<Instance> create(const InstanceOptions& options);
    Q_DISABLE_COPY_MOVE(Instance)

    struct Listener {
        std::function<void()> onEvents;
        std::function<void()> onFrame;
    };
    /// The functions are called on the player's threads, and never after they have been replaced.
    void setListener(Listener listener);

    void command(std::initializer_list<QByteArray> arguments);
    void observe(const char* property, Format format, std::uint64_t tag);
    /// Valid until the next call; of the kind `none` when nothing has happened.
    const Event& nextEvent();
    QString errorText(int error) const;

    /// The current picture, stretched to `size`; a null image on failure. One call at a time.
    QImage render(QSize size);

private:
    explicit Instance(const InstanceOptions& options);
    ~Instance();

    void start(const InstanceOptions& options);
    void check(int result) const;
    template <std::function<void()> Listener::* function>
    static void notify(void* instance);
    static int openStream(void* instance, char* address, StreamCallbacks* callbacks);

    const Library _library;
    const std::shared_ptr<const StreamBuffer> _stream;
    Handle* _handle = nullptr;
    RenderContext* _renderer = nullptr;
    std::mutex _listenerMutex;
    Listener _listener;
};

}  // namespace ostrel::mpv
