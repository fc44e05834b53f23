// Copying an object tree: structure first, then every declared field, with references that point
// inside the copied tree moved onto the copy.
#include "engine/Log.h"
#include "engine/internal/ObjectAccess.h"
#include "engine/internal/SceneData.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {
namespace {

// One visited field of the original: ptr is where it lives, and n carries an enum's value or a
// list's length. For the other kinds n is 0 and unused.
struct Record {
    void* ptr;
    size_t n;
};

// Walks the original and notes where each field lives.
class Collector final : public FieldVisitor {
public:
    std::vector<Record>& out;
    explicit Collector(std::vector<Record>& o) : out(o) {}
    void Visit(std::string_view, bool& v) override { out.push_back({&v, 0}); }
    void Visit(std::string_view, int& v) override { out.push_back({&v, 0}); }
    void Visit(std::string_view, float& v) override { out.push_back({&v, 0}); }
    void Visit(std::string_view, double& v) override { out.push_back({&v, 0}); }
    void Visit(std::string_view, std::string& v) override { out.push_back({&v, 0}); }
    void Visit(std::string_view, Vector2& v) override { out.push_back({&v, 0}); }
    void Visit(std::string_view, Vector3& v) override { out.push_back({&v, 0}); }
    void Visit(std::string_view, Vector4& v) override { out.push_back({&v, 0}); }
    // The enum is kept by value, and Assigner casts it back to long long. With a 64-bit size_t, -1
    // is stored as the largest size_t and comes back as -1.
    void VisitEnum(std::string_view, const EnumAccess& e) override { out.push_back({e.ptr, size_t(e.get(e.ptr))}); }
    void VisitRef(std::string_view, const RefAccess& r) override { out.push_back({r.handle, 0}); }
    void VisitAsset(std::string_view, AssetRefBase& a) override { out.push_back({&a, 0}); }
    // The list takes a record of its own ahead of its elements, so a list of three ints adds four:
    // one with n = 3, then one per int. Assigner needs the length before it can reach the
    // elements.
    void VisitList(std::string_view, const ListAccess& l) override {
        size_t n = l.size(l.ptr);
        out.push_back({l.ptr, n});
        for (size_t i = 0; i < n; ++i) l.visit(l.ptr, i, *this);
    }
    // A struct adds no record itself, only its members do. Assigner does the same, which keeps the
    // two walks in step.
    void VisitStruct(std::string_view, const StructAccess& s) override { s.visit(s.ptr, *this); }
};

using RemapTable = std::vector<std::pair<const Object*, Object*>>;  // sorted by original

// Walks the copy in the same order and takes each value from the original.
class Assigner final : public FieldVisitor {
public:
    Assigner(const std::vector<Record>& r, const RemapTable& m) : recs(r), remap(m) {}
    const std::vector<Record>& recs;
    const RemapTable& remap;
    // Index of the next record to use. The casts from ptr are unchecked, so both walks must meet
    // the same fields in the same order: a Fields method that visits different fields depending on
    // the object's state would pair a value with the wrong type.
    size_t i = 0;

    template <class T>
    void Copy(T& v) {
        v = *static_cast<const T*>(recs[i++].ptr);
    }
    void Visit(std::string_view, bool& v) override { Copy(v); }
    void Visit(std::string_view, int& v) override { Copy(v); }
    void Visit(std::string_view, float& v) override { Copy(v); }
    void Visit(std::string_view, double& v) override { Copy(v); }
    void Visit(std::string_view, std::string& v) override { Copy(v); }
    void Visit(std::string_view, Vector2& v) override { Copy(v); }
    void Visit(std::string_view, Vector3& v) override { Copy(v); }
    void Visit(std::string_view, Vector4& v) override { Copy(v); }
    void VisitEnum(std::string_view, const EnumAccess& e) override { e.set(e.ptr, (long long)recs[i++].n); }
    // A reference moves to the copy only if its target resolves and was itself copied. A component
    // that points at a child of the tree gets the child's copy, while one that points at an object
    // elsewhere, or at nothing that resolves, keeps the original handle.
    void VisitRef(std::string_view, const RefAccess& r) override {
        Handle src = *static_cast<const Handle*>(recs[i++].ptr);
        Object* target = Object::Resolve(src);
        auto it = std::lower_bound(remap.begin(), remap.end(), target,
                                   [](const auto& p, const Object* o) { return p.first < o; });
        *r.handle = (target && it != remap.end() && it->first == target) ? it->second->handle() : src;
    }
    void VisitAsset(std::string_view, AssetRefBase& a) override {
        a.Assign(*static_cast<const AssetRefBase*>(recs[i++].ptr));
    }
    void VisitList(std::string_view, const ListAccess& l) override {
        size_t n = recs[i++].n;
        // The resize comes first so that every element exists before it is visited. It also cuts
        // or grows a list that the copy's constructor had already filled.
        l.resize(l.ptr, n);
        for (size_t k = 0; k < n; ++k) l.visit(l.ptr, k, *this);
    }
    void VisitStruct(std::string_view, const StructAccess& s) override { s.visit(s.ptr, *this); }
};

struct Pair {
    const Component* from;
    Component* to;
};

// Builds the object, its components and, by recursion, its children, and notes each original
// beside its copy. Field values are left for later, because a field may refer to something deeper
// in the tree that has no copy yet.
std::unique_ptr<GameObject> CopyStructure(const GameObject& src, RemapTable& remap,
                                          std::vector<Pair>& comps) {
    auto go = std::make_unique<GameObject>(src.name());
    go->SetLayer(src.layer());
    go->SetStatic(src.isStatic());
    auto& t = go->transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    remap.push_back({&src, go.get()});
    for (auto& c : src.components()) {
        auto copy = ComponentRegistry::CreateLike(*c);
        if (!copy) {
            // A component that is skipped here gets no entry in remap, so copied references to it
            // still lead to the original component.
            Debug::LogErrorF("Instantiate: component {} on '{}' has no factory and was not copied",
                             ComponentRegistry::NameOf(*c), src.name());
            continue;
        }
        ObjectAccess::SetEnabledRaw(*copy, c->enabled());
        // Both tables take the plain pointer before the unique_ptr is moved into the object below;
        // the component's address stays the same.
        remap.push_back({c.get(), copy.get()});
        comps.push_back({c.get(), copy.get()});
        ObjectAccess::AttachRaw(*go, std::move(copy));
    }
    ObjectAccess::SetActiveSelfRaw(*go, src.activeSelf());
    for (size_t i = 0; i < src.transform().childCount(); ++i) {
        const GameObject& child = src.transform().GetChild(i).gameObject();
        ObjectAccess::AdoptChildRaw(*go, CopyStructure(child, remap, comps));
    }
    return go;
}

}  // namespace

// Copies the structure, then the fields, then attaches the new tree to its owner. The result is
// not activated: scene links are only collected in linked, and the caller resolves them before it
// calls ActivateTree.
GameObject* World::CloneTree(const GameObject& original, Transform* parent, std::vector<LinkedCopy>& linked) {
    RemapTable remap;
    std::vector<Pair> comps;
    auto root = CopyStructure(original, remap, comps);
    // VisitRef looks originals up by binary search, so the sort has to wait until the whole tree
    // is listed and come before the first Assigner runs.
    std::sort(remap.begin(), remap.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Kept between calls so that its memory is reused. The pointers in it matter only for the
    // component being copied, hence the clear on each round.
    thread_local std::vector<Record> recs;
    for (auto& p : comps) {
        recs.clear();
        Collector collect(recs);
        // Fields is not const because the same declaration also serves writing. Collector itself
        // only notes addresses and reads enum values and list sizes.
        const_cast<Component*>(p.from)->Fields(collect);
        Assigner assign(recs, remap);
        p.to->Fields(assign);
    }
    // Each copy is paired with a pointer to its original's entry in m_sceneLinks, so that entry
    // must stay in place until ResolveSceneLinks has run.
    if (!m_sceneLinks.empty())
        for (auto& p : comps)
            if (auto it = m_sceneLinks.find(LinkKey(*p.from)); it != m_sceneLinks.end()) linked.push_back({p.to, &it->second});

    if (parent) return ObjectAccess::AdoptChildRaw(parent->gameObject(), std::move(root));
    // Taken before the move, which leaves root empty.
    GameObject* raw = root.get();
    m_roots.push_back(std::move(root));
    return raw;
}

// Fills references that are given as scene paths: it picks the field by refIndex, finds the object
// at the path and asks the field for the matching object or component. If one of these steps
// yields nothing, the error is logged, the field keeps the value it got from cloning, and the next
// link is tried.
void World::ResolveSceneLinks(const std::vector<LinkedCopy>& linked) {
    for (const auto& [copy, links] : linked)
        for (const SceneLink& link : *links) {
            std::optional<RefAccess> ref = NthRef(*copy, link.refIndex);
            GameObject* target = ref ? FindScenePath(link.path) : nullptr;
            Object* o = target ? ref->fromGameObject(*target) : nullptr;
            if (!o) {
                Debug::LogErrorF("Instantiate: {} {} names '{}', which the scene does not hold", copy->gameObject().Path(),
                                 link.field, link.path);
                continue;
            }
            *ref->handle = o->handle();
        }
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    std::vector<LinkedCopy> linked;
    GameObject* go = CloneTree(original, parent, linked);
    ResolveSceneLinks(linked);
    ActivateTree(*go);
    return go;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    std::vector<LinkedCopy> linked;
    GameObject* go = CloneTree(original, parent, linked);
    ResolveSceneLinks(linked);
    // Placement replaces the position and rotation copied from the original. It comes after the
    // parent is attached and before ActivateTree, so activation starts with the tree already in
    // place.
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    ActivateTree(*go);
    return go;
}

}  // namespace engine
