#pragma once
// Copies of template objects placed relative to a parent, as if the template were its child.
#include "engine/GameObject.h"

#include <string>

class TransformUtils {
public:
    // The copy sits at the template's local placement under `parent`; `linkParent` makes it a child,
    // `pooled` takes it from the pool (none without a pool).
    static engine::GameObject* Instantiate(engine::GameObject* prefab, engine::Transform& parent, bool linkParent,
                                           bool pooled);
    static engine::GameObject* Instantiate(engine::GameObject* prefab, engine::Transform& parent, bool linkParent) {
        return Instantiate(prefab, parent, linkParent, false);
    }
    static engine::GameObject* Instantiate(engine::GameObject* prefab, engine::Transform& parent) {
        return Instantiate(prefab, parent, true, false);
    }
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    static T* Instantiate(T* prefab, engine::Transform& parent, bool linkParent = true, bool pooled = false) {
        engine::GameObject* go = Instantiate(prefab ? &prefab->gameObject() : nullptr, parent, linkParent, pooled);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // "Root/Arm/Hand" for Hand under Arm under Root.
    static std::string GetPath(const engine::Transform& transform);
};
