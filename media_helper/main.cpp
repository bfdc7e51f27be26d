// ostrel-media: the media of one call, in a process of its own, so that a failure of the media library ends
// only the call. The application speaks to it over standard input and output (engine/serve.h).
//
//   ostrel-media [--test-tone HZ] [--test-clicks MS]
//
// It captures the machine's microphone, camera, screens and windows, and plays on its outputs. With
// --test-tone the microphone is that tone and the camera shows colour bars, for tests; --test-clicks sounds
// the tone only in short bursts every MS milliseconds of the monotonic clock, for measuring the delay.
#ifdef __linux__
#include <malloc.h>
#endif

#include <cstring>
#include <optional>
#include <string>

#include "devices/test_devices.h"
#include "engine/serve.h"

int main(int argc, char** argv) {
#ifdef __linux__
    // The media library runs dozens of threads, more with each participant, and glibc gives each thread that
    // allocates an arena of its own, which keeps what was freed in it: with two, a call of a dozen people
    // needs several megabytes less.
    constexpr int kMallocArenas = 2;
    mallopt(M_ARENA_MAX, kMallocArenas);
#endif
    std::optional<ostrel::media::TestSources> test;
    const auto sources = [&test]() -> ostrel::media::TestSources& {
        if (!test) test = ostrel::media::TestSources{.bars = ostrel::media::standardBars()};
        return *test;
    };
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--test-tone") == 0) sources().toneHz = std::stoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--test-clicks") == 0) sources().clickEveryMs = std::stoi(argv[i + 1]);
    }
    auto devices = ostrel::media::devices::platformDevices();
    if (test) devices = ostrel::media::devices::testDevices(std::move(*test), std::move(devices));
    return ostrel::media::serve(ostrel::media::libraryBesideProgram(), std::move(devices));
}
