#pragma once
// A signpost standing on the snow at the start of the run. Its owner (the equipped slope, or the
// starting skier) places it and binds its click; the sign itself rises while the title screen is
// clear and drops below the snow while a menu covers it, shows a badge while its item is new, and
// wobbles now and then while its set holds another item that has never been used.
#include "gui/GUIButton.h"

#include "core/PoolRef.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/TextMesh.h"

#include <string>

class SkiGameManager;

class GUITitleSign : public GUIButton {
public:
    engine::Ref<engine::GameObject> pivot;  // the part that slides and turns
    engine::Ref<engine::GameObject> newSprite;
    engine::Ref<engine::GameObject> showEffectPrefab, hideEffectPrefab;
    engine::Vector3 hiddenOffset{0.f, -10.f, 0.f};
    engine::Vector3 flipRotation{0.f, 90.f, 0.f};
    engine::Vector3 wobbleRotation{0.f, 0.f, 10.f};
    engine::Ref<engine::TextMesh> slopeName;
    std::string slopeKey;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    engine::Ref<SkiGameManager> gameManager;  // given by the sign's maker

    // The title screen is clear: no menu, panel or popup covers it and no run is about to start.
    static bool ShouldShow(const SkiGameManager* gm);
    bool ShouldShow() const;

    bool Showing() const { return m_showing; }
    void SetShowing(bool showing);
    void SnapShowing(bool showing);
    void InitialiseShowing() { SnapShowing(!m_isNew && ShouldShow()); }
    void UpdateNewState(bool isNew, bool hasOtherNew);
    // Settles the sign on the terrain surface again at its next frame.
    void SnapToTerrain() { m_hasSnappedToTerrain = false; }
    // After the world was built again: settles on the terrain and slides in, or hides at once.
    void Refresh(bool show);
    bool HasSnappedToTerrain() const { return m_hasSnappedToTerrain; }
    // More than a screen behind the main camera's view, as a run leaves it: its renderers rest.
    bool LeftBehind() const { return m_leftBehind; }

    engine::GameObject* CurrentEffect() const { return m_currentEffect.Ref(); }
    void SetCurrentEffect(engine::GameObject* effect);

    void Click(engine::Vector3 position) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    PoolRef m_currentEffect;
    bool m_showing = false;
    bool m_isNew = false;
    bool m_hasOtherNew = false;
    bool m_hasSnappedToTerrain = false;
    bool m_leftBehind = false;

    void UpdateLeftBehind();
    void SetBadge(bool shown);
    void SpawnEffect(engine::GameObject* prefab);
    void PlaceOnTerrain();
    engine::Routine UpdateWobble();
};

// The starting skier's sign: a title sign of its own class, so scene data can tell the two apart.
class GUIStartingSkierSign : public GUITitleSign {};
