#pragma once
// A sprite-sheet player: named animations of equal cells read left to right and top to bottom,
// queued animations, per-frame baked meshes, child nodes keyed per frame, and a sound per animation.
// Characters ask it to play animations by name and read which one is playing.
#include "world/Sprite.h"

#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

struct SpriteNodeKey {
    engine::Vector3 pos{0.f};
    engine::Vector3 rot{0.f};  // Euler angles in degrees
    SpriteNodeKey() = default;
    explicit SpriteNodeKey(const engine::Transform& t) : pos(t.localPosition()), rot(t.localEulerAngles()) {}
    void Fields(engine::FieldVisitor& f) {
        f("pos", pos);
        f("rot", rot);
    }
};

struct SpriteNodeTrack {
    engine::Ref<engine::GameObject> node;
    std::vector<SpriteNodeKey> keys;
    void Fields(engine::FieldVisitor& f) {
        f("node", node);
        f("keys", keys);
    }
};

struct SpriteAnimation {
    std::string name;
    engine::Vector4 rect{0.f, 0.f, 32.f, 32.f};  // the cell of frame 0
    int columns = 4;
    int rows = 1;
    int frameCount = 4;
    int initialFrame = 0;
    float fps = 4.f;
    bool looping = true;
    bool hold = true;
    bool synchronise = false;
    engine::AudioClipRef sound;
    std::vector<SpriteNodeTrack> nodeTracks;
    std::vector<engine::MeshRef> bakedMeshes;

    void Fields(engine::FieldVisitor& f);
};

class AnimatedSprite : public Sprite {
public:
    bool realtime = false;
    std::vector<SpriteAnimation> animations;
    std::string initialAnimationName;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The playing animation's name, or empty.
    const std::string& CurrentAnimation() const;
    bool PlayAnimation(std::string_view name) { return PlayAnimation(name, false); }
    // True when the animation is (now) playing; false when no animation has the name.
    bool PlayAnimation(std::string_view name, bool forceReset);
    void QueueAnimation(std::string_view name) { m_nextAnimationName = name; }
    void StopAnimation();
    void SetAnimationSpeed(float animationSpeed) { m_animationSpeed = animationSpeed; }
    void PrevFrame();
    void NextFrame();
    void UpdateFrame();
    void UpdateNodeTracks();

    int CurrentFrame() const { return m_animationFrame; }
    const std::string& QueuedAnimation() const { return m_nextAnimationName; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    const SpriteAnimation* m_animation = nullptr;  // into `animations`, which scene data fixes
    int m_animationFrame = 0;
    float m_animationFrameTimer = 0.f;
    float m_animationSpeed = 1.f;
    std::string m_nextAnimationName;
    engine::Vector3 m_initialLocalScale{1.f};
    bool m_requiresFrameUpdate = false;
    double m_lastUpdateTime = 0.0;
};
