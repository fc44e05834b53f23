// The drawing components' own rules: meshes and bounds, shared and own materials, material files,
// text layout, particles, trails, lines and animation clips.
#include "engine/render/RenderFixture.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Animation.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

#include <filesystem>
#include <unistd.h>
#include <fstream>

using engine::Color;
using engine::Vector3;

namespace {

class ComponentsTest : public rendertest::RenderTest {};

TEST_F(ComponentsTest, MeshBoundsAreReadBackAfterRecalculating) {
    auto mesh = engine::Mesh::Create("strip");
    mesh->SetVertices({{-1, 2, 0}, {3, -4, 1}, {0, 0, -2}});
    EXPECT_EQ(mesh->bounds(), engine::Bounds{});  // not recalculated yet
    // Setting vertices leaves the bounds as they were; this call takes the smallest and largest
    // value on each axis over the three points.
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->bounds().min(), Vector3(-1, -4, -2));
    EXPECT_EQ(mesh->bounds().max(), Vector3(3, 2, 1));
    EXPECT_TRUE(mesh->bounds().Contains({0, 0, 0}));
    EXPECT_FALSE(mesh->bounds().Contains({0, 3, 0}));

    auto* go = engine::GameObject::Create("Holder");
    go->transform().SetPosition({10, 0, 0});
    go->transform().SetLocalScale({2, 2, 2});
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    // The renderer takes the mesh from the MeshFilter on its object and carries the bounds into
    // the world: x from -1 to 3 is doubled and moved by 10, giving 8 to 16.
    EXPECT_EQ(r->bounds().min(), Vector3(8, -8, -4));
    EXPECT_EQ(r->bounds().max(), Vector3(16, 4, 2));
}

TEST_F(ComponentsTest, ARenderersOwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
    auto shared = engine::Material::Create("snow");
    auto* a = engine::GameObject::Create("A")->AddComponent<engine::MeshRenderer>();
    auto* b = engine::GameObject::Create("B")->AddComponent<engine::MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first call to material() copies the shared material and puts the copy in its place on
    // this renderer, so sharedMaterial() returns the copy from then on. Code that wants to change
    // the look of several objects at once has to hold on to the shared one.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);  // made once
    own->SetColor("_TintColor", {1, 0, 0, 1});
    EXPECT_FALSE(shared->HasProperty("_TintColor"));
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial(), own);
}

TEST_F(ComponentsTest, ACopiedObjectSharesItsOriginalsMaterialAndMakesItsOwnWhenAsked) {
    auto* go = engine::GameObject::Create("Original");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto made = engine::Material::Create("made in code");
    r->SetSharedMaterial(made);
    auto* copy = engine::Instantiate(*go);
    auto* cr = copy->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(cr->sharedMaterial(), made);
    // Asking the copy for its own material splits it from the original, which goes on using the
    // one it was given.
    EXPECT_NE(cr->material(), made);
    EXPECT_EQ(r->sharedMaterial(), made);
}

TEST_F(ComponentsTest, MaterialFilesAreReadAndBadOnesGiveAPlaceholderWithOneLine) {
    auto dir = std::filesystem::temp_directory_path() / ("ski_material_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "materials");
    std::ofstream(dir / "materials" / "glow.json")
        << R"({"texture": null, "blend": "Additive", "colors": {"_TintColor": [1, 0.5, 0, 0.25]}, "floats": {"_Cutoff": 0.3}, "offset": [0.5, 0]})";
    std::ofstream(dir / "materials" / "broken.json") << R"({"blend": "Sideways"})";
    // Material files are looked up in the materials folder under the data path, so the path is set
    // first. Emptying the cache keeps earlier lookups from answering for the new files.
    world().SetDataPath(dir.string());
    engine::Material::ClearCache();
    rendertest::Logs logs;

    auto glow = engine::Material::Find("glow");
    EXPECT_EQ(glow->blend(), engine::BlendMode::Additive);
    EXPECT_EQ(glow->GetColor("_TintColor"), Color(1, 0.5f, 0, 0.25f));
    EXPECT_FLOAT_EQ(glow->Cutoff(), 0.3f);
    EXPECT_EQ(glow->mainTextureOffset(), engine::Vector2(0.5f, 0));
    // The second lookup returns the same object, so a change made through one holder is seen by
    // the others.
    EXPECT_EQ(engine::Material::Find("glow"), glow);

    // Three ways to fail: a blend mode that isn't known, a file that doesn't exist, and a name
    // that leads out of the folder. Find still returns a usable material with a placeholder
    // texture, so callers get no null, and the second lookup adds no log line.
    for (const char* bad : {"broken", "absent", "../escape"}) {
        auto m = engine::Material::Find(bad);
        ASSERT_TRUE(m) << bad;
        ASSERT_TRUE(m->mainTexture()) << bad;
        EXPECT_TRUE(m->mainTexture()->isPlaceholder()) << bad;
        engine::Material::Find(bad);
        EXPECT_EQ(logs.Count(std::string("'") + bad + "'"), 1) << bad;
    }
    // Drops the materials read from the temporary folder, so later lookups don't return them once
    // the files are gone.
    engine::Material::ClearCache();
    std::filesystem::remove_all(dir);
}

TEST_F(ComponentsTest, AnUnloadedTextureKeepsItsNameAndSize) {
    auto t = engine::Texture::Create("made", 4, 2);
    t->Unload();  // a texture made in code has nothing to read back: it keeps its pixels
    // 4 by 2 pixels at four bytes each, 32 bytes in all.
    EXPECT_EQ(t->pixels().size(), 4u * 2u * 4u);
    // No such texture file exists, yet name, path and a width above 0 remain, so layout code can
    // still ask for them.
    auto missing = engine::Texture::Get("never_drawn");
    missing->Unload();
    EXPECT_EQ(missing->name(), "never_drawn");
    EXPECT_EQ(missing->path(), "HD/never_drawn");
    EXPECT_GT(missing->width(), 0);
}

// Text blocks: the anchor is where the object's position sits on the block.
TEST_F(ComponentsTest, TextAnchorsPlaceTheBlockAroundThePosition) {
    auto* go = engine::GameObject::Create("Text");
    auto* text = go->AddComponent<engine::TextMesh>();
    text->text = "Ski\n滑雪";
    const engine::Mesh* base = text->GetMesh();
    ASSERT_TRUE(base);
    // The block's size is measured once, since the anchor moves the block without resizing it.
    const Vector3 size = base->bounds().size();
    EXPECT_GT(size.x, 0.f);
    EXPECT_GT(size.y, 0.f);
    const struct {
        engine::TextAnchor anchor;
        float left, top;  // in block sizes from the position
    } cases[] = {
        {engine::TextAnchor::UpperLeft, 0, 0},        {engine::TextAnchor::UpperCenter, -0.5f, 0},
        {engine::TextAnchor::UpperRight, -1, 0},      {engine::TextAnchor::MiddleLeft, 0, 0.5f},
        {engine::TextAnchor::MiddleCenter, -0.5f, 0.5f}, {engine::TextAnchor::LowerRight, -1, 1},
    };
    for (auto& c : cases) {
        // GetMesh() is called again after the change, because the mesh follows the fields when it
        // is asked for. For MiddleCenter the left edge lies half a width left of the position and
        // the top half a height above it.
        text->anchor = c.anchor;
        const engine::Bounds b = text->GetMesh()->bounds();
        EXPECT_NEAR(b.min().x, c.left * size.x, 1e-4f) << int(c.anchor);
        EXPECT_NEAR(b.max().y, c.top * size.y, 1e-4f) << int(c.anchor);
    }
}

TEST_F(ComponentsTest, TextSizeFollowsCharacterSizeAndLineSpacing) {
    auto* text = engine::GameObject::Create("Text")->AddComponent<engine::TextMesh>();
    text->text = "00";
    const Vector3 one = text->GetMesh()->bounds().size();
    // Digits are about 5 units wide at character size 1 (the game's number-width estimate).
    EXPECT_NEAR(one.x, 10.f, 1.f);
    text->characterSize = 2;
    EXPECT_NEAR(text->GetMesh()->bounds().size().x, 2 * one.x, 1e-3f);
    text->characterSize = 1;
    text->text = "0\n0";
    const float twoLines = text->GetMesh()->bounds().size().y;
    text->lineSpacing = 2;
    // Two lines are one line height plus one line step. Doubling the spacing adds another step, so
    // the growth equals the first two-line height less the height of a single line.
    EXPECT_NEAR(text->GetMesh()->bounds().size().y - twoLines, twoLines - one.y, 1e-3f);
}

TEST_F(ComponentsTest, TextAlignmentLinesUpShorterLines) {
    auto* text = engine::GameObject::Create("Text")->AddComponent<engine::TextMesh>();
    text->text = "0000\n0";
    // A glyph has four vertices and the line break has none, so the second line's only digit
    // starts at vertex 4 * 4 = 16. The mesh is fetched on each call to pick up the alignment just
    // set.
    auto leftOfSecondLine = [&] {
        const auto& v = text->GetMesh()->vertices();
        return v[4 * 4].x;  // the fifth glyph's first corner
    };
    text->alignment = engine::TextAlignment::Left;
    const float left = leftOfSecondLine();
    text->alignment = engine::TextAlignment::Right;
    const float right = leftOfSecondLine();
    text->alignment = engine::TextAlignment::Center;
    const float centre = leftOfSecondLine();
    EXPECT_NEAR(centre - left, (right - left) / 2, 1e-3f);
    // The second line is three digits shorter. At about 5 units a digit, the shift from left to
    // right is near 15, well over the 10 asked for.
    EXPECT_GT(right - left, 10.f);
}

class ParticlesTest : public rendertest::RenderTest {
protected:
    // Builds an emitter with equal minimum and maximum values, so nothing is left to chance and
    // counts can be exact. Particles live 0.5 s. Emission is a rate per second for a stream, but
    // the number in the burst for a one-shot.
    engine::ParticleEmitter* Emitter(bool oneShot, float emission) {
        auto* go = engine::GameObject::Create("Particles");
        auto* e = go->AddComponent<engine::ParticleEmitter>();
        e->oneShot = oneShot;
        e->minEmission = e->maxEmission = emission;
        e->minEnergy = e->maxEnergy = 0.5f;
        return e;
    }
};

TEST_F(ParticlesTest, EmittingStreamsParticlesThatLiveTheirEnergy) {
    auto* e = Emitter(false, 100);
    Frame(0.1f);
    // 100 a second over 0.1 s makes ten particles in this frame.
    EXPECT_EQ(e->particleCount(), 10);
    Frame(0.1f);
    EXPECT_EQ(e->particleCount(), 20);
    // Switching off stops new particles, while those already in the air live out their time.
    e->emit = false;
    Frame(0.2f);
    EXPECT_EQ(e->particleCount(), 20);
    Frame(0.25f);  // the first ones are 0.55 s old, the second 0.45 s
    EXPECT_EQ(e->particleCount(), 10);
    Frame(0.1f);
    EXPECT_EQ(e->particleCount(), 0);
    // Emit(n) adds particles at once, even while the emitter is switched off and between frames.
    e->Emit(7);
    EXPECT_EQ(e->particleCount(), 7);
    e->ClearParticles();
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(ParticlesTest, AOneShotEmitterBurstsOnceEachTimeItIsSwitchedOn) {
    auto* e = Emitter(true, 12);
    Frame(0.1f);
    Frame(0.1f);
    // The second frame adds nothing: the burst has been spent and its particles are still alive.
    EXPECT_EQ(e->particleCount(), 12);
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(e->particleCount(), 0);
    // Going off for a frame and on again counts as a new switch-on and earns another burst of 12.
    e->emit = false;
    Frame(0.1f);
    e->emit = true;
    Frame(0.1f);
    EXPECT_EQ(e->particleCount(), 12);
}

TEST_F(ParticlesTest, AnAutoDestructingEmitterGoesOnceItsParticlesAreGone) {
    auto* e = Emitter(true, 5);
    auto* anim = e->gameObject().AddComponent<engine::ParticleAnimator>();
    anim->autodestruct = true;
    // The Ref turns false when its object is destroyed. A plain pointer would dangle and couldn't
    // be tested.
    engine::Ref<engine::GameObject> go = &e->gameObject();
    Frame(0.1f);
    EXPECT_TRUE(go);
    Frame(0.3f);
    EXPECT_TRUE(go);
    // This brings the particles past their 0.5 s. With none left, the emitter's whole object goes,
    // not just the component.
    Frame(0.3f);
    EXPECT_FALSE(go);

    // Switched off before emitting anything: nothing to wait for, and it stays.
    auto* idle = Emitter(false, 5);
    idle->emit = false;
    idle->gameObject().AddComponent<engine::ParticleAnimator>()->autodestruct = true;
    engine::Ref<engine::GameObject> kept = &idle->gameObject();
    Frame(1.f);
    EXPECT_TRUE(kept);
}

TEST_F(ParticlesTest, TheAnimatorColoursParticlesOverTheirLife) {
    // ColorAt works on an animator that belongs to no object. Its argument is the fraction of life
    // spent, from 0 to 1.
    engine::ParticleAnimator anim;
    anim.colorAnimation = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 0)};
    EXPECT_EQ(anim.ColorAt(0), Color(1, 0, 0, 1));
    // Three colours lie evenly over the life, at 0, 0.5 and 1, so 0.25 is halfway from red to
    // green.
    EXPECT_EQ(anim.ColorAt(0.25f), Color(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(anim.ColorAt(1), Color(0, 0, 1, 0));
    anim.doesAnimateColor = false;
    // With colour animation off, the result is plain white whatever the age.
    EXPECT_EQ(anim.ColorAt(0.5f), Color(1));
}

TEST_F(ComponentsTest, TrailPointsLastTheTrailsTimeOfGameTime) {
    auto* go = engine::GameObject::Create("Mover");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 5; ++i) {
        go->transform().SetPosition({float(i), 0, 0});
        Frame(0.1f);
    }
    // One point for each frame in which the object moved; the oldest is still younger than 0.5 s.
    EXPECT_EQ(trail->pointCount(), 5);
    // Standing still lays no new points; the old ones age out, the head stays with the object.
    Frame(0.3f);
    // Together the two frames last 0.6 s, longer than the trail's 0.5 s, so the points laid while
    // moving run out.
    Frame(0.3f);
    EXPECT_LE(trail->pointCount(), 2);
    EXPECT_EQ(trail->bounds().max().x, 4.f);
    engine::Time::SetTimeScale(0);
    go->transform().SetPosition({10, 0, 0});
    // At scale 0 no game time passes, yet the head still follows the object to x 10.
    Frame(1.f);
    EXPECT_EQ(trail->bounds().max().x, 10.f);
    // Reactivating starts the trail afresh. Old points would otherwise join the new position with
    // a streak.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(trail->pointCount(), 0);
    engine::Time::SetTimeScale(1);
}

TEST_F(ComponentsTest, LinePointsInTheObjectsSpaceFollowIt) {
    auto* go = engine::GameObject::Create("Line");
    go->transform().SetPosition({5, 1, 0});
    auto* line = go->AddComponent<engine::LineRenderer>();
    // The count fixes how many points there are; writing past it doesn't make the line longer.
    line->SetVertexCount(2);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {2, 0, 0});
    line->SetPosition(7, {9, 9, 9});  // past the end: ignored
    // Points are in world space by default, so the object's position (5, 1, 0) has no effect until
    // useWorldSpace is turned off. Then it is added: x 0 to 2 becomes 5 to 7.
    EXPECT_EQ(line->bounds().max(), Vector3(2, 0, 0));
    line->useWorldSpace = false;
    EXPECT_EQ(line->bounds().min(), Vector3(5, 1, 0));
    EXPECT_EQ(line->bounds().max(), Vector3(7, 1, 0));
}

class AnimationTest : public rendertest::RenderTest {
protected:
    // Makes a clip with curves of unequal length: the empty path moves the object itself for 1 s,
    // and "Arm" turns the child of that name for 2 s. A property that can't be animated is refused
    // with false, and the clip stays usable.
    std::shared_ptr<engine::AnimationClip> Slide() {
        auto clip = engine::AnimationClip::Create("slide");
        EXPECT_TRUE(clip->SetCurve("", "localPosition.x", engine::AnimationCurve::Linear({{0, 0}, {1, 10}})));
        EXPECT_TRUE(clip->SetCurve("Arm", "localEulerAngles.z", engine::AnimationCurve::Linear({{0, 0}, {2, 90}})));
        EXPECT_FALSE(clip->SetCurve("", "velocity.x", engine::AnimationCurve::Linear({{0, 0}})));
        return clip;
    }
};

TEST_F(AnimationTest, ClipsSampledAtATimeSetTheirPropertiesOnTheObjectAndItsChildren) {
    auto* go = engine::GameObject::Create("Body");
    auto* arm = engine::GameObject::Create("Arm", &go->transform());
    auto clip = Slide();
    // The longest curve sets the clip's length.
    EXPECT_FLOAT_EQ(clip->length(), 2.f);
    const struct {
        // A curve that has ended holds its last value: at 1.5 s x stays 10 while the angle goes on
        // to 90 * 1.5 / 2 = 67.5, and at 3 s both stand still.
        float time, x, angle;
    } cases[] = {{0, 0, 0}, {0.5f, 5, 22.5f}, {1, 10, 45}, {1.5f, 10, 67.5f}, {3, 10, 90}};
    for (auto& c : cases) {
        clip->SampleAnimation(*go, c.time);
        EXPECT_NEAR(go->transform().localPosition().x, c.x, 1e-4f) << c.time;
        EXPECT_NEAR(arm->transform().LocalEulerZ(), c.angle, 1e-3f) << c.time;
    }
}

TEST_F(AnimationTest, TheComponentPlaysByNameAndSamplesAStateWhoseTimeWasSet) {
    auto* go = engine::GameObject::Create("Body");
    engine::GameObject::Create("Arm", &go->transform());
    auto* anim = go->AddComponent<engine::Animation>();
    // Keeps the clip from starting by itself, so the pose comes from the explicit calls below.
    anim->playAutomatically = false;
    anim->AddClip(Slide());
    EXPECT_FALSE(anim->Play("missing"));
    engine::AnimationState* state = anim->GetState("slide");
    ASSERT_TRUE(state);
    state->time = 0.5f;
    // Sample() applies the state's time without Play() having been called: half of the one-second
    // slide is x 5.
    anim->Sample();
    EXPECT_NEAR(go->transform().localPosition().x, 5.f, 1e-4f);

    EXPECT_TRUE(anim->Play("slide"));
    EXPECT_TRUE(anim->IsPlaying("slide"));
    Frame(0.25f);
    // x is 2.5 and not 7.5, so Play() began at 0 and dropped the 0.5 s set on the state before.
    EXPECT_NEAR(go->transform().localPosition().x, 2.5f, 1e-4f);
    // With the first quarter second these make 2.25 s, just past the clip's 2 s.
    for (int i = 0; i < 8; ++i) Frame(0.25f);
    // Played once: the last pose stays, the clip stops.
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(go->transform().localPosition().x, 10.f, 1e-4f);

    state->wrapMode = engine::WrapMode::Loop;
    anim->Play("slide");
    for (int i = 0; i < 10; ++i) Frame(0.25f);  // 2.5 s into a 2 s loop
    EXPECT_TRUE(anim->isPlaying());
    // 2.5 s wraps to 0.5 s in the second round, so x is 5 again. The loop is as long as the clip,
    // 2 s, not as the one-second x curve.
    EXPECT_NEAR(go->transform().localPosition().x, 5.f, 1e-3f);
}

}  // namespace
