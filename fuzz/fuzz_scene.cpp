// Feeds arbitrary scene files to the scene loader, beside the game's real templates, so that a
// fuzzed scene can use them. A load either builds the scene or fails with its error; it must never
// crash, run out of stack or hang.
#include "engine/ContentPaths.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Folders.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;
fs::path g_data;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetEcho(false);
    char pattern[] = "/tmp/ski-fuzz-scene-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_data = pattern;
    fs::create_directories(g_data / "scenes");
    // The real data beside the fuzzed scene: its templates, languages, materials.
    for (const auto& entry : fs::directory_iterator(engine::ContentPaths::For({}).data))
        if (entry.is_directory() && entry.path().filename() != "scenes")
            fs::create_directory_symlink(entry.path(), g_data / entry.path().filename());
    platform::Folders::Configure((g_data / "saved").string());
    // The links go with the folder, never what they point to.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_data, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(g_data / "scenes/fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::World& world = engine::World::Get();
    world.SetDataPath(g_data.string());
    std::string error;
    if (world.LoadSceneNow("fuzz", &error)) world.Step(1.f / 45.f);
    engine::World::Reset();
    return 0;
}
