#include "platform/Folders.h"

#include "engine/Log.h"
#include "platform/File.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
std::string g_refused;  // why the data root asked for cannot be used
Folder g_persistent;
Folder g_cache;

// The data folder this process holds, and the open folder the lock stands on.
struct HeldLock {
    std::string path;
    int fd = -1;
};
HeldLock g_lock;

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// Why a data root cannot hold the saves: the whole file system's root, or a path that depends on the
// folder the game happens to start in. nullopt when it can.
std::optional<std::string> RootProblem(const std::string& root, const char* from) {
    const fs::path p(root);
    if (!p.is_absolute()) return fmt::format("the data folder {} from {} is not an absolute path", root, from);
    if (p.lexically_normal().relative_path().empty()) return fmt::format("the data folder {} from {} is the root of the file system", root, from);
    return std::nullopt;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

std::string Home() {
    if (auto home = Env("HOME"); home && fs::path(*home).is_absolute()) return *home;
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
    // The environment reaches the game from anywhere: only a full path is taken from it.
    if (auto env = Env("SKI_DATA_DIR"); env && !RootProblem(*env, "SKI_DATA_DIR")) return fs::path(*env).lexically_normal().string();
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

bool Folders::Configure(std::optional<std::string> dataDirOverride) {
    g_override.reset();
    g_refused.clear();
    // A folder named on the command line is taken from the current folder, as a user means it.
    if (dataDirOverride && !dataDirOverride->empty()) {
        const std::string root = Absolute(*dataDirOverride);
        if (auto problem = RootProblem(root, "--data-dir"))
            g_refused = *problem;
        else
            g_override = root;
    } else if (auto env = Env("SKI_DATA_DIR")) {
        if (auto problem = RootProblem(*env, "SKI_DATA_DIR")) g_refused = *problem;
    }
    g_persistent = {};
    g_cache = {};
    return g_refused.empty();
}

const std::string& Folders::RefusedRoot() { return g_refused; }

bool Folders::LockPersistentData(std::string& error) {
    const std::string path = PersistentDataPath();
    if (g_lock.fd >= 0 && g_lock.path == path) return true;
    UnlockPersistentData();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that could not be made holds no saves to protect; the saves themselves fail, and
        // say so, where they are written.
        if (errno != ENOENT && errno != ENOTDIR)
            engine::Debug::LogWarningF("Unable to lock the data folder {}: {}", path, std::strerror(errno));
        return true;
    }
    // Held until the process ends, however it ends: the system lets go of it then.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        ::close(fd);
        if (failure != EWOULDBLOCK) {
            engine::Debug::LogWarningF("Unable to lock the data folder {}: {}", path, std::strerror(failure));
            return true;
        }
        error = fmt::format("Another copy of the game is using the data folder {}; close it first, or start this "
                            "one with --data-dir on another folder.", path);
        return false;
    }
    g_lock = {path, fd};
    return true;
}

void Folders::UnlockPersistentData() {
    if (g_lock.fd >= 0) ::close(g_lock.fd);
    g_lock = {};
}

std::string Folders::PersistentDataPath() { return Ensure(g_persistent, "data", "XDG_DATA_HOME", ".local/share"); }

std::string Folders::TemporaryCachePath() { return Ensure(g_cache, "cache", "XDG_CACHE_HOME", ".cache"); }

}  // namespace platform
