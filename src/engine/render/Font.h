#pragma once
// A TrueType font with a glyph atlas filled as characters are first drawn. Text sizes are given in
// font pixels at the font's size (`fontSize`, 90 unless a text asks for another), one world unit per
// ten pixels at character size 1: a digit then is about 5 units wide, as the game's number-width
// estimate assumes.
#include "engine/render/Material.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font {
public:
    static constexpr int kDefaultSize = 90;
    static constexpr const char* kDefaultName = "wqy-microhei";

    // By name: <asset folder>/fonts/<name>.ttf|.ttc|.otf, then the system's fonts. An unknown name is
    // logged once and gives the default font (WenQuanYi Micro Hei: Chinese and Latin).
    static std::shared_ptr<Font> Get(std::string_view name);
    static std::shared_ptr<Font> Default() { return Get(kDefaultName); }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return m_name; }
    int fontSize() const { return kDefaultSize; }
    // Whether the font has a glyph of its own for the character.
    bool HasCharacter(char32_t c) const;

    // Metrics in atlas pixels (the atlas is drawn at kAtlasSize).
    static constexpr int kAtlasSize = 64;
    struct Glyph {
        float advance = 0.f;
        float left = 0.f;          // picture's left edge from the pen
        int width = 0, height = 0; // picture size (height = line height)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas, v up
    };
    const Glyph& GetGlyph(char32_t c);
    float Kerning(char32_t previous, char32_t c) const;
    float LineHeight() const { return float(m_lineSkip); }

    // The glyph atlas, and a count that changes whenever glyphs move in it.
    const std::shared_ptr<Texture>& atlas() const { return m_atlas; }
    uint32_t atlasGeneration() const { return m_generation; }
    // What a text draws with when its renderer names no material.
    const std::shared_ptr<Material>& material() const { return m_material; }

    // UTF-8 to code points into a string the caller keeps; bad bytes become U+FFFD.
    static void Decode(std::string_view utf8, std::u32string& out);

private:
    Font() = default;
    bool Place(Glyph& g, const std::vector<uint8_t>& rgba, int w, int h);
    void Grow();

    std::string m_name;
    // The font file mapped into memory: FreeType reads it for every glyph and kerning pair, and only
    // the pages it reads are ever loaded (a display face with every Chinese glyph is big).
    std::unique_ptr<Resources::MappedFile> m_file;
    TTF_Font* m_font = nullptr;
    int m_lineSkip = 0;
    std::shared_ptr<Texture> m_atlas;
    std::shared_ptr<Material> m_material;
    uint32_t m_generation = 1;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    // The kerning of recent pairs of characters, by a hash of the pair: a fixed table that allocates nothing.
    struct KerningSlot {
        uint64_t pair = ~uint64_t(0);
        float kerning = 0.f;
    };
    mutable std::array<KerningSlot, 512> m_kerning{};
    int m_atlasSize = 512;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
};

}  // namespace engine
