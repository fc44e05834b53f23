#pragma once
// A runtime mesh: vertices, triangles (index triples), texture coordinates and colours, with bounds
// recomputed on request, as the game builds terrain, sprites and trails in code.
#include "engine/Math.h"
#include "engine/render/Bounds.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a mesh's vertices make columns it fills from top to bottom (see Mesh::SetFilledColumns).
struct FilledColumns {
    int stride = 0, top = 0, bottom = 0;
};

class Mesh {
public:
    static std::shared_ptr<Mesh> Create(std::string name = "mesh");
    // Built-in meshes by name: "Quad" (one unit, centred, facing the camera).
    static std::shared_ptr<Mesh> Builtin(std::string_view name);

    const std::string& name() const { return m_name; }
    void SetName(std::string n) { m_name = std::move(n); }

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<Vector2>& uv() const { return m_uv; }
    const std::vector<Color>& colors() const { return m_colors; }
    const std::vector<int>& triangles() const { return m_triangles; }
    int vertexCount() const { return int(m_vertices.size()); }

    // Setting vertices keeps the other arrays; arrays that do not match the vertex count are ignored
    // when drawing (no UVs: 0, no colours: white), and triangles naming missing vertices are skipped.
    // A copy goes into the mesh's own storage, which keeps its capacity (a mesh set every frame
    // allocates nothing once it has its size).
    void SetVertices(std::vector<Vector3>&& v);
    void SetVertices(const std::vector<Vector3>& v);
    void SetUV(std::vector<Vector2>&& uv);
    void SetUV(const std::vector<Vector2>& uv);
    void SetColors(std::vector<Color>&& c);
    void SetColors(const std::vector<Color>& c);
    void SetTriangles(std::vector<int>&& t);
    void SetTriangles(const std::vector<int>& t);
    // Edits in place, then MarkChanged.
    std::vector<Vector3>& EditVertices() { return m_vertices; }
    std::vector<Vector2>& EditUV() { return m_uv; }
    std::vector<Color>& EditColors() { return m_colors; }
    std::vector<int>& EditTriangles() { return m_triangles; }
    void MarkChanged() { m_version = NextVersion(); }

    // Bounds as last recalculated (the game decides when, as the engines it was made on do).
    const Bounds& bounds() const { return m_bounds; }
    void SetBounds(const Bounds& b) {
        m_bounds = b;
        m_boundsVersion = m_version;
    }
    void RecalculateBounds();
    // Nothing changed since the bounds were last set or recalculated: they hold every vertex.
    bool boundsCurrent() const { return m_boundsVersion == m_version; }

    // A long mesh partly on screen (a stretch of slope) is drawn by the sections not wholly off the
    // camera: every `trianglesPerSection` triangles in order make a section, whose box is made at
    // RecalculateBounds. 0, the default: the mesh is drawn whole.
    void SetCullingSections(int trianglesPerSection) {
        m_sectionTriangles = std::max(0, trianglesPerSection);
        m_version = NextVersion();
    }
    int trianglesPerSection() const { return m_sectionTriangles; }
    struct Section {
        int firstVertex = 0, vertexCount = 0;  // the vertices its triangles name, lowest to highest
        Bounds bounds;                         // of those vertices
    };
    // As of the last RecalculateBounds (current with the bounds).
    const std::vector<Section>& sections() const { return m_sections; }

    // A mesh of columns left to right, `stride` vertices each, that fills all between each column's
    // vertex `top` and its vertex `bottom` (a stretch of slope and the ground under it). Drawn opaque
    // and reaching below the view, it hides what was drawn before it there, which a device that fills
    // pixels then need not fill. stride 0, the default: no such columns.
    void SetFilledColumns(FilledColumns c) { m_columns = c; }
    const FilledColumns& filledColumns() const { return m_columns; }

    // Changes whenever the arrays may have, to a value no other mesh has had (a copy shares it
    // until either changes), so that what was drawn of it can be kept while it stays.
    uint64_t version() const { return m_version; }

private:
    static uint64_t NextVersion();
    std::string m_name;
    std::vector<Vector3> m_vertices;
    std::vector<Vector2> m_uv;
    std::vector<Color> m_colors;
    std::vector<int> m_triangles;
    Bounds m_bounds;
    int m_sectionTriangles = 0;
    std::vector<Section> m_sections;
    FilledColumns m_columns;
    uint64_t m_version = NextVersion();
    uint64_t m_boundsVersion = 0;
};

}  // namespace engine
