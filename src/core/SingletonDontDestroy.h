#pragma once
// The base of persistent single-instance components: found in the scene or made on first use, and
// kept across scene loads.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

#include <exception>
#include <mutex>

template <class T>
class SingletonDontDestroy : public engine::Behaviour {
public:
    static T* Instance() {
        if (T* t = s_instance.Get()) return t;
        try {
            auto found = engine::FindObjectsOfType<T>();
            if (!found.empty()) {
                s_instance = found.front();
                for (size_t i = 1; i < found.size(); ++i) engine::Destroy(found[i]);
            }
        } catch (const std::exception& e) {
            engine::Debug::LogErrorF("[SingletonDontDestroy] -> Instance : error = {}", e.what());
        }
        if (T* t = s_instance.Get()) return t;

        std::lock_guard<std::mutex> lock(LockObj());
        auto* go = engine::GameObject::Create("SingletonDontDestroy");
        engine::DontDestroyOnLoad(go);
        T* made = go->AddComponent<T>();
        go->SetName(engine::ComponentRegistry::NameOf(*made));
        s_instance = made;
        static_cast<SingletonDontDestroy*>(made)->InitImmediately();
        return s_instance.Get();
    }
    static bool InstanceExists() { return s_instance.Get() != nullptr; }

protected:
    // Called once right after the instance is made on demand.
    virtual void InitImmediately() {}
    void OnDestroy() override {
        if (s_instance == static_cast<T*>(this)) s_instance.Reset();
    }
    void OnApplicationQuit() override {
        // Deferred to the end of the frame: the quit pass is still walking the scene.
        engine::Destroy(&gameObject());
        s_instance.Reset();
    }

private:
    static std::mutex& LockObj() {
        static std::mutex lock;
        return lock;
    }
    static inline engine::Ref<T> s_instance;
};
