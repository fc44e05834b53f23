// Checks every scene and template under a data folder: each loads, every reference resolves,
// every field is known to its component and no tuned value is refused.
#include "app/Wiring.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Returns 2 for a wrong argument count, 1 when at least one file failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ski-datacheck DATA_DIR\n");
        return 2;
    }
    app::WireGame();
    const fs::path data = argv[1];
    engine::Debug::SetEchoLevel(engine::LogType::Warning);
    int failures = 0, checked = 0;
    // Counts a failure and lets the loops go on, so one run lists all the files that fail to load.
    auto report = [&](const std::string& what, const std::string& error) {
        std::fprintf(stderr, "FAIL %s: %s\n", what.c_str(), error.c_str());
        ++failures;
    };

    std::error_code ec;
    for (const char* folder : {"templates", "LOC"}) {
        // With an error code passed in, an absent folder gives false instead of throwing, and is
        // skipped without counting as a failure.
        if (!fs::is_directory(data / folder, ec)) continue;
        for (auto& entry : fs::recursive_directory_iterator(data / folder, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            // Template names are relative to their own folder, LOC names keep the prefix:
            // templates/a/b.json becomes "a/b", LOC/a/b.json becomes "LOC/a/b".
            fs::path rel = fs::relative(entry.path(), std::string(folder) == "templates" ? data / "templates" : data);
            std::string path = rel.replace_extension().generic_string();
            // Each file loads into a reset world, so nothing left by the previous one affects it;
            // the data path is set again after each reset.
            engine::World::Reset();
            engine::World::Get().SetDataPath(data.string());
            std::string error;
            if (!engine::World::Get().LoadTemplate(path, &error)) report("template " + path, error);
            ++checked;
        }
    }
    if (fs::is_directory(data / "scenes", ec)) {
        for (auto& entry : fs::directory_iterator(data / "scenes", ec)) {
            // Scenes are read from the top level only, and index.json is not loaded as one.
            if (entry.path().extension() != ".json" || entry.path().stem() == "index") continue;
            std::string name = entry.path().stem().string();
            engine::World::Reset();
            engine::World::Get().SetDataPath(data.string());
            std::string error;
            if (!engine::World::Get().LoadSceneNow(name, &error)) report("scene " + name, error);
            ++checked;
        }
    }
    engine::World::Reset();
    std::printf("ski-datacheck: %d files checked, %d failed\n", checked, failures);
    return failures == 0 ? 0 : 1;
}
