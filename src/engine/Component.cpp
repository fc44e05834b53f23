/*
 * Passes a component's calls on to whatever does the work: its game object, the world for enabling
 * and disabling, and the world's scheduler for delayed calls and routines. Routines started by
 * name are first looked up in a method table kept per concrete type. Most of this relies on the
 * component having an owner already.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/internal/WorldAccess.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

Transform& Component::transform() const { return m_gameObject->transform(); }
const std::string& Component::name() const { return m_gameObject->name(); }

bool Component::isActiveAndEnabled() const { return m_enabled && m_gameObject && m_gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag above has changed either way; only the call to the world is left out when the
    // object is inactive, unattached or being destroyed.
    if (!m_gameObject || !m_gameObject->activeInHierarchy() || m_destroying) return;
    if (enabled)
        WorldAccess::EnableComponent(this);
    else
        WorldAccess::DisableComponent(this);
}

// A rate of -1 marks a single call, since both forms share one scheduler function.
void Component::Invoke(std::string_view method, float delay) { WorldAccess::Scheduler().Invoke(this, method, delay, -1.f); }
void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
    WorldAccess::Scheduler().Invoke(this, method, delay, rate);
}
void Component::CancelInvoke() { WorldAccess::Scheduler().Cancel(this, {}, true); }
void Component::CancelInvoke(std::string_view method) { WorldAccess::Scheduler().Cancel(this, method, false); }
bool Component::IsInvoking() const { return WorldAccess::Scheduler().IsInvoking(this, {}, true); }
bool Component::IsInvoking(std::string_view method) const { return WorldAccess::Scheduler().IsInvoking(this, method, false); }

RoutineId Component::StartCoroutine(Routine routine, std::string_view name) {
    return WorldAccess::Scheduler().Start(this, std::move(routine), name);
}

// The name must be in the type's method table and have a routine there; otherwise the failure is
// logged and an empty id returned.
RoutineId Component::StartCoroutine(std::string_view method) {
    const auto* e = MethodsOf(*this).Find(method);
    if (!e || !e->routine) {
        Debug::LogErrorF("Routine '{}' not found on {}", method, name());
        return {};
    }
    return StartCoroutine(e->routine(this), method);
}

void Component::StopCoroutine(std::string_view method) { WorldAccess::Scheduler().Stop(this, method, {}); }
void Component::StopCoroutine(RoutineId id) { WorldAccess::Scheduler().Stop(this, {}, id); }
void Component::StopAllCoroutines() { WorldAccess::Scheduler().StopAll(this); }

void Component::SendMessage(std::string_view method) const { m_gameObject->SendMessage(method); }
void Component::BroadcastMessage(std::string_view method) const { m_gameObject->BroadcastMessage(method); }

// typeid of a reference gives the object's real class, so the first instance of each class fills
// the table for all later ones, and Methods must not depend on the instance. References into an
// unordered_map survive later insertions.
const MethodTable& MethodsOf(Component& c) {
    static std::unordered_map<std::type_index, MethodTable> tables;
    auto [it, inserted] = tables.try_emplace(typeid(c));
    if (inserted) c.Methods(it->second);
    return it->second;
}

}  // namespace engine
