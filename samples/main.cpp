// The samples program: the game's own front ends, with the samples' components and scenes added.
// `ski-samples` opens the window demo; `--scene demo_slope` rides the endless slope.
#include "SampleComponents.h"

#include "app/FrontEnd.h"
#include "app/Options.h"

#include "engine/Log.h"
#include "engine/World.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto code = app::ParseOptions(argc, argv, options)) return *code;
    if (options.verbose) engine::Debug::SetEchoLevel(engine::LogType::Log);
    RegisterSampleComponents();
    // The game's data with the samples' scenes in place of the game's (samples/CMakeLists.txt).
    engine::World::Get().SetDataPath(SKI_SAMPLES_DATA_DIR);
    return options.headless ? app::RunHeadless(options) : app::RunWindow(options);
}
