#include "platform/Folders.h"

#include "engine/Log.h"
#include "platform/File.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {
namespace fs = std::filesystem;

struct Folder {
    std::string path;
    bool ready = false;
};

std::optional<std::string> g_override;
Folder g_persistent;
Folder g_cache;

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

std::string Home() {
    if (auto home = Env("HOME")) return *home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    std::error_code ec;
    return fs::temp_directory_path(ec).string();
}

// The XDG base folder named by the variable when it holds an absolute path, else HOME/fallback.
std::string XdgHome(const char* variable, const char* fallback) {
    if (auto v = Env(variable); v && fs::path(*v).is_absolute()) return *v;
    return (fs::path(Home()) / fallback).string();
}

std::optional<std::string> MovedRoot() {
    if (g_override) return g_override;
    if (auto env = Env("SKI_DATA_DIR")) return Absolute(*env);
    return std::nullopt;
}

const std::string& Ensure(Folder& folder, const char* movedName, const char* xdgVariable, const char* xdgFallback) {
    if (folder.ready) return folder.path;
    if (auto root = MovedRoot())
        folder.path = (fs::path(*root) / movedName).string();
    else
        folder.path = (fs::path(XdgHome(xdgVariable, xdgFallback)) / "ski").string();
    std::error_code ec;
    fs::create_directories(folder.path, ec);
    if (ec) engine::Debug::LogErrorF("Unable to create folder {}: {}", folder.path, ec.message());
    // Writes cut short by a kill leave their temporary files; nothing will finish them.
    if (const int removed = File::RemoveStaleTemporaries(folder.path))
        engine::Debug::LogF("Removed {} temporary files of interrupted writes from {}", removed, folder.path);
    folder.ready = true;
    return folder.path;
}

}  // namespace

void Folders::Configure(std::optional<std::string> dataDirOverride) {
    g_override.reset();
    if (dataDirOverride && !dataDirOverride->empty()) g_override = Absolute(*dataDirOverride);
    g_persistent = {};
    g_cache = {};
}

std::string Folders::PersistentDataPath() { return Ensure(g_persistent, "data", "XDG_DATA_HOME", ".local/share"); }

std::string Folders::TemporaryCachePath() { return Ensure(g_cache, "cache", "XDG_CACHE_HOME", ".cache"); }

}  // namespace platform
