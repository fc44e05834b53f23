#pragma once
// Where assets come from: textures under HD/ and SD/, sounds under sound/, fonts under fonts/, each
// searched in the asset folders in order (SKI_ASSETS, then ContentPaths' asset folders).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The folders searched, first match wins.
    static const std::vector<std::string>& AssetFolders();
    static void SetAssetFolders(std::vector<std::string> folders);
    // The first existing file <folder>/<relative><ext> over the folders and the given extensions.
    static std::optional<std::string> FindFile(std::string_view relative, std::initializer_list<std::string_view> extensions);

    // A whole file in one read (its size first); nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::string& path);
    // The same, with why a read failed: no such file, larger than `maxBytes` (its size then in
    // `size`), or unreadable. `room` bytes of capacity are kept past the end, for readers that
    // look ahead of what they parse.
    struct FileRead {
        enum class Status { Read, Missing, TooLarge, Unreadable } status = Status::Unreadable;
        std::string bytes;
        uintmax_t size = 0;
    };
    static FileRead ReadFile(const std::string& path, uintmax_t maxBytes, size_t room = 0);

    // A whole file mapped read-only: its pages are read as they are first touched and shared with the
    // system's file cache, so a big file costs neither a read nor memory of its own up front.
    class MappedFile {
    public:
        ~MappedFile();
        MappedFile(const MappedFile&) = delete;
        MappedFile& operator=(const MappedFile&) = delete;
        const std::byte* data() const { return m_data; }
        size_t size() const { return m_size; }

    private:
        friend class Resources;
        MappedFile(const std::byte* data, size_t size) : m_data(data), m_size(size) {}
        const std::byte* m_data;
        size_t m_size;
    };
    // Nothing when the file cannot be opened, is empty or is not a regular file.
    static std::unique_ptr<MappedFile> MapFile(const std::string& path);

    // The texture folder that plain texture names resolve under: "HD" (default) or "SD".
    static const std::string& TextureQuality();
    static void SetTextureQuality(std::string folder);
    // "snow" -> "HD/snow"; a name that already starts with "HD/" or "SD/" stays as it is.
    static std::string TexturePath(std::string_view name);

    // Logs a warning the first time a given text is seen: a missing asset is reported once, not per frame.
    static void WarnOnce(const std::string& text);
};

}  // namespace engine
