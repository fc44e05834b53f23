#pragma once
// Where the game's read-only files live. An installed game (<prefix>/bin/ski) reads them from
// <prefix>/share/ski beside it: data/, the rasterised HD/ and SD/ art and sound/. A game run from its
// build tree, which has no such folder, reads the tree it was built from.
#include <string>
#include <vector>

namespace engine {

struct ContentPaths {
    std::string data;                 // scenes, templates, materials, texts
    std::vector<std::string> assets;  // searched in order for textures, sounds and fonts

    // Worked out once from the running executable's place.
    static const ContentPaths& Get();
    // The installed layout under `shareDir`, or the build's own folders when `shareDir` holds no data/.
    static ContentPaths For(const std::string& shareDir);
};

}  // namespace engine
