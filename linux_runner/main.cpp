/*
 * Runs the engine for the life of the process: hands it the arguments, opens its window, and
 * returns its result as exit status.
 */
#include <cstdlib>
#include <memory>

#include "engine/engine.h"

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

}  // namespace

int main(int argc, char** argv) {
    // Leaves out argv[0], the program's own name.
    const OstrelEngineSettings settings = {.argument_count = argc - 1, .arguments = argv + 1};
    const std::unique_ptr<OstrelEngine, decltype(&ostrel_engine_shutdown)> engine(
        ostrel_engine_create(&settings), ostrel_engine_shutdown);
    if (!engine || !ostrel_engine_open_window(engine.get(), kWindowWidth, kWindowHeight)) return EXIT_FAILURE;
    return ostrel_engine_run(engine.get());
}
