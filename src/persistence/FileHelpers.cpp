/*
 * Measures files, reads small ones whole and splits off a path's folder; failure is an empty
 * optional, and the bounded read also fills in a message.
 */
#include "persistence/FileHelpers.h"

#include "platform/File.h"

#include <filesystem>
#include <system_error>

std::optional<uint64_t> FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return uint64_t(size);
}

std::optional<std::vector<uint8_t>> ReadBounded(const std::string& path, uint64_t maxBytes, std::string& error) {
    const auto size = FileSize(path);
    if (!size) {
        error = "Unable to read " + path + ": no such file";
        return std::nullopt;
    }
    // Checked before any byte is read. A file of exactly maxBytes still passes.
    if (*size > maxBytes) {
        error = "Unable to read " + path + ": " + std::to_string(*size) + " bytes is more than the " +
                std::to_string(maxBytes) + " a file of this kind may hold";
        return std::nullopt;
    }
    auto bytes = platform::File::ReadAllBytes(path);
    // The file may have grown since it was measured.
    if (bytes && bytes->size() > maxBytes) {
        error = "Unable to read " + path + ": it grew past " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    if (!bytes) error = platform::File::LastError();
    return bytes;
}

std::string FolderOf(const std::string& path) {
    // "saves/a.txt" gives "saves". In "/a.txt" the slash is at 0, where the substring would be
    // empty, so the root itself is returned.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
