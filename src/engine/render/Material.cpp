/*
 * Builds materials from JSON files by name, and keeps track of those in use. Two static containers
 * carry the state: a list of weak references to each material made by Create or Copy, and a cache
 * of strong ones filled by Find. Find looks in the cache, else creates a material and reads the
 * file's fields into it; if that fails, a placeholder is cached under the name instead. Colours
 * and floats with a field of their own are handled by name, the others go into maps.
 */
#include "engine/render/Material.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Resources.h"

#include <nlohmann/json.hpp>


namespace engine {
namespace {
using json = nlohmann::json;

// Weak references, so being listed here doesn't keep a material alive.
std::vector<std::weak_ptr<Material>>& Live() {
    static std::vector<std::weak_ptr<Material>> live;
    return live;
}
// Strong references: a material once found stays loaded until ClearCache, even with no other user.
// The std::less<> comparator lets a string_view be looked up without making a string.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
    return cache;
}

std::string FileOf(std::string_view name) { return World::Get().DataPath() + "/materials/" + std::string(name) + ".json"; }

// Refuses ".." anywhere, so "a..b" fails as well as "../a"; a name with a folder, such as
// "ui/panel", passes.
bool SafeName(std::string_view name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos;
}

Color ReadColor(const json& j, const std::string& what) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw std::runtime_error(what + ": expected [r, g, b] or [r, g, b, a]");
    for (auto& c : j)
        if (!c.is_number()) throw std::runtime_error(what + ": expected numbers");
    // Three numbers mean opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
}

Vector2 ReadVector2(const json& j, const std::string& what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(what + ": expected [x, y]");
    return Vector2(j[0].get<float>(), j[1].get<float>());
}

// Reads one material file; throws with the field named.
void ReadMaterial(Material& m, const json& j) {
    if (!j.is_object()) throw std::runtime_error("expected an object");
    // Each field is applied as it is read, so a throw part way leaves the material with the
    // earlier fields set. The caller must discard it then, as Find does.
    for (auto& [key, value] : j.items()) {
        if (key == "shader") {
            if (!value.is_string()) throw std::runtime_error("shader: expected a name");
            m.SetShader(value.get<std::string>());
        } else if (key == "texture") {
            if (value.is_null()) continue;
            if (!value.is_string()) throw std::runtime_error("texture: expected a texture name");
            m.SetMainTexture(Texture::Get(value.get<std::string>()));
        } else if (key == "blend") {
            std::string b = value.is_string() ? value.get<std::string>() : "";
            if (b == "Normal")
                m.SetBlend(BlendMode::Normal);
            else if (b == "Additive")
                m.SetBlend(BlendMode::Additive);
            else
                throw std::runtime_error("blend: expected \"Normal\" or \"Additive\"");
        } else if (key == "colors") {
            if (!value.is_object()) throw std::runtime_error("colors: expected {\"_Color\": [r, g, b, a]}");
            for (auto& [prop, c] : value.items()) m.SetColor(prop, ReadColor(c, "colors." + prop));
        } else if (key == "floats") {
            if (!value.is_object()) throw std::runtime_error("floats: expected {\"_Cutoff\": 0.5}");
            for (auto& [prop, f] : value.items()) {
                if (!f.is_number()) throw std::runtime_error("floats." + prop + ": expected a number");
                m.SetFloat(prop, f.get<float>());
            }
        } else if (key == "offset") {
            m.SetMainTextureOffset(ReadVector2(value, key));
        } else if (key == "scale") {
            m.SetMainTextureScale(ReadVector2(value, key));
        } else {
            throw std::runtime_error("unknown field '" + key + "'");
        }
    }
}
}  // namespace

std::shared_ptr<Material> Material::Register(std::shared_ptr<Material> m) {
    auto& live = Live();
    // Expired entries are dropped at each registration, which keeps the list from growing as
    // short-lived materials come and go.
    std::erase_if(live, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    live.push_back(m);
    return m;
}

std::shared_ptr<Material> Material::Create(std::string name, std::shared_ptr<Texture> mainTexture) {
    std::shared_ptr<Material> m(new Material());
    m->m_name = std::move(name);
    m->m_mainTexture = std::move(mainTexture);
    return Register(std::move(m));
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto m = Create(std::string(name));
    std::string file = FileOf(name);
    std::string problem;
    // The name is tested before any reading; a refused one is reported as "not found", just like a
    // missing file.
    const auto text = SafeName(name) ? Resources::ReadFile(file) : std::nullopt;
    if (!text) {
        problem = "not found";
    } else {
        try {
            // Malformed JSON throws an exception derived from std::exception too, so syntax errors
            // and bad fields end in the same warning.
            ReadMaterial(*m, json::parse(*text));
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (!problem.empty()) {
        Resources::WarnOnce(fmt::format("Material '{}' ({}): {}; drawing a placeholder", name, file, problem));
        // A new material rather than m, which may be half filled in.
        auto fallback = Create(std::string(name), Texture::Placeholder(std::string(name)));
        // Caching the fallback means later calls for this name neither read the file nor build
        // another placeholder until the cache is cleared.
        cache.emplace(std::string(name), fallback);
        return fallback;
    }
    cache.emplace(std::string(name), m);
    return m;
}

// Materials held elsewhere live on and stay in AllMaterials, but the next Find of the same name
// reads the file into a separate object.
void Material::ClearCache() { Cache().clear(); }

std::vector<std::shared_ptr<Material>> Material::AllMaterials() {
    std::vector<std::shared_ptr<Material>> out;
    for (auto& w : Live())
        if (auto m = w.lock()) out.push_back(std::move(m));
    return out;
}

std::shared_ptr<Material> Material::Copy(std::string name) const {
    // The copy is listed as live but not cached: Find with its name won't return it.
    std::shared_ptr<Material> m(new Material(*this));
    m->m_name = std::move(name);
    return Register(std::move(m));
}

// A colour never set reads as white; HasProperty tells that apart from one set to white.
Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return m_color;
    if (property == "_TintColor") return m_hasTint ? m_tint : Color(1.f);
    auto it = m_colors.find(property);
    return it == m_colors.end() ? Color(1.f) : it->second;
}

void Material::SetColor(std::string_view property, const Color& c) {
    if (property == "_Color") {
        m_color = c;
    } else if (property == "_TintColor") {
        m_tint = c;
        // Set even when the tint is white, since HasProperty goes by this flag and not by the
        // value.
        m_hasTint = true;
    } else if (auto it = m_colors.find(property); it != m_colors.end()) {
        it->second = c;
    } else {
        m_colors.emplace(std::string(property), c);
    }
}

void Material::SetFloat(std::string_view property, float v) {
    if (property == "_Cutoff") {
        m_cutoff = v;
        m_hasCutoff = true;
    } else if (auto it = m_floats.find(property); it != m_floats.end()) {
        it->second = v;
    } else {
        m_floats.emplace(std::string(property), v);
    }
}

bool Material::HasProperty(std::string_view property) const {
    // Every material here has a main texture and a main colour.
    if (property == "_MainTex" || property == "_Color") return true;
    if (property == "_TintColor") return m_hasTint;
    if (property == "_Cutoff") return m_hasCutoff;
    // Either map will do, so a true result doesn't say whether the property is a colour or a
    // float.
    return m_colors.contains(property) || m_floats.contains(property);
}

}  // namespace engine
