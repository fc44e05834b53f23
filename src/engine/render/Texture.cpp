/*
 * Finds pictures by path, shares them through a cache and decodes their pixels only when something
 * asks for them. Get resolves a name and falls back to a cached placeholder; Load tries the cache,
 * then the folder's atlas, then a PNG file, of which it reads just the header. Reload later fills
 * in the pixels, from the atlas page or from the file, and pixels, EditPixels and IsOpaque go
 * through it. A change of version tells users of the pixels that what they derived from them is
 * out of date.
 */
#include "engine/render/Texture.h"

#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Resources.h"
#include "engine/internal/SurfacePixels.h"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <map>

namespace engine {
namespace {
// Owns a reference to each texture in it, so they live at least until ClearCache. std::less<>
// allows a lookup by string_view without building a string.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    return cache;
}

std::string BaseName(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool ReadPng(const std::string& file, int& w, int& h, std::vector<uint8_t>& out) {
    return TakeSurfacePixels(IMG_Load(file.c_str()), w, h, out);
}

// A PNG file's size from its header, without decoding it; false when it does not start as a PNG.
bool ReadPngSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    // The 8 signature bytes, the first chunk's length (4) and type (4), then width and height (4
    // each). A shorter file fails the read.
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the high byte first: 0, 0, 1, 0 is 256. The casts to uint32_t keep a
    // high byte of 128 or more from shifting into an int's sign.
    auto big = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | uint32_t(header[at + 3]);
    };
    const uint32_t width = big(16), height = big(20);
    // The format's own limit; a picture this game draws is far smaller.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return false;
    w = int(width);
    h = int(height);
    return true;
}

// A quality folder's atlas index (atlas.json, written by the build's atlas packer).
struct Atlas {
    struct Region {
        size_t page;
        int x, y, w, h;
    };
    std::vector<std::string> pages;
    std::map<std::string, Region, std::less<>> regions;
};

std::map<std::string, Atlas, std::less<>>& Atlases() {
    static std::map<std::string, Atlas, std::less<>> atlases;
    return atlases;
}

// The atlas of a folder ("HD"); empty when the folder has none or it does not read.
const Atlas& AtlasOf(std::string_view folder) {
    auto& atlases = Atlases();
    if (auto it = atlases.find(folder); it != atlases.end()) return it->second;
    // The empty entry goes in before the index is looked for, so a folder without one, or with a
    // broken one, is not searched again. References to map entries stay valid when other folders
    // are added.
    Atlas& atlas = atlases[std::string(folder)];
    const auto file = Resources::FindFile(std::string(folder) + "/atlas", {".json"});
    if (!file) return atlas;
    try {
        const auto text = Resources::ReadFile(*file);
        if (!text) throw std::runtime_error("cannot be read");
        const auto doc = nlohmann::json::parse(*text);
        atlas.pages = doc.at("pages").get<std::vector<std::string>>();
        for (const auto& [name, r] : doc.at("regions").items()) {
            // The index lists page, x, y, width, height. A region with an unknown page or an empty
            // size is skipped here; its position is checked in LoadFromAtlas, once the page's size
            // is known.
            Atlas::Region region{r.at(0).get<size_t>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>(), r.at(4).get<int>()};
            if (region.page < atlas.pages.size() && region.w > 0 && region.h > 0) atlas.regions[name] = region;
        }
    } catch (const std::exception& e) {
        Resources::WarnOnce(fmt::format("Texture atlas '{}' could not be read ({}): its pictures load one by one", *file, e.what()));
        // Drops what was read before the error, so a half-read index is not used.
        atlas = {};
    }
    return atlas;
}

// Splits "HD/snow" into the folder and the picture's name; false for a path without a folder.
bool SplitPath(std::string_view path, std::string_view& folder, std::string_view& name) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return false;
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
    return true;
}
}  // namespace

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = std::move(name);
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    // A cached placeholder is reported as nullptr here; Get fetches it from the cache itself.
    auto& cache = Cache();
    // A path already found missing is not looked for again.
    if (auto it = cache.find(path); it != cache.end()) return it->second->m_placeholder ? nullptr : it->second;
    // The atlas comes first, so a packed picture wins over a loose file of the same path.
    if (auto t = LoadFromAtlas(path)) return t;
    auto file = Resources::FindFile(path, {".png"});
    if (!file) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = BaseName(path);
    t->m_path = std::string(path);
    if (!ReadPngSize(*file, t->m_width, t->m_height)) {
        Resources::WarnOnce(fmt::format("Texture '{}' could not be read: not a PNG picture", *file));
        return nullptr;
    }
    // Loaded but not decoded: width and height are known from the header, and Reload reads the
    // pixels on first use.
    t->m_loaded = true;
    cache[std::string(path)] = t;
    return t;
}

std::shared_ptr<Texture> Texture::LoadFromAtlas(std::string_view path) {
    std::string_view folder, name;
    if (!SplitPath(path, folder, name)) return nullptr;
    const Atlas& atlas = AtlasOf(folder);
    const auto it = atlas.regions.find(name);
    if (it == atlas.regions.end()) return nullptr;
    const Atlas::Region& r = it->second;
    // The page goes through Load and its cache, so pictures on the same page share one Texture.
    auto page = Load(std::string(folder) + "/" + atlas.pages[r.page]);
    if (!page || r.x < 0 || r.y < 0 || r.x + r.w > page->width() || r.y + r.h > page->height()) {
        Resources::WarnOnce(fmt::format("Texture atlas page '{}/{}' is missing or too small: its pictures load one by one", folder,
                                        atlas.pages[r.page]));
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = std::string(name);
    t->m_path = std::string(path);
    t->m_width = r.w;
    t->m_height = r.h;
    // Holding the page keeps it alive even after ClearCache.
    t->m_page = std::move(page);
    t->m_pageX = r.x;
    t->m_pageY = r.y;
    Cache()[std::string(path)] = t;
    return t;
}

std::shared_ptr<Texture> Texture::Get(std::string_view name) {
    std::string path = Resources::TexturePath(name);
    if (auto t = Load(path)) return t;
    auto& cache = Cache();
    // Load also returns nullptr for a path that already has a placeholder; this finds that one
    // instead of making another.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    Resources::WarnOnce(fmt::format("Texture not found: {} (drawing a placeholder)", path));
    auto t = Placeholder(BaseName(path));
    t->m_path = path;
    cache[path] = t;
    return t;
}

std::shared_ptr<Texture> Texture::Placeholder(std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = std::move(name);
    t->MakePlaceholder();
    return t;
}

bool Texture::Exists(std::string_view name) {
    const std::string path = Resources::TexturePath(name);
    std::string_view folder, picture;
    // Answered from the index or the file's presence alone; a placeholder in the cache does not
    // count as existing.
    if (SplitPath(path, folder, picture) && AtlasOf(folder).regions.contains(picture)) return true;
    return Resources::FindFile(path, {".png"}).has_value();
}

void Texture::ClearCache() {
    // Textures still held elsewhere stay valid, but a later Load of the same path makes a new one.
    Cache().clear();
    Atlases().clear();
}

Texture::~Texture() {
    for (auto& c : m_copies) Graphics::Get().ReleaseDeviceTexture(c.deviceSerial, c.id);
}

void Texture::MakePlaceholder() {
    // Magenta and black squares: plainly not part of the picture.
    constexpr int kSize = 64, kCell = 8;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Cells alternate by the parity of column plus row: pixel (8, 0) is 1 + 0, black;
            // pixel (8, 8) is 1 + 1, magenta.
            bool on = ((x / kCell) + (y / kCell)) % 2 == 0;
            uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    SetPixels(kSize, kSize, std::move(px));
    // Must follow SetPixels, which clears the flag.
    m_placeholder = true;
}

void Texture::Unload() {
    for (auto& c : m_copies) Graphics::Get().ReleaseDeviceTexture(c.deviceSerial, c.id);
    m_copies.clear();
    // Pixels made in code exist nowhere else, so only the device copies go. For a texture with a
    // path, edits made in memory are lost here.
    if (m_path.empty() || m_placeholder) return;  // nothing to read it back from
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_loaded = false;
    m_decoded = false;
}

bool Texture::Reload() {
    if (m_decoded || m_placeholder || m_path.empty()) return true;
    if (m_page) {
        // Its rectangle of the page.
        const std::vector<uint8_t>& page = m_page->pixels();
        // Compared only after the page's pixels were asked for, since decoding can change the
        // page's size.
        if (m_pageX + m_width > m_page->width() || m_pageY + m_height > m_page->height()) {
            // The page did not decode as its header promised (it is a placeholder now).
            MakePlaceholder();
            return false;
        }
        // Offsets count pixels first, then 4 bytes each: on a page 256 wide, row 1 of a picture at
        // (10, 2) starts at (3 * 256 + 10) * 4 = 3112.
        const size_t pageWidth = size_t(m_page->width()), row = size_t(m_width) * 4;
        m_pixels.resize(row * size_t(m_height));
        for (int y = 0; y < m_height; ++y)
            std::memcpy(&m_pixels[size_t(y) * row], &page[((size_t(m_pageY) + size_t(y)) * pageWidth + size_t(m_pageX)) * 4], row);
        // Set directly rather than through SetPixels, which would let go of the page and raise the
        // version although the picture has not changed.
        m_loaded = m_decoded = true;
        return true;
    }
    auto file = Resources::FindFile(m_path, {".png"});
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!file || !ReadPng(*file, w, h, px)) {
        Resources::WarnOnce(fmt::format("Texture not found: {} (drawing a placeholder)", m_path));
        MakePlaceholder();
        return false;
    }
    // The decoded size replaces the one from the header.
    SetPixels(w, h, std::move(px));
    return true;
}

bool Texture::IsOpaque() {
    // Own version in the high half, page's in the low: versions 3 and 2 give 3 << 32 | 2. As
    // m_version starts at 1, the initial m_opaqueOf of 0 does not match and the first call does
    // the scan.
    const uint64_t of = uint64_t(m_version) << 32 | (m_page ? m_page->m_version : 0u);
    if (m_opaqueOf == of) return m_opaque;
    m_opaque = m_width > 0 && m_height > 0;
    // An atlas picture is read in its rectangle of the page, without copying it out.
    Texture& source = m_page ? *m_page : *this;
    const std::vector<uint8_t>& px = source.pixels();
    const int x0 = m_page ? m_pageX : 0, y0 = m_page ? m_pageY : 0;
    // Guards the row pointers below: the rectangle must lie inside the source and the source must
    // hold its full pixel count.
    if (x0 + m_width > source.width() || y0 + m_height > source.height() || px.size() < size_t(source.width()) * size_t(source.height()) * 4)
        m_opaque = false;
    for (int y = 0; y < m_height && m_opaque; ++y) {
        const uint8_t* row = &px[((size_t(y0) + size_t(y)) * size_t(source.width()) + size_t(x0)) * 4];
        for (int x = 0; x < m_width; ++x)
            if (row[size_t(x) * 4 + 3] != 255) {
                // Also ends the outer loop, through its condition.
                m_opaque = false;
                break;
            }
    }
    // Computed again because pixels() may have decoded the source and raised its version; storing
    // the earlier value would force another scan.
    m_opaqueOf = uint64_t(m_version) << 32 | (m_page ? m_page->m_version : 0u);
    return m_opaque;
}

const std::vector<uint8_t>& Texture::pixels() {
    Reload();
    return m_pixels;
}

std::vector<uint8_t>& Texture::EditPixels() {
    // Has to run before the page is let go, as an atlas picture's pixels are copied from it.
    Reload();
    // Changed in code, it is drawn from pixels of its own.
    m_page.reset();
    return m_pixels;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    // Makes the buffer fit the size exactly: a 2 by 2 picture needs 16 bytes, so 12 given bytes
    // leave the last pixel transparent, and extra bytes are cut off.
    rgba.resize(size_t(m_width) * size_t(m_height) * 4, 0);
    m_pixels = std::move(rgba);
    m_loaded = m_decoded = true;
    m_placeholder = false;
    m_page.reset();
    ++m_version;
}

}  // namespace engine
