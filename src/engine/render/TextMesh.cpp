/*
 * Lays out a string as textured quads in one mesh and keeps that mesh until something it depends
 * on changes. OnEnable hands the component to the object's MeshRenderer; GetMesh then compares the
 * current values with those of the last build and calls Rebuild when they differ. Rebuild works in
 * two passes over the decoded characters: the first finds the lines and their widths, the second
 * places the quads, because anchor and alignment need the widest line before the first glyph can
 * be placed.
 */
#include "engine/render/TextMesh.h"

#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {
// Room for a text's glyphs in steps of 16, kept while the text changes: a text that grows or shrinks
// by a few glyphs (a count going up) allocates nothing.
template <class V>
void ReserveGlyphs(V& v, size_t glyphs, size_t perGlyph) {
    // Rounds up to a multiple of 16: 17 glyphs at 4 vertices each give 32 * 4 = 128 entries, and 0
    // glyphs ask for nothing.
    const size_t wanted = (glyphs + 15) / 16 * 16 * perGlyph;
    if (v.capacity() < wanted) v.reserve(wanted);
}
}  // namespace

void TextMesh::Fields(FieldVisitor& f) {
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("characterSize", characterSize);
    f("lineSpacing", lineSpacing);
    f("anchor", anchor);
    f("alignment", alignment);
    f("tabSize", tabSize);
    f("offsetZ", offsetZ);
    f("color", color);
}

void TextMesh::Awake() {
    if (!GetComponent<MeshRenderer>()) gameObject().AddComponent<MeshRenderer>();
}

void TextMesh::OnEnable() {
    // Does nothing without a MeshRenderer, so it counts on Awake having added one first.
    if (auto* r = GetComponent<MeshRenderer>()) r->m_text = this;
}

Font* TextMesh::CurrentFont() const {
    if (auto& f = font.Get()) return f.get();
    // Created on the first call that needs it and then shared by the text meshes without a usable
    // font of their own.
    static std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

Texture* TextMesh::FontTexture() const {
    Font* f = CurrentFont();
    return f ? f->atlas().get() : nullptr;
}

const Mesh* TextMesh::GetMesh() {
    Font* f = CurrentFont();
    if (!f) return nullptr;
    // The atlas generation is part of the key because the glyphs' texture coordinates in the mesh
    // depend on the atlas they were taken from.
    Key key{f, fontSize, characterSize, lineSpacing, tabSize, offsetZ, anchor, alignment, color, f->atlasGeneration()};
    if (!m_haveMesh || !(key == m_built) || text != m_builtText) {
        Rebuild(*f);
        // Adding glyphs may have grown the atlas: note the generation after the build.
        key.generation = f->atlasGeneration();
        m_built = key;
        m_builtText = text;
        m_haveMesh = true;
    }
    return &m_mesh;
}

void TextMesh::Rebuild(Font& f) {
    Font::Decode(text, m_chars);
    const std::u32string& chars = m_chars;
    // Scale from the font's atlas pixels to world units. With character size 1 and a font size
    // equal to kAtlasSize it is 0.1, so an advance of 20 pixels moves the pen 2 units. A font size
    // of 0 or less takes the font's own.
    const float px = characterSize * 0.1f * float(fontSize > 0 ? fontSize : f.fontSize()) / float(Font::kAtlasSize);
    const float lineHeight = f.LineHeight() * px;
    const float lineStep = lineHeight * lineSpacing;

    // Lines and their widths first: alignment and anchor need them.
    std::vector<Line>& lines = m_lines;
    lines.clear();
    if (lines.capacity() < 4) lines.reserve(4);
    {
        size_t start = 0;
        float w = 0.f;
        char32_t prev = 0;
        for (size_t i = 0; i <= chars.size(); ++i) {
            // The step past the last character closes the last line, so there is at least one line
            // even for empty text, and "a\n" gives two.
            if (i == chars.size() || chars[i] == U'\n') {
                lines.push_back({start, i, w});
                start = i + 1;
                w = 0.f;
                prev = 0;
                continue;
            }
            char32_t c = chars[i];
            if (c == U'\t') {
                w += f.GetGlyph(U' ').advance * tabSize * px;
            } else if (c != U'\r') {
                if (prev) w += f.Kerning(prev, c) * px;
                w += f.GetGlyph(c).advance * px;
            }
            prev = c;
        }
    }
    float blockWidth = 0.f;
    for (auto& l : lines) blockWidth = std::max(blockWidth, l.width);
    // Safe from wrapping below zero because lines is not empty here. Three lines of height 2 at
    // spacing 1.5 give 2 + 2 * 3 = 8.
    const float blockHeight = lineHeight + float(lines.size() - 1) * lineStep;

    // Relies on the enum's order, three columns by three rows. LowerCenter is 7: 7 % 3 = 1 centres
    // the block on x, and 7 / 3 = 2 puts its bottom at y = 0. Reordering TextAnchor would break
    // this.
    const int a = int(anchor);
    const float left = (a % 3 == 0) ? 0.f : (a % 3 == 1) ? -blockWidth * 0.5f : -blockWidth;
    const float top = (a / 3 == 0) ? 0.f : (a / 3 == 1) ? blockHeight * 0.5f : blockHeight;

    std::vector<Vector3>& verts = m_mesh.EditVertices();
    std::vector<Vector2>& uvs = m_mesh.EditUV();
    std::vector<Color>& colors = m_mesh.EditColors();
    std::vector<int>& tris = m_mesh.EditTriangles();
    verts.clear();
    uvs.clear();
    colors.clear();
    tris.clear();
    // Counts characters, not visible glyphs, so the room is an upper bound: spaces and line breaks
    // add no quad.
    ReserveGlyphs(verts, chars.size(), 4);
    ReserveGlyphs(uvs, chars.size(), 4);
    ReserveGlyphs(colors, chars.size(), 4);
    ReserveGlyphs(tris, chars.size(), 6);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = left;
        if (alignment == TextAlignment::Center) x += (blockWidth - l.width) * 0.5f;
        if (alignment == TextAlignment::Right) x += blockWidth - l.width;
        const float y = top - float(li) * lineStep;
        char32_t prev = 0;
        for (size_t i = l.begin; i < l.end; ++i) {
            char32_t c = chars[i];
            if (c == U'\r') continue;
            if (c == U'\t') {
                x += f.GetGlyph(U' ').advance * tabSize * px;
                prev = c;
                continue;
            }
            if (prev) x += f.Kerning(prev, c) * px;
            const Font::Glyph& g = f.GetGlyph(c);
            // A glyph without a picture, such as a space, adds no quad but still advances the pen
            // below.
            if (g.width > 0) {
                const float x0 = x + g.left * px, x1 = x0 + float(g.width) * px;
                const float y0 = y - float(g.height) * px, y1 = y;
                // Corners go in as lower left, lower right, upper left, upper right. The two
                // triangles share the edge between corners 1 and 2 and both wind clockwise in x
                // right, y up.
                const int base = int(verts.size());
                verts.insert(verts.end(), {{x0, y0, offsetZ}, {x1, y0, offsetZ}, {x0, y1, offsetZ}, {x1, y1, offsetZ}});
                uvs.insert(uvs.end(), {{g.u0, g.v0}, {g.u1, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}});
                colors.insert(colors.end(), 4, color);
                tris.insert(tris.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
            }
            x += g.advance * px;
            prev = c;
        }
    }
    m_mesh.MarkChanged();
    // The block, whether or not its glyphs fill it.
    m_mesh.SetBounds(Bounds::FromMinMax({left, top - blockHeight, offsetZ}, {left + blockWidth, top, offsetZ}));
}

}  // namespace engine
