/*
 * Drops a skier onto a flat floor and reads which clip its audio source plays after the landing
 * and after a jump. The fixture adds the sound manager and gives each voice list one named clip,
 * so the clip's name tells which list was used.
 */
#include "player/Skier.h"

#include "core/SoundManager.h"
#include "core/VOSource.h"
#include "engine/audio/AudioSource.h"
#include "world/WorldTest.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class SkierVoiceTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        MakeFlat(0.f);
        GameObject::Create("Sound")->AddComponent<SoundManager>();
    }
    Skier* MakeSkier(float height) {
        auto* go = GameObject::Create("Skier");
        go->SetActive(false);
        go->transform().SetPosition({0, height, 0});
        auto* skier = go->AddComponent<Skier>();
        go->AddComponent<CircleCollider>();
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        go->AddComponent<VOSource>();
        for (auto [list, name] : {std::pair{&skier->jumpVO, "sfx_jump"}, {&skier->landVO, "sfx_land"},
                                  {&skier->badLandVO, "sfx_badland"}}) {
            list->resize(1);
            list->front().SetName(name);
        }
        go->SetActive(true);
        return skier;
    }
    static std::string Playing(Skier& s) {
        auto* source = s.GetComponent<engine::AudioSource>();
        // A stopped source may still hold its last clip, so the name counts only while it plays.
        return source->isPlaying() ? source->clip.Name() : "";
    }
};

TEST_F(SkierVoiceTest, LandingsSpeakByImpactSpeedAndJumpsSpeakToo) {
    struct Case {
        float dropHeight;
        const char* voice;
    };
    // From 2 units the body lands at about 6 units a second; from 40 at about 28, above badLandSpeed 20.
    for (Case c : {Case{2.f, "sfx_land"}, Case{40.f, "sfx_badland"}}) {
        Skier* s = MakeSkier(c.dropHeight);
        for (int i = 0; i < 200 && !s->Collider()->OnGround(); ++i) Step();
        ASSERT_TRUE(s->Collider()->OnGround());
        Step();
        EXPECT_EQ(Playing(*s), c.voice) << "dropped from " << c.dropHeight;
        // Silences the landing voice, so whatever plays after the next step was started by the
        // jump.
        s->GetComponent<engine::AudioSource>()->Stop();
        s->SetLiftInput(1.f);
        Step();
        EXPECT_EQ(Playing(*s), "sfx_jump");
        // Removed at once, so the next case drops its skier onto an empty floor.
        engine::DestroyImmediate(&s->gameObject());
    }
}

}  // namespace
