/*
 * Finds fonts by name and draws their characters, as each is first asked for, into an atlas
 * texture they share. Get opens a font and keeps it in a cache; GetGlyph measures a character and
 * has Place copy its picture in at the pen, with Grow doubling the atlas when there is no room.
 * The pen, the atlas size, the texture and the stored coordinates must change together.
 */
#include "engine/render/Font.h"

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/render/Resources.h"
#include "engine/internal/SurfacePixels.h"

#include <SDL_ttf.h>

#include <climits>
#include <filesystem>
#include <map>

namespace engine {
namespace {
// The transparent comparator lets a string_view be looked up without building a string. Nothing is
// erased, so a font once cached stays open.
std::map<std::string, std::shared_ptr<Font>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    return cache;
}

std::optional<std::string> FontFile(std::string_view name) {
    if (auto f = Resources::FindFile("fonts/" + std::string(name), {".ttf", ".ttc", ".otf"})) return f;
    // A name that could lead out of the system font directories is looked for among the assets
    // only.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) return std::nullopt;
    std::error_code ec;
    for (const char* dir : {"/usr/share/fonts/truetype/wqy", "/usr/share/fonts/truetype/lxgw-wenkai", "/usr/share/fonts/truetype",
                            "/usr/share/fonts/opentype"})
        for (const char* ext : {".ttc", ".ttf", ".otf"}) {
            std::string path = std::string(dir) + "/" + std::string(name) + ext;
            if (std::filesystem::is_regular_file(path, ec)) return path;
        }
    return std::nullopt;
}

// The glyph picture: white, with the coverage as alpha.
bool RenderGlyph(TTF_Font* font, char32_t c, std::vector<uint8_t>& out, int& w, int& h) {
    if (!TakeSurfacePixels(TTF_RenderGlyph32_Blended(font, Uint32(c), SDL_Color{255, 255, 255, 255}), w, h, out)) return false;
    for (size_t i = 0; i < out.size(); i += 4) out[i] = out[i + 1] = out[i + 2] = 255;
    return true;
}
}  // namespace

std::shared_ptr<Font> Font::Get(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto file = FontFile(name);
    if (!file) {
        // The default itself must not take this branch: Default() calls Get again with that name
        // and would recurse without end.
        if (name != kDefaultName) {
            Resources::WarnOnce(fmt::format("Font '{}' not found; using {}", name, kDefaultName));
            auto f = Default();
            // Kept under the missing name too, so the next request does not search the disk again.
            // Failures that return null are not kept and are tried anew.
            if (f) cache.emplace(std::string(name), f);
            return f;
        }
        Resources::WarnOnce(fmt::format("The default font {} is not installed (fonts-wqy-microhei): texts are not drawn", name));
        return nullptr;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Resources::WarnOnce(fmt::format("Fonts: {}", TTF_GetError()));
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->m_name = std::string(name);
    // FreeType reads from this mapping for as long as the font is open, so the Font owns both. SDL
    // takes the size as an int, hence the limit.
    f->m_file = Resources::MapFile(*file);
    if (f->m_file && f->m_file->size() <= size_t(INT_MAX))
        f->m_font = TTF_OpenFontIndexRW(SDL_RWFromConstMem(f->m_file->data(), int(f->m_file->size())), 1, kAtlasSize, 0);
    if (!f->m_font) {
        Resources::WarnOnce(fmt::format("Font '{}' ({}) could not be read: {}", name, *file, TTF_GetError()));
        return nullptr;
    }
    f->m_lineSkip = TTF_FontLineSkip(f->m_font);
    f->m_atlas = Texture::Create(f->m_name + " atlas", f->m_atlasSize, f->m_atlasSize);
    f->m_material = Material::Create(f->m_name + " material", f->m_atlas);
    cache.emplace(std::string(name), f);
    return f;
}


Font::~Font() {
    // Runs before the members are destroyed, so the font closes while its file is still mapped.
    if (m_font) TTF_CloseFont(m_font);
}

bool Font::HasCharacter(char32_t c) const { return m_font && TTF_GlyphIsProvided32(m_font, Uint32(c)) != 0; }

float Font::Kerning(char32_t previous, char32_t c) const {
    if (!m_font) return 0.f;
    const uint64_t pair = (uint64_t(previous) << 32) | uint64_t(c);
    // The shift leaves 9 bits, 0 to 511, one slot per pair; a pair falling on a taken slot
    // replaces what was there.
    KerningSlot& slot = m_kerning[size_t((pair * 0x9E3779B97F4A7C15ull) >> 55) % m_kerning.size()];
    if (slot.pair != pair) slot = {pair, float(TTF_GetFontKerningSizeGlyphs32(m_font, Uint32(previous), Uint32(c)))};
    return slot.kerning;
}

// The reference outlasts later insertions, but Grow rewrites the coordinates behind it. If
// measuring fails, an empty glyph is stored and not tried again.
const Font::Glyph& Font::GetGlyph(char32_t c) {
    if (auto it = m_glyphs.find(c); it != m_glyphs.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(m_font, Uint32(c), &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = float(advance);
        g.left = float(std::min(0, minx));
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Blank glyphs (spaces) need no picture.
    if (maxx > minx && RenderGlyph(m_font, c, px, w, h)) {
        // From 512 the atlas may double to 1024, 2048 and 4096. If that is still too small, the
        // glyph keeps its advance but has width 0.
        while (!Place(g, px, w, h)) {
            if (m_atlasSize >= 4096) {
                Resources::WarnOnce(fmt::format("Font '{}': glyph atlas full", m_name));
                break;
            }
            Grow();
        }
    }
    return m_glyphs.emplace(c, g).first->second;
}

bool Font::Place(Glyph& g, const std::vector<uint8_t>& rgba, int w, int h) {
    // One pixel stays free around each picture, so a 512 atlas takes at most 510 by 510.
    if (w + 2 > m_atlasSize || h + 2 > m_atlasSize) return false;
    // With the pen at x 480, a 40 wide picture needs 521 of 512, so it starts a new row below the
    // tallest picture of this one.
    if (m_penX + w + 1 > m_atlasSize) {
        m_penX = 1;
        m_penY += m_rowHeight + 1;
        m_rowHeight = 0;
    }
    if (m_penY + h + 1 > m_atlasSize) return false;
    std::vector<uint8_t>& px = m_atlas->EditPixels();
    for (int y = 0; y < h; ++y)
        std::copy(rgba.begin() + ptrdiff_t(size_t(y) * size_t(w) * 4), rgba.begin() + ptrdiff_t(size_t(y + 1) * size_t(w) * 4),
                  px.begin() + ptrdiff_t((size_t(m_penY + y) * size_t(m_atlasSize) + size_t(m_penX)) * 4));
    m_atlas->Apply();
    const float size = float(m_atlasSize);
    g.width = w;
    g.height = h;
    g.u0 = float(m_penX) / size;
    g.u1 = float(m_penX + w) / size;
    // Rows count down while v runs up: at pen y 1 and height 70 in a 512 atlas, v1 is about 0.998
    // and v0 about 0.861.
    g.v1 = 1.f - float(m_penY) / size;
    g.v0 = 1.f - float(m_penY + h) / size;
    m_penX += w + 1;
    m_rowHeight = std::max(m_rowHeight, h);
    return true;
}

void Font::Grow() {
    // A bigger atlas, every glyph drawn into it again.
    m_atlasSize *= 2;
    m_penX = m_penY = 1;
    m_rowHeight = 0;
    m_atlas->SetPixels(m_atlasSize, m_atlasSize, {});
    // Coordinates copied out earlier are now stale; holders notice by comparing this count.
    ++m_generation;
    std::vector<char32_t> chars;
    for (auto& [c, g] : m_glyphs)
        if (g.width > 0) chars.push_back(c);
    for (char32_t c : chars) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        // Updated in place, so only the picture's size and coordinates change, not the advance or
        // left edge.
        Glyph& g = m_glyphs[c];
        if (RenderGlyph(m_font, c, px, w, h)) Place(g, px, w, h);
    }
}

void Font::Decode(std::string_view s, std::u32string& out) {
    out.clear();
    // In steps of 16, kept: a text that changes by a few characters allocates nothing.
    if (out.capacity() < s.size()) out.reserve((s.size() + 15) / 16 * 16);
    for (size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8(s, i);
        out.push_back(c.code);
        i += c.bytes;
    }
}

}  // namespace engine
