#pragma once
// The real game scene started headless, as the game starts it, on a fresh data folder of the
// benchmark's own under the temporary folder.
#include "app/FrontEnd.h"
#include "app/Options.h"

#include "engine/Log.h"

#include <cstdio>
#include <filesystem>
#include <string>

// False, with the reason printed, when the game cannot start.
inline bool StartBenchGame(const std::string& name) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    const auto dir = std::filesystem::temp_directory_path() / ("ski-bench-" + name);
    std::filesystem::remove_all(dir);
    app::Options options;
    options.headless = true;
    options.dataDir = dir.string();
    options.scene = "ski";
    std::string error;
    if (app::StartGame(options, error)) return true;
    std::fprintf(stderr, "bench_%s: %s\n", name.c_str(), error.c_str());
    return false;
}
