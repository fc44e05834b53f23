// Building scenes and templates from their JSON files.
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/internal/ObjectAccess.h"
#include "engine/internal/SceneData.h"
#include "engine/World.h"
#include "engine/render/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace engine {

using nlohmann::json;

namespace {
// Tries the plain parser first and turns to the slower, comment-tolerant one when that refuses the
// text. On failure it returns false with the file named in the error; missing is set apart from
// other failures so that a caller can try another location.
bool ReadJsonFile(const std::string& path, json& out, std::string& error, bool* missing = nullptr) {
    // Found, sized and read through one open file, with room for the plain parser to read it in place.
    Resources::FileRead read = Resources::ReadFile(path, SceneLimits::kMaxFileBytes, kJsonReadPadding);
    if (missing) *missing = read.status == Resources::FileRead::Status::Missing;
    if (read.status == Resources::FileRead::Status::TooLarge) {
        error = fmt::format("{}: {} bytes is too large for scene data (at most {})", path, read.size, SceneLimits::kMaxFileBytes);
        return false;
    }
    if (read.status != Resources::FileRead::Status::Read) {
        error = fmt::format("{}: cannot be read", path);
        return false;
    }
    const std::string& text = read.bytes;
    if (ParsePlainJson(text, out, SceneLimits::kMaxJsonDepth)) return true;
    // Comments, or a fault to report.
    if (const size_t line = JsonLineTooDeep(text, SceneLimits::kMaxJsonDepth)) {
        error = fmt::format("{}: line {}: nested more than {} levels deep", path, line, SceneLimits::kMaxJsonDepth);
        return false;
    }
    // Exceptions are off and comments are ignored. Nesting was checked just above, so text deeper
    // than the limit does not get as far as this parser.
    out = json::parse(text, nullptr, false, true);
    if (out.is_discarded()) {
        // Parse again with exceptions on, for the position of the fault.
        try {
            json probe = json::parse(text, nullptr, true, true);
            (void)probe;
        } catch (const json::exception& e) {
            // Not only syntax: a number past the range of a double fails here too.
            error = fmt::format("{}: not valid JSON: {}", path, e.what());
            return false;
        }
        error = fmt::format("{}: not valid JSON", path);
        return false;
    }
    return true;
}

// Accepts names such as "enemies/bat" and refuses an empty path, a leading slash, any backslash,
// and empty, "." or ".." parts, so the joined path cannot climb out of the data folder by its
// text.
bool SafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash be caught: for "a/" the second round starts at 2, equal to the
    // size, and finds an empty part.
    while (start <= p.size()) {
        auto end = p.find('/', start);
        auto part = p.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

void MarkTemplate(GameObject& go) {
    ObjectAccess::SetTemplate(go, true);
    for (auto& c : ObjectAccess::Children(go)) MarkTemplate(*c);
}
}  // namespace

// Builds the objects of one file, scene or template, and is used once per file. The order is Build
// for each root, then ResolveRefs, then Validate; Discard undoes the work if any of them throws.
// Build leaves references queued in m_refs and components in m_components for the two later steps.
// In template mode roots go to the world's template list, and references into a scene are stored
// for later copies instead of being resolved.
class SceneLoader {
public:
    SceneLoader(World& w, std::string file, bool templateMode) : m_world(w), m_file(std::move(file)), m_template(templateMode) {}

    // Creates one object and then its children, depth first. A null parent makes a root; a null
    // base means this object becomes the start for "./" paths in its whole subtree. Errors are
    // thrown at once and leave half-built objects for Discard.
    GameObject* Build(const json& j, GameObject* parent, GameObject* base, const std::string& parentPath, int depth = 1) {
        if (!j.is_object()) throw SceneDataError(m_file, parentPath, "", "an object must be a JSON object");
        if (depth > SceneLimits::kMaxObjectDepth)
            throw SceneDataError(m_file, parentPath, "children",
                                 fmt::format("objects nested more than {} deep", SceneLimits::kMaxObjectDepth));
        // Counts calls, so a template instance adds one however many objects its copy brings.
        if (++m_objectCount > SceneLimits::kMaxObjectsPerFile)
            throw SceneDataError(m_file, parentPath, "", fmt::format("more than {} objects in one file", SceneLimits::kMaxObjectsPerFile));
        static const std::set<std::string> keys = {"name", "active", "layer", "static", "position", "rotation",
                                                   "scale", "template", "components", "children"};
        // Read leniently ahead of the checks so that an unknown key can be reported with the
        // object's name. A name that is not a string counts as missing.
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key()))
                throw SceneDataError(m_file, parentPath + "/" + (name.empty() ? "?" : name), it.key(), "unknown object key");

        GameObject* go = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) throw SceneDataError(m_file, parentPath + "/" + name, "template", "expected a path");
            GameObject* t = m_world.LoadTemplateOrThrow(j["template"].get<std::string>(), m_file, parentPath + "/" + name);
            // Receives the copied components whose template had references into the scene. Each
            // link's index is turned into the handle of this copy and queued as a normal "ref".
            // That happens before the components below are read, so their data can still supersede
            // it.
            std::vector<World::LinkedCopy> linked;
            go = m_world.CloneTree(*t, parent ? &parent->transform() : nullptr, linked);
            // With no parent the copy arrives among the scene's roots; while a template is loading
            // it has to move to the template roots.
            if (!parent) MoveToRootList(go);
            if (m_template) MarkTemplate(*go);
            // Renamed before the links are queued, because their object path is taken from the
            // copy as it is then. Without a name the instance keeps the template's.
            if (!name.empty()) go->SetName(name);
            // The template's references into the scene resolve with this file's, unless its data names them anew.
            for (const auto& [copy, links] : linked)
                for (const World::SceneLink& link : *links)
                    if (std::optional<RefAccess> ref = NthRef(*copy, link.refIndex))
                        m_refs.push_back({ref->handle, *ref, json{{"ref", link.path}}, link.field, copy->gameObject().Path(),
                                          base ? base : go, copy});
        } else {
            if (name.empty()) throw SceneDataError(m_file, parentPath + "/?", "name", "every object needs a name");
            auto fresh = std::make_unique<GameObject>(name);
            if (parent) {
                go = ObjectAccess::AdoptChildRaw(*parent, std::move(fresh));
            } else {
                // The raw pointer is taken before ownership moves into the root list.
                go = fresh.get();
                if (m_template) ObjectAccess::SetTemplate(*go, true);
                (m_template ? m_world.m_templateRoots : m_world.m_roots).push_back(std::move(fresh));
            }
        }
        // Recorded before the rest is read, so Discard can find this root if a later key is bad.
        // Children need no entry, since they go with their root.
        if (!parent) m_created.push_back(go);
        if (!base) base = go;
        // Uses the object's actual name, as an instance may have inherited it from the template.
        const std::string path = parentPath + "/" + go->name();

        if (j.contains("active")) {
            if (!j["active"].is_boolean()) throw SceneDataError(m_file, path, "active", "expected true or false");
            ObjectAccess::SetActiveSelfRaw(*go, j["active"].get<bool>());
        }
        if (j.contains("layer")) {
            // The type is tested first, so the conversions to int see nothing but integers.
            if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 || j["layer"].get<int>() > 31)
                throw SceneDataError(m_file, path, "layer", "expected a layer number 0 to 31");
            go->SetLayer(j["layer"].get<int>());
        }
        if (j.contains("static")) {
            if (!j["static"].is_boolean()) throw SceneDataError(m_file, path, "static", "expected true or false");
            go->SetStatic(j["static"].get<bool>());
        }
        auto& t = go->transform();
        if (j.contains("position")) t.SetLocalPosition(Vec3(j["position"], path, "position", 0.f));
        if (j.contains("rotation")) {
            const json& r = j["rotation"];
            // A single number turns about Z alone; a list gives Euler angles, with 0 for a missing
            // third.
            if (r.is_number())
                t.SetLocalRotation(math::AngleAxisZ(Number(r, path, "rotation")));
            else
                t.SetLocalRotation(math::Euler(Vec3(r, path, "rotation", 0.f)));
        }
        if (j.contains("scale")) {
            const json& s = j["scale"];
            // A single 2 scales to (2, 2, 2), while [2, 3] gives (2, 3, 1), so a flat scale does
            // not squash z to nothing.
            t.SetLocalScale(s.is_number() ? Vector3(Number(s, path, "scale")) : Vec3(s, path, "scale", 1.f));
        }

        if (j.contains("components")) {
            if (!j["components"].is_array()) throw SceneDataError(m_file, path, "components", "expected a list");
            if (j["components"].size() > SceneLimits::kMaxListLength)
                throw SceneDataError(m_file, path, "components", fmt::format("more than {} components", SceneLimits::kMaxListLength));
            // Components already claimed by an entry of this list. Entries of one type pair up in
            // order: if the template has two of a type and the data lists three, the first two
            // entries override those and the third adds a new component.
            std::set<Component*> overridden;
            for (auto& cj : j["components"]) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    throw SceneDataError(m_file, path, "components", "each component needs a \"type\"");
                std::string type = cj["type"].get<std::string>();
                Component* c = nullptr;
                for (auto& existing : go->components())
                    if (!overridden.count(existing.get()) && ComponentRegistry::NameOf(*existing) == type) {
                        c = existing.get();
                        break;
                    }
                if (!c) {
                    auto made = ComponentRegistry::Create(type);
                    if (!made) throw SceneDataError(m_file, path, type, "unknown component type");
                    c = made.get();
                    ObjectAccess::AttachRaw(*go, std::move(made));
                }
                // New components are claimed as well; otherwise a second entry of the same type
                // would overwrite the one just made.
                overridden.insert(c);
                if (cj.contains("enabled")) {
                    if (!cj["enabled"].is_boolean()) throw SceneDataError(m_file, path, type + ".enabled", "expected true or false");
                    ObjectAccess::SetEnabledRaw(*c, cj["enabled"].get<bool>());
                }
                // Marks where this component's own references begin, because entries from earlier
                // objects and template links already have their base and component.
                size_t before = m_refs.size();
                ReadFields(*c, cj, m_file, path, m_refs);
                for (size_t i = before; i < m_refs.size(); ++i) {
                    m_refs[i].base = base;
                    m_refs[i].component = c;
                }
                m_components.push_back({c, path});
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) throw SceneDataError(m_file, path, "children", "expected a list");
            for (auto& kj : j["children"]) Build(kj, go, base, path, depth + 1);
        }
        return go;
    }

    // Runs after all roots are built, so data may refer to objects that come later in the file. A
    // template named here is loaded by a loader of its own, which leaves this m_refs unchanged
    // during the loop.
    void ResolveRefs() {
        for (auto& r : m_refs) {
            if (!r.handle) continue;  // named anew by later data
            GameObject* target = nullptr;
            // The value has exactly one string entry: VisitRef checked it, or Build made it from a
            // stored link.
            auto [kind, pathValue] = *r.value.items().begin();
            std::string p = pathValue.get<std::string>();
            if (kind == "template") {
                target = m_world.LoadTemplateOrThrow(p, m_file, r.objectPath);
            } else if (p == "." || p.rfind("./", 0) == 0) {
                // "./Arm/Hand" looks for "Arm/Hand" below the root of the tree that the reference
                // was written in.
                Transform* t = r.base->transform().Find(p == "." ? std::string_view{} : std::string_view(p).substr(2));
                target = t ? &t->gameObject() : nullptr;
            } else if (!p.empty() && p.front() == '/') {
                if (m_template) {
                    // A template belongs to no scene, so the path is stored and the template's own
                    // handle is not filled; each copy gets the link through Build.
                    KeepSceneLink(r, p);
                    continue;
                }
                target = FindInScene(p);
            } else {
                throw SceneDataError(m_file, r.objectPath, r.field, fmt::format("reference '{}' must start with / or ./", p));
            }
            if (!target) throw SceneDataError(m_file, r.objectPath, r.field, fmt::format("dangling reference '{}'", p));
            // The field's accessor picks what the handle needs from the target, and null means
            // that the object lacks it.
            Object* o = r.access.fromGameObject(*target);
            if (!o)
                throw SceneDataError(m_file, r.objectPath, r.field,
                                     fmt::format("'{}' has no component of the referenced type", p));
            *r.handle = o->handle();
        }
    }

    // Comes after ResolveRefs so that a component's checks see its references filled in. Covers
    // components that this file's data lists; those copied unchanged from a template were checked
    // when it loaded. The first error found stops the load.
    void Validate() {
        for (auto& [c, path] : m_components) {
            FieldErrors errors;
            c->Validate(errors);
            if (!errors.Empty()) {
                auto& e = errors.Entries().front();
                throw SceneDataError(m_file, path, ComponentRegistry::NameOf(*c) + "." + e.field, e.message);
            }
        }
    }

    // Undo a failed load: nothing of it has woken, so no hook runs.
    void Discard() {
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) m_world.DestroyNow(*it);
        m_created.clear();
    }

    const std::vector<GameObject*>& Created() const { return m_created; }

private:
    World& m_world;
    std::string m_file;
    bool m_template;
    std::vector<PendingRef> m_refs;
    std::vector<std::pair<Component*, std::string>> m_components;
    std::vector<GameObject*> m_created;
    size_t m_objectCount = 0;

    // A template is loaded before the scenes it serves: each instance resolves this one.
    void KeepSceneLink(const PendingRef& r, const std::string& path) {
        // The position among the component's references is kept rather than the handle's address,
        // because each copy has its handles elsewhere.
        std::optional<size_t> index = r.component ? RefIndexOf(*r.component, r.handle) : std::nullopt;
        if (!index) throw SceneDataError(m_file, r.objectPath, r.field, "a reference into the scene must be a component's field");
        m_world.m_sceneLinks[World::LinkKey(*r.component)].push_back({*index, path, r.field});
    }

    void MoveToRootList(GameObject* go) {
        if (!m_template) return;
        auto& roots = m_world.m_roots;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == go) {
                // The pointer is moved out before the emptied entry is erased, and the return
                // matters because erasing invalidates the iterators of this loop.
                m_world.m_templateRoots.push_back(std::move(*it));
                roots.erase(it);
                return;
            }
    }

    // Searches the roots of this load first, so a name that also exists in a scene still present
    // resolves to the new object. For "/Door/Knob" the root must be "Door" and "Knob" is looked up
    // below it; if that fails, the next root of the same name is tried.
    GameObject* FindInScene(std::string_view p) {
        p.remove_prefix(1);
        auto slash = p.find('/');
        auto first = p.substr(0, slash);
        for (auto* root : m_created) {
            if (root->name() != first) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform().Find(p.substr(slash + 1))) return &t->gameObject();
        }
        // Objects kept from an earlier scene can be named too.
        return m_world.FindScenePath(std::string("/").append(p));
    }

    // The fill stands in for a missing third number: 0 for position and rotation, 1 for scale.
    Vector3 Vec3(const json& j, const std::string& path, const char* field, float fill) const {
        if (!j.is_array() || j.size() < 2 || j.size() > 3) throw SceneDataError(m_file, path, field, "expected 2 or 3 numbers");
        Vector3 v(fill);
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) throw SceneDataError(m_file, path, field, "expected 2 or 3 numbers");
            v[int(i)] = Number(j[i], path, field);
        }
        return v;
    }

    // Callers have already tested that the value is a number. The range is checked in double,
    // before the narrowing to float.
    float Number(const json& j, const std::string& path, const char* field) const {
        const double d = j.get<double>();
        if (!(std::fabs(d) <= SceneLimits::kMaxMagnitude))
            throw SceneDataError(m_file, path, field, fmt::format("{} is out of range (at most {} either way)", d, SceneLimits::kMaxMagnitude));
        return float(d);
    }
};

// Needs a leading slash and gives null otherwise. Roots may share a name, so a failed lookup below
// one goes on to the next.
GameObject* World::FindScenePath(std::string_view p) const {
    if (p.empty() || p.front() != '/') return nullptr;
    p.remove_prefix(1);
    const auto slash = p.find('/');
    const auto first = p.substr(0, slash);
    for (auto& root : m_roots) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        if (Transform* t = root->transform().Find(p.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// Returns the cached template or reads, builds and caches it. An entry with a null object means
// the template is still being built, which is how loops and nesting depth are detected. The
// caller's file and object are used for errors about the request itself, while faults inside the
// template name its own file.
GameObject* World::LoadTemplateOrThrow(std::string_view path, const std::string& fromFile, const std::string& fromObject) {
    for (auto& [p, go] : m_templates)
        if (p == path) {
            // Reached when A contains B and B contains A: the second request for A finds its entry
            // still null.
            if (!go) throw SceneDataError(fromFile, fromObject, "template", fmt::format("template '{}' refers to itself", path));
            return go;
        }
    if (!SafeRelativePath(path)) throw SceneDataError(fromFile, fromObject, "template", fmt::format("bad template path '{}'", path));
    // Null entries are the chain now being built: when A is building B and B asks for C, the count
    // is 2.
    const auto loading = std::count_if(m_templates.begin(), m_templates.end(), [](const auto& e) { return e.second == nullptr; });
    if (loading >= SceneLimits::kMaxTemplateDepth)
        throw SceneDataError(fromFile, fromObject, "template",
                             fmt::format("template '{}': templates nested more than {} deep", path, SceneLimits::kMaxTemplateDepth));

    // Templates live under templates/ or, like the language assets, directly in the data folder;
    // an error names the file that was read, or both when neither is there.
    const std::string primary = fmt::format("{}/templates/{}.json", m_dataPath, path);
    std::string file = primary;
    json j;
    std::string error;
    bool missing = false;
    bool read = ReadJsonFile(file, j, error, &missing);
    // The second place is tried just when the first file is absent. One that exists but is too
    // large or malformed reports its own error and is not passed over.
    if (!read && missing) {
        file = fmt::format("{}/{}.json", m_dataPath, path);
        read = ReadJsonFile(file, j, error, &missing);
        if (!read && missing)
            throw SceneDataError(fromFile, fromObject, "template",
                                 fmt::format("template '{}': neither {} nor {} exists", path, primary, file));
    }
    if (!read) throw SceneDataError(fromFile, fromObject, "template", fmt::format("template '{}': {}", path, error));

    // Added after the file was read, so a failed read leaves no entry behind.
    m_templates.push_back({std::string(path), nullptr});  // marks it as loading
    SceneLoader loader(*this, file, true);
    try {
        json& root = j;
        // A root without a name takes the last part of its path: "enemies/bat" becomes "bat". The
        // check for an object matters, as Build is what reports any other type.
        if (root.is_object() && !root.contains("name")) {
            auto slash = path.rfind('/');
            root["name"] = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
        }
        GameObject* go = loader.Build(root, nullptr, nullptr, "");
        // Looked up again by path, since nested templates may have grown the list during Build and
        // moved its entries.
        for (auto& [p, t] : m_templates)
            if (p == path) t = go;  // known before its references resolve, so it may refer to itself
        loader.ResolveRefs();
        loader.Validate();
        return go;
    } catch (...) {
        // The entry goes before the objects do, so the cache does not point at a destroyed
        // template, and a later request reads the file again.
        std::erase_if(m_templates, [&](const auto& e) { return e.first == path; });
        loader.Discard();
        throw;
    }
}

// The form for callers that do not handle exceptions: a data error is logged, copied to error if
// given, and returned as null. Other exceptions still pass through.
GameObject* World::LoadTemplate(std::string_view path, std::string* error) {
    try {
        return LoadTemplateOrThrow(path, "template " + std::string(path), "");
    } catch (const SceneDataError& e) {
        Debug::LogError(e.what());
        if (error) *error = e.what();
        return nullptr;
    }
}

void World::ClearTemplates() {
    // The cache and links are emptied before the objects are destroyed. The loop that follows ends
    // because DestroyNow takes each root out of the list.
    m_templates.clear();
    m_sceneLinks.clear();
    while (!m_templateRoots.empty()) DestroyNow(m_templateRoots.back().get());
}

// Reads the index file at each call. An unreadable file, an index outside the list and an entry
// that is not a string all give nullopt.
std::optional<std::string> World::SceneNameAt(int index) const {
    json j;
    std::string error;
    if (!ReadJsonFile(m_dataPath + "/scenes/index.json", j, error) || !j.is_array()) return std::nullopt;
    if (index < 0 || size_t(index) >= j.size() || !j[size_t(index)].is_string()) return std::nullopt;
    return j[size_t(index)].get<std::string>();
}

// Builds the new scene completely beside the old one and switches over once it has been resolved
// and validated. A data error therefore discards the new objects, returns false and leaves the
// running scene in place.
bool World::LoadSceneNow(std::string_view name, std::string* errorOut) {
    std::string file = fmt::format("{}/scenes/{}.json", m_dataPath, name);
    auto fail = [&](const std::string& e) {
        // The error goes to the caller if it asked for it, and to the log otherwise, not to both.
        if (errorOut) *errorOut = e;
        else Debug::LogError(e);
        return false;
    };
    if (!SafeRelativePath(name)) return fail(fmt::format("bad scene name '{}'", name));
    json j;
    std::string error;
    if (!ReadJsonFile(file, j, error)) return fail(error);
    // The list is checked here, and extra keys are refused below, before any object is made, so
    // these failures have nothing to undo.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        return fail(fmt::format("{}: a scene is {{\"objects\": [...]}}", file));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects") return fail(fmt::format("{}: unknown scene key '{}'", file, it.key()));

    SceneLoader loader(*this, file, false);
    try {
        for (auto& oj : j["objects"]) loader.Build(oj, nullptr, nullptr, "");
        loader.ResolveRefs();
        loader.Validate();
    } catch (const SceneDataError& e) {
        loader.Discard();
        return fail(e.what());
    }

    // The old scene goes before the new one wakes.
    std::vector<GameObject*> doomed;
    // New roots already sit in m_roots beside the old ones, so they must be told apart from what
    // is to be destroyed.
    std::set<GameObject*> fresh(loader.Created().begin(), loader.Created().end());
    // Collected first and destroyed afterwards, because DestroyNow changes the root list that this
    // loop walks. Roots marked to survive a load are passed over.
    for (auto& r : m_roots)
        if (!r->m_dontDestroyOnLoad && !fresh.count(r.get())) doomed.push_back(r.get());
    for (auto* go : doomed) DestroyNow(go);

    // Set before the new objects are activated, so code that runs as they wake already finds the
    // new scene's name.
    m_sceneName = std::string(name);
    for (auto* go : loader.Created()) ActivateTree(*go);
    OnSceneLoaded(m_sceneName);
    return true;
}

}  // namespace engine
