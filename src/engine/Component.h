#pragma once
// The base of every behaviour. The engine calls the hooks; game code overrides the ones it needs.
#include "engine/Fields.h"
#include "engine/Methods.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Tuned values, declared once (scene data, cloning, developer pages, dumps).
    virtual void Fields(FieldVisitor&) {}
    // What Invoke, StartCoroutine(name) and SendMessage can name.
    virtual void Methods(MethodTable&) {}
    // Tuned values that would hang or crash the code are refused at load.
    virtual void Validate(FieldErrors&) const {}

    // Delayed calls by method name, on game time.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Routines: run at once up to their first wait.
    RoutineId StartCoroutine(Routine routine, std::string_view name = {});
    RoutineId StartCoroutine(std::string_view method);
    void StopCoroutine(std::string_view method);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    void SendMessage(std::string_view method) const;
    void BroadcastMessage(std::string_view method) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { m_hookSkip |= kSkipUpdate; }
    virtual void FixedUpdate() { m_hookSkip |= kSkipFixed; }
    virtual void LateUpdate() { m_hookSkip |= kSkipLate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend struct ObjectAccess;
    // A hook that only runs the base body is skipped from then on: no cost for what a type lacks.
    enum : uint8_t { kSkipUpdate = 1, kSkipFixed = 2, kSkipLate = 4 };
    GameObject* m_gameObject = nullptr;
    int32_t m_activeIndex = -1;  // slot in the world's list of enabled, active components
    uint8_t m_hookSkip = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroying = false;
};

// Behaviour is the name game code uses for components with hooks; they are one thing here.
using Behaviour = Component;

}  // namespace engine
