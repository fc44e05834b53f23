#include "engine/render/Texture.h"

#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Resources.h"
#include "engine/render/SurfacePixels.h"

#include <SDL_image.h>

#include <map>

namespace engine {
namespace {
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
}  // namespace

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = std::move(name);
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    auto& cache = Cache();
    // A path already found missing is not looked for again.
    if (auto it = cache.find(path); it != cache.end()) return it->second->m_placeholder ? nullptr : it->second;
    auto file = Resources::FindFile(path, {".png"});
    if (!file) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = BaseName(path);
    t->m_path = std::string(path);
    if (!ReadPng(*file, t->m_width, t->m_height, t->m_pixels)) {
        Resources::WarnOnce(fmt::format("Texture '{}' could not be read: {}", *file, IMG_GetError()));
        return nullptr;
    }
    t->m_loaded = true;
    cache[std::string(path)] = t;
    return t;
}

std::shared_ptr<Texture> Texture::Get(std::string_view name) {
    std::string path = Resources::TexturePath(name);
    if (auto t = Load(path)) return t;
    auto& cache = Cache();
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
    return Resources::FindFile(Resources::TexturePath(name), {".png"}).has_value();
}

void Texture::ClearCache() { Cache().clear(); }

Texture::~Texture() {
    for (auto& c : m_copies) Graphics::Get().ReleaseDeviceTexture(c.deviceSerial, c.id);
}

void Texture::MakePlaceholder() {
    // Magenta and black squares: plainly not part of the picture.
    constexpr int kSize = 64, kCell = 8;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool on = ((x / kCell) + (y / kCell)) % 2 == 0;
            uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    SetPixels(kSize, kSize, std::move(px));
    m_placeholder = true;
}

void Texture::Unload() {
    for (auto& c : m_copies) Graphics::Get().ReleaseDeviceTexture(c.deviceSerial, c.id);
    m_copies.clear();
    if (m_path.empty() || m_placeholder) return;  // nothing to read it back from
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_loaded = false;
}

bool Texture::Reload() {
    if (m_loaded || m_placeholder || m_path.empty()) return true;
    auto file = Resources::FindFile(m_path, {".png"});
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!file || !ReadPng(*file, w, h, px)) {
        Resources::WarnOnce(fmt::format("Texture not found: {} (drawing a placeholder)", m_path));
        MakePlaceholder();
        return false;
    }
    SetPixels(w, h, std::move(px));
    m_loaded = true;
    return true;
}

const std::vector<uint8_t>& Texture::pixels() {
    Reload();
    return m_pixels;
}

std::vector<uint8_t>& Texture::EditPixels() {
    Reload();
    return m_pixels;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    rgba.resize(size_t(m_width) * size_t(m_height) * 4, 0);
    m_pixels = std::move(rgba);
    m_loaded = true;
    m_placeholder = false;
    ++m_version;
}

}  // namespace engine
