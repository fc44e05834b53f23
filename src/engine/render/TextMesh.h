#pragma once
// Text drawn as a mesh of glyph quads by the object's MeshRenderer (added when missing). Sizes: one
// world unit per ten font pixels at character size 1 (Font.h).
#include "engine/Component.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
ENGINE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight)
enum class TextAlignment { Left, Center, Right };
ENGINE_ENUM(TextAlignment, Left, Center, Right)

inline constexpr char kFontKind[] = "font";
inline std::shared_ptr<Font> LookupFont(std::string_view name) { return Font::Get(name); }
using FontRef = AssetRef<Font, kFontKind, &LookupFont>;

class TextMesh : public Behaviour {
public:
    std::string text;
    FontRef font;               // none: the default font
    int fontSize = 0;           // 0: the font's own size
    float characterSize = 1.f;
    float lineSpacing = 1.f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float tabSize = 4.f;        // in widths of a space
    float offsetZ = 0.f;
    Color color{1.f};

    void Fields(FieldVisitor& f) override;

    // The font drawn with (the named one, or the default).
    Font* CurrentFont() const;
    // The glyph mesh for the current values, rebuilt when any of them changed.
    const Mesh* GetMesh();
    Texture* FontTexture() const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Rebuild(Font& f);
    // What the mesh was built from (the text kept apart: comparing it needs no copy).
    struct Key {
        const Font* font = nullptr;
        int fontSize = 0;
        float characterSize = 0, lineSpacing = 0, tabSize = 0, offsetZ = 0;
        TextAnchor anchor{};
        TextAlignment alignment{};
        Color color{0.f};
        uint32_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    Key m_built;
    std::string m_builtText;
    bool m_haveMesh = false;
    Mesh m_mesh;
    // Kept between rebuilds, so a text reworded every frame allocates nothing once it has room.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::u32string m_chars;
    std::vector<Line> m_lines;
};

}  // namespace engine
