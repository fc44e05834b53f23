/*
 * Plays sprite animations by turning elapsed time into frame steps. Update collects time and calls
 * NextFrame once per frame due; NextFrame moves the index and flags a redraw, and UpdateFrame then
 * shows the frame, by a baked mesh or by shifting the UVs. A new animation is selected in
 * PlayAnimation, which OnEnable, the queue and the fallback at an animation's end go through as
 * well. m_animation points into the animations vector, so that vector must not change while one is
 * playing.
 */
#include "world/AnimatedSprite.h"

#include "core/SoundManager.h"

#include "engine/Time.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace m = engine::math;

void SpriteAnimation::Fields(engine::FieldVisitor& f) {
    f("name", name);
    f("rect", rect);
    f("columns", columns);
    f("rows", rows);
    f("frameCount", frameCount);
    f("initialFrame", initialFrame);
    f("fps", fps);
    f("looping", looping);
    f("hold", hold);
    f("synchronise", synchronise);
    f("sound", sound);
    f("nodeTracks", nodeTracks);
    f("bakedMeshes", bakedMeshes);
}

void AnimatedSprite::Fields(engine::FieldVisitor& f) {
    Sprite::Fields(f);
    f("realtime", realtime);
    f("animations", animations);
    f("initialAnimationName", initialAnimationName);
}

void AnimatedSprite::Validate(engine::FieldErrors& e) const {
    // A zero rectangle would scale the quad by an infinite factor when an animation starts.
    if (!bakedMesh) e.Require(rect.z > 0.f && rect.w > 0.f, "rect", "an animated sprite needs a width and height");
    for (const auto& a : animations) {
        e.Require(a.columns > 0, "animations", "columns must be above 0 (" + a.name + ")");
        e.Require(a.frameCount > 0, "animations", "frameCount must be above 0 (" + a.name + ")");
    }
}

const std::string& AnimatedSprite::CurrentAnimation() const {
    // A static empty string lets the function return a reference even when nothing is playing.
    static const std::string none;
    return m_animation ? m_animation->name : none;
}

void AnimatedSprite::Awake() {
    Sprite::Awake();
    // Taken before an animation rescales the transform, so that each start scales from the same
    // base and the factors don't compound.
    m_initialLocalScale = transform().localScale();
}

void AnimatedSprite::OnEnable() {
    // Restarts the real-time clock, or the first Update after a pause would play back the whole
    // time spent disabled.
    m_lastUpdateTime = engine::Time::realtimeSinceStartup();
    if (!initialAnimationName.empty()) PlayAnimation(initialAnimationName, false);
}

bool AnimatedSprite::PlayAnimation(std::string_view name, bool forceReset) {
    // Cleared before the early return as well, so asking for the animation that is already playing
    // cancels whatever was queued.
    m_nextAnimationName.clear();
    // Without forceReset the running animation keeps its frame and timer, so callers may repeat
    // the request each frame. A held animation resting on its last frame isn't restarted either.
    if (!forceReset && m_animation && m_animation->name == name) return true;
    auto it = std::find_if(animations.begin(), animations.end(), [&](const SpriteAnimation& a) { return a.name == name; });
    if (it == animations.end()) return false;

    auto* audio = GetComponent<engine::AudioSource>();
    // Stops the source only while it still holds the old animation's clip; a clip set by someone
    // else plays on.
    if (m_animation && m_animation->sound && audio && audio->clip.Get() == m_animation->sound.Get()) audio->Stop();

    m_animation = &*it;
    m_animationFrameTimer = 0.f;
    // A synchronised animation takes over the current frame index if it has that frame: from frame
    // 3, one of 6 frames goes on at 3, while one of 2 frames begins at its initialFrame.
    if (!(m_animation->synchronise && m_animationFrame < m_animation->frameCount)) m_animationFrame = m_animation->initialFrame;
    // Cells can differ in size from the sprite's own rect, so the quad is scaled to match: a cell
    // 64 wide on a rect 32 wide doubles x. A starting frame with a baked mesh skips this.
    if (m_animationFrame >= int(m_animation->bakedMeshes.size()) && rect.z != 0.f && rect.w != 0.f) {
        engine::Vector3 s = m_initialLocalScale;
        s.x *= m_animation->rect.z / rect.z;
        s.y *= m_animation->rect.w / rect.w;
        transform().SetLocalScale(s);
    }
    UpdateFrame();
    if (m_animation->sound && audio && SoundManager::EffectsOn()) {
        audio->SetClip(m_animation->sound.Get());
        audio->loop = m_animation->looping;
        audio->Play();
    }
    return true;
}

void AnimatedSprite::UpdateFrame() {
    if (!m_animation) return;
    if (m_animationFrame >= 0 && m_animationFrame < int(m_animation->bakedMeshes.size())) {
        if (auto* filter = meshFilter()) filter->SetSharedMesh(m_animation->bakedMeshes[size_t(m_animationFrame)].Get());
    } else {
        // An earlier frame may have put a baked mesh in the filter, so the sprite's own quad goes
        // back before its UVs are changed.
        if (m_mesh)
            if (auto* filter = meshFilter(); filter && filter->sharedMesh() != m_mesh) filter->SetMesh(m_mesh);
        const int columns = std::max(1, m_animation->columns);
        // With 4 columns, frame 6 is in row 1, column 2, so the cell moves by two widths and one
        // height.
        const int row = m_animationFrame / columns;
        const int column = m_animationFrame - row * columns;
        engine::Vector4 cell = m_animation->rect;
        cell.x += float(column) * cell.z;
        cell.y += float(row) * cell.w;
        UpdateUVs(cell);
    }
    if (!m_animation->nodeTracks.empty()) UpdateNodeTracks();
    m_requiresFrameUpdate = false;
}

void AnimatedSprite::NextFrame() {
    if (!m_animation) return;
    if (++m_animationFrame < m_animation->frameCount) {
        m_requiresFrameUpdate = true;
        return;
    }
    // The queue is checked before looping, so a queued animation takes over at the end of a cycle
    // and doesn't cut into it.
    if (!m_nextAnimationName.empty()) {
        // Copied because PlayAnimation takes a view and clears m_nextAnimationName first, which
        // would empty the name it is about to look up.
        const std::string next = m_nextAnimationName;
        PlayAnimation(next, false);
    } else if (m_animation->looping) {
        m_animationFrame = 0;
        m_requiresFrameUpdate = true;
        return;
    } else if (m_animation->hold) {
        // The redraw flag is left as it was, so a step taken earlier in the same Update still gets
        // drawn.
        m_animationFrame = m_animation->frameCount - 1;
        return;
    } else {
        PlayAnimation(initialAnimationName, false);
    }
    m_requiresFrameUpdate = false;
}

void AnimatedSprite::PrevFrame() {
    if (!m_animation) return;
    // Wraps whether or not the animation loops, and neither consults the queue nor draws; the
    // caller follows with UpdateFrame.
    if (--m_animationFrame < 0) m_animationFrame = m_animation->frameCount - 1;
}

void AnimatedSprite::UpdateNodeTracks() {
    if (!m_animation) return;
    // The share of the current frame already elapsed: at 4 fps, a timer of 0.125 gives 0.5,
    // halfway to the next key.
    const float t = m::Clamp01(m_animationFrameTimer * m_animation->fps);
    for (const auto& track : m_animation->nodeTracks) {
        engine::GameObject* node = track.node.Get();
        // A track with fewer keys than the animation has frames leaves its node where it was.
        if (!node || m_animationFrame >= int(track.keys.size())) continue;
        const int last = int(track.keys.size()) - 1;
        int next = m_animationFrame + 1;
        // The last key blends towards key 0 in a loop; otherwise it blends with itself, so the
        // node stands still.
        if (m_animationFrame >= last) next = m_animation->looping ? 0 : m_animationFrame;
        const SpriteNodeKey& a = track.keys[size_t(m_animationFrame)];
        const SpriteNodeKey& b = track.keys[size_t(next)];
        node->transform().SetLocalPosition(m::Lerp(a.pos, b.pos, t));
        node->transform().SetLocalRotation(m::Slerp(m::Euler(a.rot), m::Euler(b.rot), t));
    }
}

void AnimatedSprite::StopAnimation() {
    // The frame index is kept, so a synchronised animation started later can go on from it.
    m_animation = nullptr;
    if (bakedMesh) {
        if (auto* filter = meshFilter()) filter->SetSharedMesh(bakedMesh.Get());
    } else {
        transform().SetLocalScale(m_initialLocalScale);
        UpdateUVs(rect);
    }
}

void AnimatedSprite::Update() {
    float dt = engine::Time::deltaTime();
    if (realtime) {
        const double now = engine::Time::realtimeSinceStartup();
        // Subtracted as doubles and narrowed afterwards, so small steps stay exact after a long
        // run.
        dt = float(now - m_lastUpdateTime);
        m_lastUpdateTime = now;
    }
    if (m_animation && m_animation->fps > 0.f) {
        m_animationFrameTimer += dt * m_animationSpeed;
        m_requiresFrameUpdate = false;
        bool stepped = false;
        // Catches up on slow frames: at 4 fps, a timer of 0.6 gives two steps and leaves 0.1. The
        // conditions are tested again each time because NextFrame may switch to another animation.
        while (m_animation && m_animation->fps > 0.f && m_animationFrameTimer > 1.f / m_animation->fps) {
            m_animationFrameTimer -= 1.f / m_animation->fps;
            NextFrame();
            stepped = true;
        }
        // However many steps were taken, the sprite is drawn once, at the frame reached.
        if (stepped && m_requiresFrameUpdate) {
            UpdateFrame();
            return;
        }
        if (m_animation && !m_animation->nodeTracks.empty()) UpdateNodeTracks();
    } else if (!m_nextAnimationName.empty()) {
        // With nothing playing, or an fps of 0, no end of a cycle would ever come, so the queued
        // animation starts at once.
        const std::string next = m_nextAnimationName;
        PlayAnimation(next, false);
    }
}
