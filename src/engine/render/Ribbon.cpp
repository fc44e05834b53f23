/*
 * Passes a strip's arrays and material to the draw list as one source, skipping strips without
 * triangles.
 */
#include "engine/render/Ribbon.h"

#include "engine/render/Graphics.h"

namespace engine {

void Ribbon::Submit(DrawList& out, const Material* material) const {
    if (triangles.empty()) return;
    DrawSource s;
    s.material = material;
    s.positions = positions;
    s.uvs = uvs;
    s.colors = colors;
    s.triangles = triangles;
    out.Submit(s);
}

}  // namespace engine
