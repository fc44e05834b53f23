#pragma once
// Where assets come from: textures under HD/ and SD/, sounds under sound/, fonts under fonts/, each
// searched in the asset folders in order (SKI_ASSETS, then ContentPaths' asset folders).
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

    // The texture folder that plain texture names resolve under: "HD" (default) or "SD".
    static const std::string& TextureQuality();
    static void SetTextureQuality(std::string folder);
    // "snow" -> "HD/snow"; a name that already starts with "HD/" or "SD/" stays as it is.
    static std::string TexturePath(std::string_view name);

    // Logs a warning the first time a given text is seen: a missing asset is reported once, not per frame.
    static void WarnOnce(const std::string& text);
};

}  // namespace engine
