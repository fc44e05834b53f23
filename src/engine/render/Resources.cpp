/*
 * Resolves asset names to files and loads them, either copied into a string or mapped into memory.
 * A caller usually turns a relative name into a path with FindFile, then passes that path to
 * ReadFile or MapFile, which do no folder search or name check themselves. The folder list,
 * texture quality and warnings already given live in one shared state, built on first use.
 */
#include "engine/render/Resources.h"

#include "engine/ContentPaths.h"
#include "engine/Log.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

namespace engine {
namespace {
struct State {
    std::vector<std::string> folders;
    std::string quality = "HD";
    std::unordered_set<std::string> warned;
    State() {
        if (const char* env = std::getenv("SKI_ASSETS"); env && *env) folders.emplace_back(env);
        for (const auto& folder : ContentPaths::Get().assets) folders.push_back(folder);
    }
};
State& S() {
    static State s;
    return s;
}
}  // namespace

const std::vector<std::string>& Resources::AssetFolders() { return S().folders; }
void Resources::SetAssetFolders(std::vector<std::string> folders) { S().folders = std::move(folders); }

std::optional<std::string> Resources::FindFile(std::string_view relative, std::initializer_list<std::string_view> extensions) {
    // Asset names come from scene data: keep them inside the asset folders.
    if (relative.empty() || relative.front() == '/' || relative.find("..") != std::string_view::npos) return std::nullopt;
    std::error_code ec;
    // Folders take priority over extensions: a file in the first folder with the last extension
    // beats one in the second folder with the first extension.
    for (auto& folder : S().folders)
        for (auto ext : extensions) {
            std::string path = folder + "/" + std::string(relative) + std::string(ext);
            if (std::filesystem::is_regular_file(path, ec)) return path;
        }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const std::string& path) {
    FileRead read = ReadFile(path, UINTMAX_MAX);
    if (read.status != FileRead::Status::Read) return std::nullopt;
    return std::move(read.bytes);
}

// The status starts as Unreadable, so a path that sets nothing reports that. An empty regular file
// skips the loop and counts as Read with no bytes.
Resources::FileRead Resources::ReadFile(const std::string& path, uintmax_t maxBytes, size_t room) {
    FileRead result;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) result.status = FileRead::Status::Missing;
        return result;
    }
    struct stat info{};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        result.size = uintmax_t(info.st_size);
        if (result.size > maxBytes) {
            result.status = FileRead::Status::TooLarge;
        } else {
            std::string& bytes = result.bytes;
            // Reserving before the resize gets the extra room in a single allocation.
            bytes.reserve(size_t(info.st_size) + room);
            bytes.resize(size_t(info.st_size));
            bool read = true;
            // read may return fewer bytes than asked, so the loop continues from `at`. An
            // interrupted call is retried; a result of 0 means the file ended before the size
            // fstat gave, and the partial bytes are dropped.
            for (size_t at = 0; read && at < bytes.size();) {
                const ssize_t got = ::read(fd, bytes.data() + at, bytes.size() - at);
                if (got < 0 && errno == EINTR) continue;
                read = got > 0;
                at += read ? size_t(got) : 0;
            }
            if (read) result.status = FileRead::Status::Read;
            else bytes.clear();
        }
    }
    close(fd);
    return result;
}

Resources::MappedFile::~MappedFile() { munmap(const_cast<std::byte*>(m_data), m_size); }

std::unique_ptr<Resources::MappedFile> Resources::MapFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<MappedFile> mapped;
    struct stat info{};
    // mmap rejects a zero length, so an empty file yields null here, unlike in ReadFile.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        void* at = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) mapped.reset(new MappedFile(static_cast<const std::byte*>(at), size_t(info.st_size)));
    }
    // The mapping stays valid after its descriptor is closed; only the munmap in the destructor
    // ends it.
    close(fd);
    return mapped;
}

const std::string& Resources::TextureQuality() { return S().quality; }
void Resources::SetTextureQuality(std::string folder) { S().quality = std::move(folder); }

std::string Resources::TexturePath(std::string_view name) {
    if (name.starts_with("HD/") || name.starts_with("SD/")) return std::string(name);
    return S().quality + "/" + std::string(name);
}

void Resources::WarnOnce(const std::string& text) {
    // insert reports true only for a text not yet in the set, which keeps every distinct text
    // until exit.
    if (S().warned.insert(text).second) Debug::LogWarning(text);
}

}  // namespace engine
