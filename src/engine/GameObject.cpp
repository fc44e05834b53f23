/*
 * Builds scene objects, finds them by path, and passes activation and messages down to their
 * components and children. Creating, waking and activating all go through WorldAccess, while
 * lookup starts from the world's root list and continues in Transform::Find. Components marked as
 * destroying receive no messages.
 */
#include "engine/GameObject.h"

#include "engine/World.h"
#include "engine/internal/WorldAccess.h"

namespace engine {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components: the world has already run their disable and destroy hooks.
    m_transform.m_children.clear();
    m_components.clear();
}

// Ownership moves into Adopt; the caller gets a plain pointer and must not delete it.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    return WorldAccess::Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* GameObject::Find(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "/Root/Child/Leaf", `first` is "Root" and Transform::Find gets "Child/Leaf". Without a
    // slash `first` is the whole text, and the root itself is the candidate.
    auto slash = path.find('/');
    auto first = path.substr(0, slash);
    for (auto& root : World::Get().Roots()) {
        if (root->m_destroying || root->name() != first) continue;
        GameObject* go = root.get();
        if (slash != std::string_view::npos) {
            Transform* t = go->transform().Find(path.substr(slash + 1));
            go = t ? &t->gameObject() : nullptr;
        }
        // A missing or inactive match does not end the search: a later root of the same name still
        // gets its turn.
        if (go && go->activeInHierarchy()) return go;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string p = "/" + m_name;
    // Prepends one ancestor per step: "/Leaf", "/Child/Leaf", "/Root/Child/Leaf".
    for (const Transform* t = m_transform.parent(); t; t = t->parent()) p = "/" + t->gameObject().name() + p;
    return p;
}

void GameObject::SetActive(bool active) {
    m_activeSelf = active;
    // A root counts as having an active parent, so its own flag decides. That flag is stored first
    // because UpdateActivation is passed only the object and the parent's state.
    bool parentActive = m_transform.m_parent ? m_transform.m_parent->m_activeInHierarchy : true;
    WorldAccess::UpdateActivation(*this, parentActive);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before waking, so code run by the wake can reach its object. On an inactive
    // object nothing wakes here.
    raw->m_gameObject = this;
    m_components.push_back(std::move(c));
    if (m_activeInHierarchy) WorldAccess::WakeComponent(raw);
    return raw;
}

void GameObject::SendMessage(std::string_view method) const {
    // By index: a handler may add components to this object.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroying) continue;
        if (auto* e = MethodsOf(*c).Find(method); e && e->call) WorldAccess::Call(c, e->call, method);
    }
}

void GameObject::SendMessage(std::string_view method, const std::string& argument) const {
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroying) continue;
        const auto* e = MethodsOf(*c).Find(method);
        if (!e) continue;
        // The handler taking text wins; one without a parameter is still called, and the argument
        // is dropped.
        if (e->callWithText)
            WorldAccess::Call(c, [&](Component* cc) { e->callWithText(cc, argument); }, method);
        else if (e->call)
            WorldAccess::Call(c, e->call, method);
    }
}

void GameObject::BroadcastMessage(std::string_view method) const {
    SendMessage(method);
    // Depth first: this object's components, then each child's whole subtree in turn.
    for (size_t i = 0; i < m_transform.m_children.size(); ++i) m_transform.m_children[i]->BroadcastMessage(method);
}

Object* FindComponentOn(GameObject& go, bool (*accepts)(const Object*)) {
    for (auto& c : go.components())
        if (accepts(c.get())) return c.get();
    return nullptr;
}

Object* AsObject(GameObject& go) { return &go; }

GameObject* OwnerOf(Object* o) {
    if (!o) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

}  // namespace engine
