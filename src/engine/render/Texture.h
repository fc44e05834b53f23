#pragma once
// A picture: RGBA8 pixels on the CPU (rows top first) and, while something draws it, a copy on the
// render device. Textures are shared by handle; a loaded one is cached by its path ("HD/snow").
// A picture the build packed into a texture atlas (<quality>/atlas.json) is found by its name as
// before, but drawn from its atlas page, so that draws of different pictures batch together. A file's
// pixels are decoded when they are first read or put on a device that shows them, not at its load:
// the size comes from the file's header or the atlas index.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture {
public:
    // A texture made in code (glyph atlases, generated pictures, tests). Missing pixels are transparent.
    static std::shared_ptr<Texture> Create(std::string name, int width, int height, std::vector<uint8_t> rgba = {});
    // The picture at <asset folder>/<path>.png, e.g. "HD/snow", or in the folder's atlas, cached;
    // nullptr when there is none.
    static std::shared_ptr<Texture> Load(std::string_view path);
    // A texture by name under the current quality folder; a missing one comes back as a visible
    // placeholder of that name (logged once), so the game draws on without it.
    static std::shared_ptr<Texture> Get(std::string_view name);
    static bool Exists(std::string_view name);
    // A new visible placeholder picture under the given name.
    static std::shared_ptr<Texture> Placeholder(std::string name);
    // Drops the cache of loaded textures (tests).
    static void ClearCache();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The file name without folder for a loaded texture.
    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isPlaceholder() const { return m_placeholder; }
    // Drawn from a rectangle of an atlas page (until its pixels are changed in code).
    bool inAtlas() const { return m_page != nullptr; }
    // Not unloaded: its pixels are in memory or are decoded when first read or put on a device.
    bool isLoaded() const { return m_loaded; }

    // Frees the pixels and the device copy. The handle stays valid with its name and size; a loaded
    // texture reads its file again when it is next drawn.
    void Unload();

    // RGBA8, rows top first; an unloaded texture is read again first.
    const std::vector<uint8_t>& pixels();
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Changes in place, then Apply.
    std::vector<uint8_t>& EditPixels();
    void Apply() { ++m_version; }
    // Bumped by every change of the pixels: the device copy follows it.
    uint32_t version() const { return m_version; }
    // Every pixel of the picture is fully opaque (read from its pixels, decoding them if need be).
    bool IsOpaque();

private:
    friend class Graphics;
    Texture() = default;
    void MakePlaceholder();
    bool Reload();
    static std::shared_ptr<Texture> LoadFromAtlas(std::string_view path);

    std::string m_name, m_path;
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    uint32_t m_version = 1;
    bool m_loaded = false;
    // The pixels are in memory; a loaded file is decoded on first use only.
    bool m_decoded = false;
    bool m_placeholder = false;
    // In an atlas: the page, and the picture's top left in it (pixels, from the page's top left).
    std::shared_ptr<Texture> m_page;
    int m_pageX = 0, m_pageY = 0;

    // Copies on the render device, one per alpha cutoff level in use (-1: none).
    struct DeviceCopy {
        uint64_t deviceSerial;
        uint32_t id;
        uint32_t version;
        int cutoff;
        uint64_t lastUse;
    };
    std::vector<DeviceCopy> m_copies;
    // IsOpaque's answer, and the versions of the pixels (its own, its page's) it was read from.
    bool m_opaque = false;
    uint64_t m_opaqueOf = 0;
};

}  // namespace engine
