// The in-run HUD over time: the score and its stunt names, the combo thermometer, the avalanche
// warning, the lives and the commentator's queue; each frame's step is the clock.
#include "core/SkiGameManagerFixture.h"
#include "gui/GUIAvalancheWarning.h"
#include "gui/GUIComboThermometer.h"
#include "gui/GUICommentator.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUILives.h"
#include "gui/GUIScore.h"
#include "gui/GUITransitionAnimator.h"
#include "player/Avalanche.h"
#include "scoring/LevelManager.h"
#include "scoring/StuntManager.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

#include <string>
#include <vector>

using namespace gmtest;
using engine::GameObject;
using engine::Vector3;

namespace {

// Gives the manager a GUI camera and builds small widgets in code. The helpers wire an object
// while it is inactive and activate it last, so a widget first runs with its parts in place.
class HudTest : public GameManagerTest {
protected:
    engine::Camera* gui = nullptr;

    void SetUp() override {
        GameManagerTest::SetUp();
        auto* camObject = GameObject::Create("GUICamera");
        gui = camObject->AddComponent<engine::Camera>();
        gui->orthographicSize = 7.5f;
        camObject->transform().SetPosition(Vector3(0.f, 0.f, -10.f));
        MakeManager([&](SkiGameManager& m) { m.guiCamera = gui; });
        // The flag is static and outlives a test, so each test starts with stunt names allowed.
        GUIScore::SetSupressStyleText(false);
    }
    // The scene text is put into the TextMesh before the object is activated, because the drop
    // shadow text takes over what it finds there when it starts. With no parent the object is a
    // root.
    GUIDropShadowText* Text(const std::string& name, GameObject* parent = nullptr, const std::string& scene = {}) {
        auto* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        go->SetActive(false);
        go->AddComponent<engine::TextMesh>()->text = scene;
        go->AddComponent<engine::MeshRenderer>();
        auto* text = go->AddComponent<GUIDropShadowText>();
        go->SetActive(true);
        return text;
    }
    // The initial state has to be set before activation. Starting hidden means a later IsShowing()
    // of true can only come from the widget under test.
    GUITransitionAnimator* Panel(const std::string& name) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        auto* panel = go->AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        panel->disallowDeactivate = true;
        go->SetActive(true);
        return panel;
    }
    // The position in the list is also the number in the name, so the tests can compare plain
    // indices.
    std::vector<GameObject*> Objects(const std::string& prefix, int n, GameObject* parent) {
        std::vector<GameObject*> list;
        for (int i = 0; i < n; ++i) list.push_back(GameObject::Create(prefix + std::to_string(i), &parent->transform()));
        return list;
    }
};

TEST_F(HudTest, TheScoreShowsWholeTensAndAStuntKeepsItsPlaceAgainstSmallerOnes) {
    auto* go = GameObject::Create("Score");
    go->SetActive(false);
    auto* score = go->AddComponent<GUIScore>();
    score->scoreText = Text("ScoreText", go);
    score->styleText = Text("Style", go);
    score->styleScoreText = Text("Points", go);
    go->SetActive(true);
    Frame();

    // Scores are cut down to a whole ten, not rounded: 12345.9 gives 12,340 where rounding would
    // give 12,350, and 9 gives 0.
    const std::pair<float, const char*> scores[] = {{12345.9f, "12,340"}, {9.f, "0"}, {0.f, "0"}, {1234567.f, "1,234,560"}};
    for (auto [value, shown] : scores) {
        score->SetScore(value, false);
        EXPECT_EQ(score->scoreText->Text(), shown) << value;
    }
    // The shadow copy shows what the text shows.
    EXPECT_EQ(score->scoreText->ShadowTextMesh()->text, "1,234,560");

    // The 200 points of "Slide" do not displace the 500 of "Backflip", but a new "Backflip" with
    // fewer points is taken, since it updates the stunt already shown.
    score->AddStyle(500.f, 1, "Backflip");
    score->AddStyle(200.f, 1, "Slide");
    EXPECT_EQ(score->styleText->Text(), "Backflip");
    score->AddStyle(200.f, 1, "Backflip");
    EXPECT_EQ(score->styleScoreText->Text(), "+200");

    // +150 at combo 3 flies off as +450 once its 3 s are over.
    score->ClearStyle();
    score->AddStyle(150.f, 3, "Trick");
    EXPECT_EQ(score->styleScoreText->Text(), "+150");
    // 2.9 s is just inside the 3 s and the next 0.2 s makes 3.1 s, just past it. The name then
    // clears while the points text stays with the multiplied value, 150 * 3 = 450.
    Run(2.9f);
    EXPECT_EQ(score->styleText->Text(), "Trick");
    Run(0.2f);
    EXPECT_EQ(score->styleText->Text(), "");
    EXPECT_EQ(score->styleScoreText->Text(), "+450");

    // While the commentator speaks stunt names are neither shown nor kept.
    score->AddStyle(100.f, 1, "Shown");
    // The flag takes effect on the shown text at the next frame, while AddStyle looks at it at
    // once.
    GUIScore::SetSupressStyleText(true);
    Frame();
    EXPECT_EQ(score->styleText->Text(), "");
    score->AddStyle(900.f, 1, "Hidden");
    EXPECT_EQ(score->styleText->Text(), "");
    GUIScore::SetSupressStyleText(false);
    // Had the 900 points of "Hidden" been kept, this stunt with its 100 would have lost against
    // them, so its appearing proves they were dropped.
    score->AddStyle(100.f, 1, "Again");
    EXPECT_EQ(score->styleText->Text(), "Again");
}

TEST_F(HudTest, TheThermometerFollowsTheComboAndHidesAfterABreak) {
    auto* levels = GameObject::Create("Levels")->AddComponent<LevelManager>();
    levels->levelDescriptors.resize(1);
    // The thermometer's choice of frame rests on the combo cap of 6 that this entry leads to; the
    // assertion after Reset() stops the test early if the cap is different.
    levels->scoreMultipliers = {{1, 6, {}, {}}};
    levels->Load(0);
    auto* stuntsObject = GameObject::Create("Stunts");
    auto* stunts = stuntsObject->AddComponent<StuntManager>();

    auto* go = GameObject::Create("Thermometer");
    go->SetActive(false);
    auto* thermometer = go->AddComponent<GUIComboThermometer>();
    GUITransitionAnimator* panel = Panel("ThermometerPanel");
    thermometer->transitionAnimator = panel;
    thermometer->pivot = GameObject::Create("Pivot", &go->transform());
    thermometer->comboText = Text("Combo", go);
    auto* frameParent = GameObject::Create("Frames", &go->transform());
    std::vector<GameObject*> fills = Objects("Fill", 11, go), frames = Objects("Frame", 11, frameParent),
                             breaks = Objects("Break", 11, go);
    // The four lists run in parallel, one entry per combo step. The highlights are renderers on
    // the frame objects themselves, not objects of their own.
    for (int i = 0; i < 11; ++i) {
        thermometer->fills.emplace_back(fills[size_t(i)]);
        thermometer->frames.emplace_back(frames[size_t(i)]);
        thermometer->breakEffects.emplace_back(breaks[size_t(i)]);
        thermometer->highlights.emplace_back(frames[size_t(i)]->AddComponent<engine::MeshRenderer>());
    }
    go->SetActive(true);
    Frame();
    stunts->Reset();
    ASSERT_EQ(stunts->MaxCombo(), 6);
    // Lists the indices of the objects switched on by their own flag, whatever their parents are.
    // Comparing the whole list also catches an extra object left on.
    auto active = [](const std::vector<GameObject*>& list) {
        std::vector<int> on;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) on.push_back(int(i));
        return on;
    };

    // A combo of 1 multiplies nothing, so the panel stays away until the combo reaches 2.
    thermometer->OnComboChanged(1);
    EXPECT_FALSE(panel->IsShowing());
    thermometer->OnComboChanged(2);
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_EQ(active(frames), std::vector<int>{4});  // the frame for a cap of 6
    // The index is the combo minus 2: a combo of 2 lights fill 0 and a combo of 5 lights fill 3.
    // Only the current step is lit, not the ones below it.
    EXPECT_EQ(active(fills), std::vector<int>{0});
    EXPECT_EQ(thermometer->comboText->Text(), "x2");
    thermometer->OnComboChanged(5);
    EXPECT_EQ(active(fills), std::vector<int>{3});

    // The break effect plays at the step where the combo stood, so the 3 of the last fill comes
    // back here while the fill itself goes out.
    thermometer->OnComboChanged(0);
    EXPECT_EQ(active(fills), std::vector<int>{});
    EXPECT_EQ(active(breaks), std::vector<int>{3});
    EXPECT_EQ(thermometer->comboText->Text(), "");
    // The panel lingers for 1.5 s after a break: 1.4 s is still inside that time and 1.6 s is past
    // it.
    Run(1.4f);
    EXPECT_TRUE(panel->IsShowing());
    Run(0.2f);
    EXPECT_FALSE(panel->IsShowing());

    // A combo that rises again within the 1.5 s keeps the panel.
    thermometer->OnComboChanged(3);
    thermometer->OnComboChanged(0);
    Run(1.f);
    thermometer->OnComboChanged(2);
    EXPECT_EQ(active(breaks), std::vector<int>{});
    // By now 2 s have passed since the break, more than the 1.5 s, so a hide still pending from it
    // would have closed the panel.
    Run(1.f);
    EXPECT_TRUE(panel->IsShowing());

    // It lets go of the combo event when it goes first.
    engine::World::Get().DestroyImmediate(go);
    // There is nothing to expect here: a handler left behind would be called on the destroyed
    // thermometer, so getting through the call is the check.
    stunts->OnComboChanged(4);
}

// Places an avalanche by hand and records what the warning announces. It waits at the title, where
// no run has started, so distances count from the start position.
class WarningTest : public HudTest {
protected:
    GUIAvalancheWarning* warning = nullptr;
    Avalanche* avalanche = nullptr;
    GameObject* glow = nullptr;
    // The alert flag of each OnWarning event, oldest first, so back() is the latest news and
    // size() shows whether anything was said.
    std::vector<bool> told;

    void SetUp() override {
        HudTest::SetUp();
        ASSERT_TRUE(RunUntil(State::Title));
        auto* go = GameObject::Create("Avalanche");
        avalanche = go->AddComponent<Avalanche>();
        // Disabled so that it stays where Behind() puts it instead of moving by itself.
        avalanche->SetEnabled(false);
        auto* w = GameObject::Create("Warning");
        w->SetActive(false);
        warning = w->AddComponent<GUIAvalancheWarning>();
        warning->gameManager = gm;
        warning->offScreenPos = Vector3(-0.2f, 0.4f, 10.f);
        warning->onScreenPos = Vector3(0.1f, 0.4f, 10.f);
        glow = GameObject::Create("Glow", &w->transform());
        glow->AddComponent<engine::MeshRenderer>();
        warning->alertGlow = glow;
        warning->alertPivot = GameObject::Create("Pivot", &w->transform());
        w->SetActive(true);
        // One test runs SetUp() a second time on the same fixture, so events from the first round
        // must go.
        told.clear();
        GUIAvalancheWarning::OnWarning.Add(this, [this](bool alert, Vector3, Vector3) { told.push_back(alert); });
    }
    void TearDown() override {
        // The event is static and its handler captures this fixture, so it must be removed before
        // the fixture goes, or a later warning would call into a dead object.
        GUIAvalancheWarning::OnWarning.Remove(this);
        HudTest::TearDown();
    }
    // The avalanche `d` behind the start, where the warning measures from before a run.
    void Behind(float d) { avalanche->transform().SetPosition(gm->StartPos() - Vector3(d, 0.f, 0.f)); }
};

TEST_F(WarningTest, TheFilteredDistanceBringsTheWarningInOnlyAfterTheInitialDelay) {
    Behind(50.f);
    // The avalanche is close enough from the start, so only the delay holds the warning back: 4.9
    // s is inside the 5 s and 5.2 s is past them. The events are already sent while it is hidden,
    // with no alert.
    Run(4.9f, 0.1f);
    EXPECT_FALSE(warning->Visible());  // no slide in during the first 5 s
    EXPECT_TRUE(told.back() == false);
    Run(0.3f, 0.1f);
    EXPECT_TRUE(warning->Visible());

    // From far away to close: the filter moves part of the way each frame.
    TearDown();
    SetUp();
    Behind(200.f);
    // 6 s is past the delay, so from here on the distance alone keeps the warning hidden.
    Run(6.f, 0.1f);
    EXPECT_FALSE(warning->Visible());
    Behind(50.f);
    // One step after the jump from 200 to 50 the filtered value is still above 75, so a sudden
    // change cannot bring the warning in by itself.
    Frame(0.1f);
    EXPECT_GT(warning->FilteredDistance(), 75.f);
    EXPECT_FALSE(warning->Visible());
    // Starts at 1 to count the step above. The limit of 100 turns a warning that never comes into
    // a failure, not an endless loop.
    int frames = 1;
    while (!warning->Visible() && frames < 100) {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_TRUE(warning->Visible());
}

// The four distances are steps of one story: 20 alerts, 60 shows without an alert, 90 keeps
// whatever was there and 150 hides. The order matters, since at 90 the warning is visible only
// because 60 left it so.
TEST_F(WarningTest, AlertPulsesWithinTheCloseDistanceAndTheBandInBetweenChangesNothing) {
    Behind(20.f);
    // Long enough for both the initial delay to pass and the filtered distance to settle.
    Run(8.f, 0.1f);
    EXPECT_TRUE(warning->Visible());
    EXPECT_TRUE(warning->Alert());
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(GUIAvalancheWarning::isScale);
    EXPECT_TRUE(told.back());
    // The pulse keeps moving the scale, so only its range of 3 to 4 can be checked, not a single
    // value.
    const float scale = warning->transform().localScale().x;
    EXPECT_GE(scale, 3.f);
    EXPECT_LE(scale, 4.f);

    // Out of the alert: the glow goes, the scale heads for the far end.
    Behind(60.f);
    Run(3.f, 0.1f);
    EXPECT_FALSE(warning->Alert());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(told.back());

    // Between the far and the cull distance a shown warning stays shown and says nothing.
    Behind(90.f);
    // The first 3 s let the filtered distance arrive in the band, which may still send events;
    // only the 2 s after that must be silent.
    Run(3.f, 0.1f);
    const size_t said = told.size();
    Run(2.f, 0.1f);
    EXPECT_TRUE(warning->Visible());
    EXPECT_EQ(told.size(), said);
    Behind(150.f);
    Run(3.f, 0.1f);
    EXPECT_FALSE(warning->Visible());
}

TEST_F(WarningTest, APauseFreezesEverything) {
    Behind(50.f);
    Run(3.f, 0.1f);
    // 3 s of the 5 s delay are used up. The 5 s run while paused would complete it if the warning
    // counted unscaled time. After the pause 3 s more make 6 s of game time, and the warning comes
    // in.
    engine::Time::SetTimeScale(0.f);
    const float filtered = warning->FilteredDistance();
    const size_t said = told.size();
    Run(5.f, 0.1f);
    EXPECT_EQ(warning->FilteredDistance(), filtered);
    EXPECT_EQ(told.size(), said);
    EXPECT_FALSE(warning->Visible());  // the cooldown did not run either
    engine::Time::SetTimeScale(1.f);
    Run(3.f, 0.1f);
    EXPECT_TRUE(warning->Visible());
}

TEST_F(HudTest, LivesShowIconsOrOneIconAndTheNumber) {
    gm->mode = SkiGameManager::Mode::FreeSki;
    auto* icon = GameObject::Create("LifeIcon");
    icon->SetActive(false);
    auto* go = GameObject::Create("Lives");
    go->SetActive(false);
    auto* lives = go->AddComponent<GUILives>();
    lives->gameManager = gm;
    lives->lifePrefab = icon;
    auto* count = GameObject::Create("Count", &go->transform())->AddComponent<engine::TextMesh>();
    lives->lifeCountText = count;
    go->SetActive(true);
    Frame();
    std::vector<GameObject*> icons;
    // The icons are copies with the same name as their prefab, so the prefab itself is left out by
    // its address.
    for (const auto& root : engine::World::Get().Roots())
        if (root->name() == "LifeIcon" && root.get() != icon) icons.push_back(root.get());
    ASSERT_EQ(icons.size(), 3u);
    auto shown = [&] {
        int n = 0;
        for (GameObject* i : icons) n += i->activeSelf();
        return n;
    };
    // Five lives do not fit the three icons, so one icon stands beside the number; two lives fit,
    // so they are shown as icons and the number goes.
    gm->lives = 5;
    Frame();
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(count->gameObject().activeSelf());
    EXPECT_EQ(count->text, "5");
    gm->lives = 2;
    Frame();
    EXPECT_EQ(shown(), 2);
    EXPECT_FALSE(count->gameObject().activeSelf());
}

TEST_F(HudTest, TheCommentatorQueuesItsMessagesAndSilencesStuntNamesMeanwhile) {
    auto* go = GameObject::Create("Commentator");
    go->SetActive(false);
    auto* commentator = go->AddComponent<GUICommentator>();
    commentator->transitionAnimator = Panel("CommentatorPanel");
    auto* window = GameObject::Create("Window", &go->transform());
    commentator->messageWindow = window;
    commentator->messageText = Text("Text", window);
    go->SetActive(true);
    Frame();

    // The timings fit messages of about 3 s. The second is queued at 1 s, takes over by 3.1 s and
    // is over by 6.2 s.
    commentator->ShowMessage({"COMMENT_HELLO", GUICommentator::Expression::Face_Talk_wide});
    EXPECT_TRUE(GUIScore::SupressStyleText());
    // No language is loaded: the key shows in brackets.
    EXPECT_EQ(commentator->messageText->Text(), "[COMMENT_HELLO]");
    Run(1.f);
    commentator->ShowMessage({"COMMENT_AGAIN", GUICommentator::Expression::None});
    // The message being spoken is not counted, only the one waiting behind it.
    EXPECT_EQ(commentator->QueuedCount(), 1u);
    Run(2.1f);
    EXPECT_EQ(commentator->messageText->Text(), "[COMMENT_AGAIN]");
    // The panel stays up between two messages; it closes, and stunt names return, only once the
    // queue has run dry.
    EXPECT_TRUE(commentator->transitionAnimator->IsShowing());
    Run(3.1f);
    EXPECT_FALSE(commentator->Speaking());
    EXPECT_FALSE(commentator->transitionAnimator->IsShowing());
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(GUIScore::SupressStyleText());
}

TEST_F(HudTest, DropShadowTextsKeepWhatWasSetBeforeTheyStarted) {
    auto* sceneText = Text("Scene", nullptr, "from the scene");
    Frame();
    EXPECT_EQ(sceneText->Text(), "from the scene");

    auto* go = GameObject::Create("Early");
    go->SetActive(false);
    auto* mesh = go->AddComponent<engine::TextMesh>();
    mesh->text = "from the scene";
    mesh->characterSize = 0.1f;
    go->AddComponent<engine::MeshRenderer>();
    auto* early = go->AddComponent<GUIDropShadowText>();
    // Both calls come before the object was ever active. They must survive its start, which would
    // otherwise take the text found in the mesh.
    early->SetText("set early");
    early->SetTextScale(1.5f);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(mesh->text, "set early");
    EXPECT_NEAR(mesh->characterSize, 0.15f, 1e-6f);
    EXPECT_NEAR(early->ShadowTextMesh()->characterSize, 0.15f, 1e-6f);
    // The scale applies to the original size, not to the last result: 0.1 * 2 = 0.2, where
    // building on the earlier 0.15 would give 0.3.
    early->SetTextScale(2.f);
    EXPECT_NEAR(early->ShadowTextMesh()->characterSize, 0.2f, 1e-6f);
    EXPECT_EQ(early->ShadowTextMesh()->gameObject().name(), "Shadow");
}

// The shadow is one copy of the text in the shadow's material, whether its text started with its
// object active or was set up by a widget while still inactive.
TEST_F(HudTest, ADropShadowIsDrawnOnceInTheShadowsMaterial) {
    auto shadowMaterial = engine::Material::Create("shadow");
    for (const bool startsActive : {true, false}) {
        auto* go = GameObject::Create(startsActive ? "Active" : "Inactive");
        go->SetActive(false);
        go->AddComponent<engine::TextMesh>()->text = "12";
        go->AddComponent<engine::MeshRenderer>();
        auto* text = go->AddComponent<GUIDropShadowText>();
        text->material.Set(shadowMaterial);
        if (startsActive) {
            go->SetActive(true);
            Frame();
        } else {
            // Sets the text up by hand before activation, so the start that follows must find the
            // shadow already made and not add another.
            text->init();
            go->SetActive(true);
            Frame();
        }
        ASSERT_NE(text->ShadowTextMesh(), nullptr) << go->name();
        std::vector<engine::MeshRenderer*> renderers;
        text->ShadowTextMesh()->gameObject().GetComponents(renderers);
        // A second renderer on the shadow object would draw the shadow twice, so the count matters
        // as much as the material.
        ASSERT_EQ(renderers.size(), 1u) << go->name();
        EXPECT_EQ(renderers[0]->sharedMaterial(), shadowMaterial) << go->name();
    }
}

// ChannelKey works from its arguments alone, so this test needs no fixture. Channel and publish
// string act together: "CT" removes the suffix of TEXTC on channel 25 but not on channel 7. TEXTJ
// and GUI_START come back unchanged on a channel that does extend other keys.
TEST(LocalisedDropShadowText, AboutKeysFollowTheChannel) {
    struct Case {
        const char* key;
        int channel;
        const char* publish;
        const char* expected;
    };
    const Case cases[] = {
        {"GUI_ABOUT_TEXTA", 25, "", "GUI_ABOUT_TEXTA_BAIDUIDO"},
        {"GUI_ABOUT_TEXTC", 25, "", "GUI_ABOUT_TEXTC_KARVEX"},
        {"GUI_ABOUT_TEXTI", 25, "", "GUI_ABOUT_TEXTI_BAIDUIDO"},
        {"GUI_ABOUT_TEXTC", 25, "CT", "GUI_ABOUT_TEXTC"},
        {"GUI_ABOUT_TEXTC", 7, "CT", "GUI_ABOUT_TEXTC_KARVEX"},
        {"GUI_ABOUT_TEXTB", 1, "", "GUI_ABOUT_TEXTB_155IDO"},
        {"GUI_ABOUT_TEXTB", 2, "", "GUI_ABOUT_TEXTB_UCIDO"},
        {"GUI_ABOUT_TEXTB", 3, "", "GUI_ABOUT_TEXTB_BAIDUIDO"},
        {"GUI_ABOUT_TEXTB", 5, "", "GUI_ABOUT_TEXTB_CU"},
        {"GUI_ABOUT_TEXTB", 0, "", "GUI_ABOUT_TEXTB"},
        {"GUI_ABOUT_TEXTJ", 25, "", "GUI_ABOUT_TEXTJ"},
        {"GUI_START", 25, "", "GUI_START"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUILocalisedDropShadowText::ChannelKey(c.key, c.channel, c.publish), c.expected) << c.key << " " << c.channel;
}

}  // namespace
