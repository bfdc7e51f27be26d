// ostrel-call-peer [--tone HZ]: the media of a call test's other device (see CMakeLists.txt). Its bars run
// right to left, so that each side can tell its own picture from the other's. It plays nothing, so that a
// test hears only Ostrel on the sound server.
#include <algorithm>
#include <cstring>
#include <string>

#include "devices/test_devices.h"
#include "engine/serve.h"

int main(int argc, char** argv) {
    ostrel::media::TestSources sources{.toneHz = 880, .bars = ostrel::media::standardBars()};
    std::ranges::reverse(sources.bars);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--tone") == 0) sources.toneHz = std::stoi(argv[i + 1]);
    }
    return ostrel::media::serve(ostrel::media::libraryBesideProgram(),
                                ostrel::media::devices::testDevices(
                                    std::move(sources), ostrel::media::devices::platformDevices(), false),
                                false);
}
