/*
 * Chooses the data and asset folders from the executable's location, with folders fixed at build
 * time as the fallback.
 */
#include "engine/ContentPaths.h"

#include <filesystem>
#include <system_error>

namespace engine {

ContentPaths ContentPaths::For(const std::string& shareDir) {
    std::error_code ec;
    // Given an error code, is_directory returns false on failure instead of throwing, so that case
    // also ends in the fallback.
    if (!shareDir.empty() && std::filesystem::is_directory(shareDir + "/data", ec)) return {shareDir + "/data", {shareDir}};
    return {SKI_SOURCE_DATA_DIR, {SKI_ASSET_DIR, SKI_SOURCE_ASSET_DIR}};
}

const ContentPaths& ContentPaths::Get() {
    static const ContentPaths paths = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return For({});
        return For((exe.parent_path() / SKI_SHARE_FROM_BIN).lexically_normal().string());
    }();
    return paths;
}

}  // namespace engine
