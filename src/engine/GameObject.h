#pragma once
// A scene object: a name, a layer, an active flag, a transform and components.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject final : public Object {
public:
    // Objects live in the world: make them with Create or Instantiate, never on the stack.
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Creates an object owned by the scene (under `parent` when given) and returns it.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Absolute scene path "/Root/Child" or "Root/Child"; active objects only, as the usual engines do.
    static GameObject* Find(std::string_view path);

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer & 31; }
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Enabling and disabling run inside this call.
    void SetActive(bool active);
    bool isTemplate() const { return m_isTemplate; }
    // The scene data's "static" mark: the object never moves once placed.
    bool isStatic() const { return m_isStatic; }
    void SetStatic(bool isStatic) { m_isStatic = isStatic; }
    std::string Path() const;

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        ComponentRegistry::EnsureType<T>();
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy && !m_isTemplate) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : m_transform.m_children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // `fn(T*)` for each component GetComponents would list, without a list; by index, so `fn` may add
    // components (those it adds are visited too).
    template <class T, class F>
    void ForEachComponent(F&& fn) const {
        for (size_t i = 0; i < m_components.size(); ++i)
            if (Component* c = m_components[i].get(); !c->m_destroying)
                if (auto* t = dynamic_cast<T*>(c)) fn(t);
    }
    // The same over this object and its descendants, in GetComponentsInChildren's order.
    template <class T, class F>
    void ForEachComponentInChildren(F&& fn, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy && !m_isTemplate) return;
        ForEachComponent<T>(fn);
        for (size_t i = 0; i < m_transform.m_children.size(); ++i)
            m_transform.m_children[i]->ForEachComponentInChildren<T>(fn, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Calls the named method on every component that has it; no receiver is required.
    void SendMessage(std::string_view method) const;
    void SendMessage(std::string_view method, const std::string& argument) const;
    // The same on this object and all its descendants.
    void BroadcastMessage(std::string_view method) const;

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend struct ObjectAccess;
    Component* Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy && !m_isTemplate) return;
        GetComponents(out);
        for (auto& child : m_transform.m_children) child->CollectInChildren(out, includeInactive);
    }

    std::string m_name;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_isTemplate = false;
    bool m_isStatic = false;
    bool m_dontDestroyOnLoad = false;
    bool m_destroying = false;
};

template <class T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
