#pragma once
// A fresh folder for one benchmark's saved files, removed when the benchmark ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(std::string_view name) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("ski-bench-" + std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};
