/*
 * Writes private state of components and objects directly and links them into their owners.
 * Nothing here calls a component's own methods, so whoever builds the tree must start the
 * components afterwards.
 */
#pragma once
// What the loaders and the cloner may do to objects before they wake.
#include "engine/internal/EngineOnly.h"

#include "engine/GameObject.h"

namespace engine {

struct ObjectAccess {
    static void SetEnabledRaw(Component& c, bool e) { c.m_enabled = e; }
    static void SetActiveSelfRaw(GameObject& go, bool a) { go.m_activeSelf = a; }
    static void SetTemplate(GameObject& go, bool t) { go.m_isTemplate = t; }
    static void AttachRaw(GameObject& go, std::unique_ptr<Component> c) {
        c->m_gameObject = &go;
        go.m_components.push_back(std::move(c));
    }
    // The parent's list ends up owning the child; the returned pointer only borrows it. The
    // template flag is copied to this child alone, not to objects already below it.
    static GameObject* AdoptChildRaw(GameObject& parent, std::unique_ptr<GameObject> child) {
        GameObject* raw = child.get();
        raw->m_transform.m_parent = &parent;
        raw->m_transform.Touch();
        raw->m_isTemplate = parent.m_isTemplate;
        parent.m_transform.m_children.push_back(std::move(child));
        return raw;
    }
    static std::vector<std::unique_ptr<GameObject>>& Children(GameObject& go) { return go.m_transform.m_children; }
};

}  // namespace engine
