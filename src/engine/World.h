#pragma once
// The world: every scene object, the frame loop, delayed calls and routines, scenes and templates.
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FramePhase { Input, Render, EndOfFrame };

class World {
public:
    static World& Get();
    // Destroys everything and starts a fresh world (tests, restarts of the front end).
    static void Reset();
    // Destroys everything, running every disable and destroy hook; the front ends call it last.
    static void Shutdown();

    // One frame: input, fixed steps, Update, due delayed calls and routines, LateUpdate, render,
    // end of frame (deferred destroys, end-of-frame work). `realDelta` is the real time the frame took.
    void Step(float realDelta);

    // Work another layer hangs on the frame (input polling, drawing, pool returns). Returns an id.
    int AddFrameHook(FramePhase phase, std::function<void()> fn);
    void RemoveFrameHook(int id);

    // ---- objects ----
    void Destroy(Object* o, float delay = 0.f);
    void DestroyImmediate(Object* o);
    void DontDestroyOnLoad(GameObject* go);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_roots; }

    // A copy of `original` with its declared fields cloned and its inner references remapped;
    // the copy keeps the original's exact name and is activated at once unless the original is inactive.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
        auto* go = Instantiate(originalComponent.gameObject(), position, rotation, parent);
        return go ? go->template GetComponent<T>() : nullptr;
    }

    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachSceneComponent([&](Component* c) {
            if (!found) found = dynamic_cast<T*>(c);
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        ForEachSceneComponent([&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        });
        return out;
    }
    // Active objects' enabled and disabled components, scene order.
    void ForEachSceneComponent(const std::function<void(Component*)>& fn) const;

    // ---- scenes ----
    // Scene data lives in <data>/scenes/<name>.json; <data>/scenes/index.json lists the names in order.
    void SetDataPath(std::string path) { m_dataPath = std::move(path); }
    const std::string& DataPath() const { return m_dataPath; }
    // Loads at the end of the current frame, as scene changes take effect between frames. A load
    // that fails is logged, keeps the current scene and leaves its error in SceneLoadFailure: the
    // game cannot go on without the scene it asked for, so whoever runs the frames ends there.
    void LoadScene(std::string_view name);
    void LoadScene(int index);
    // Loads now; false (with the error logged) on bad scene data.
    bool LoadSceneNow(std::string_view name, std::string* error = nullptr);
    const std::string& ActiveSceneName() const { return m_sceneName; }
    const std::optional<std::string>& SceneLoadFailure() const { return m_sceneLoadFailure; }
    std::optional<std::string> SceneNameAt(int index) const;
    Event<const std::string&> OnSceneLoaded;

    // ---- application events from the front end ----
    void ApplicationPause(bool paused);
    void ApplicationQuit();

    // ---- templates: loaded by path from <data>/templates/<path>.json into an inactive store ----
    GameObject* LoadTemplate(std::string_view path, std::string* error = nullptr);

    ~World();

private:
    // The engine's own workings. Its objects, transforms and components reach them through
    // engine/internal/WorldAccess.h, which game code cannot include.
    friend struct WorldAccess;
    friend class SceneLoader;
    struct Scheduler;

    World();
    GameObject* Adopt(std::unique_ptr<GameObject> go, Transform* parent);
    // A template names scene objects ("/Path") that are not there when it loads: its components keep
    // those references as links, and each copy of one resolves them in the scene it is made in.
    struct SceneLink {
        size_t refIndex;  // which of the component's references (engine::NthRef)
        std::string path;
        std::string field;  // for messages
    };
    struct LinkedCopy {
        Component* copy;
        const std::vector<SceneLink>* links;
    };
    static uint64_t LinkKey(const Object& o) { return (uint64_t(o.handle().index) << 32) | o.handle().generation; }
    // The copy without activation (loaders finish their work before anything wakes). Copies of
    // components with scene links are listed in `linked` for the caller to resolve.
    GameObject* CloneTree(const GameObject& original, Transform* parent, std::vector<LinkedCopy>& linked);
    // A copy made while the game runs takes what its links name now; one naming nothing is an error.
    void ResolveSceneLinks(const std::vector<LinkedCopy>& linked);
    // An object by its path from a root of the scene ("/Root/Child"), active or not.
    GameObject* FindScenePath(std::string_view path) const;
    void ActivateTree(GameObject& go);
    void MarkActive(Component* c);
    void MarkInactive(Component* c);
    void QueueStart(Component* c);
    void StopRoutinesOf(Component* c);
    void RunHook(Component* c, void (Component::*hook)(), const char* what);
    // Runs game code, logging an exception that escapes it; the frame goes on.
    void Call(Component* c, const std::function<void(Component*)>& fn, std::string_view what);
    void UpdateActivation(GameObject& go, bool parentActive);
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    std::vector<std::unique_ptr<GameObject>>& RootList(const GameObject& go);
    // LoadTemplate raising SceneDataError (loaders report it with their own file and object).
    GameObject* LoadTemplateOrThrow(std::string_view path, const std::string& fromFile, const std::string& fromObject);
    void ClearTemplates();
    void RunStarts();
    void EndOfFrame();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    // Runs a dying component's last hooks and drops its pending work; the caller frees it.
    void RetireComponent(Component* c);

    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::vector<std::unique_ptr<GameObject>> m_templateRoots;
    std::vector<std::pair<std::string, GameObject*>> m_templates;
    std::unordered_map<uint64_t, std::vector<SceneLink>> m_sceneLinks;  // by LinkKey of a template component
    std::vector<Component*> m_active;   // enabled components of active objects; holes until compacted
    // Beside each slot of m_active, the hooks its component skips, and kNotStarted until its Start
    // has run: the frame's passes read these bytes instead of every component.
    std::vector<uint8_t> m_activeSkip;
    static constexpr uint8_t kNotStarted = 0x80;
    static uint8_t SkipBits(const Component& c);
    void RefreshSkip(const Component& c);
    size_t m_activeHoles = 0;
    std::vector<Component*> m_startQueue;
    std::vector<Handle> m_destroyQueue;
    struct DelayedDestroy {
        Handle h;
        double at;
    };
    std::vector<DelayedDestroy> m_delayedDestroys;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> m_hooks;
    int m_nextHookId = 1;
    std::unique_ptr<Scheduler> m_scheduler;
    std::string m_dataPath;
    std::string m_sceneName;
    std::optional<std::string> m_pendingScene;
    std::optional<std::string> m_sceneLoadFailure;
    int m_iterating = 0;
};

// Short forms the game code uses.
inline GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
    return World::Get().Instantiate(original, position, rotation, parent);
}
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Get().Instantiate(original, parent);
}
inline void Destroy(Object* o, float delay = 0.f) { World::Get().Destroy(o, delay); }
inline void DestroyImmediate(Object* o) { World::Get().DestroyImmediate(o); }
inline void DontDestroyOnLoad(GameObject* go) { World::Get().DontDestroyOnLoad(go); }
template <class T> T* FindObjectOfType() { return World::Get().FindObjectOfType<T>(); }
template <class T> std::vector<T*> FindObjectsOfType() { return World::Get().FindObjectsOfType<T>(); }

}  // namespace engine
