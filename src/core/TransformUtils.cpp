/*
 * Places a copy of a template where it would sit as a child of a given parent, and spells out an
 * object's place in the hierarchy.
 */
#include "core/TransformUtils.h"

#include "core/Pool.h"

#include "engine/World.h"

engine::GameObject* TransformUtils::Instantiate(engine::GameObject* prefab, engine::Transform& parent, bool linkParent,
                                                bool pooled) {
    if (!prefab) return nullptr;
    const engine::Transform& t = prefab->transform();
    // Worked out in world space, so the placement holds without a link too.
    engine::Vector3 position = parent.TransformPoint(t.localPosition());
    engine::Quaternion rotation = parent.rotation() * t.localRotation();
    engine::GameObject* copy = pooled ? Pool::Spawn(prefab, position, rotation) : engine::Instantiate(*prefab, position, rotation);
    if (copy && linkParent) copy->transform().SetParent(&parent, true);
    return copy;
}

std::string TransformUtils::GetPath(const engine::Transform& transform) {
    std::string path = transform.gameObject().name();
    // Grows from the front: "Hand", "Arm/Hand", "Root/Arm/Hand".
    for (const engine::Transform* t = transform.parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}
