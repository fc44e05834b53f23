// The settings switches: a tap changes the setting at once, the look follows it, and the choice is
// on the device when the game starts again; the settings button opens the panel, which the back key
// closes.
#include "core/SkiGameManagerFixture.h"
#include "core/SoundManager.h"
#include "gui/GUISettings.h"
#include "gui/GUISpreadRow.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"

#include <functional>
#include <vector>

using namespace gmtest;

namespace {

// Taps real switches and checks three things that must agree: the setting as the game reads it,
// the look of the switch and the value kept in PlayerPrefs. A new launch is imitated by rereading
// the preferences and replacing the SoundManager, while the switch itself lives on. SetUp makes
// the sound manager and the GUI camera before the game manager, and gives it a settings panel
// template whose close button answers the back key. The last test needs none of that panel: it
// lays out a row of switches for several screen sizes.
class SettingsTest : public GameManagerTest {
protected:
    engine::GameObject* settingsTemplate = nullptr;

    void SetUp() override {
        GameManagerTest::SetUp();
        MakeSound();
        auto* camObject = engine::GameObject::Create("GUICamera");
        camObject->SetActive(false);
        auto* gui = camObject->AddComponent<engine::Camera>();
        gui->orthographicSize = 7.5f;
        camObject->transform().SetPosition(engine::Vector3(0.f, 0.f, -10.f));
        camObject->SetActive(true);
        settingsTemplate = engine::GameObject::Create("SettingsPanel", &templates->transform());
        // The panel made from this template starts hidden, so it shows only when the settings
        // button asks for it.
        settingsTemplate->AddComponent<GUITransitionAnimator>()->initialState = GUITransitionAnimator::InitialState::Hidden;
        auto* close = engine::GameObject::Create("Close", &settingsTemplate->transform())->AddComponent<GUISettingsCloseButton>();
        close->clickOnBackPress = true;
        MakeManager([&](SkiGameManager& m) {
            m.guiCamera = gui;
            m.guiSettingsPrefab = settingsTemplate;
            // The close button needs the manager in order to close the panel, and the manager
            // exists only from this callback on, so the link is made here, on the template.
            close->gameManager = &m;
        });
    }
    void TearDown() override {
        // Key state is shared by the process, so a key left down by a failed test would otherwise
        // reach the next one.
        engine::Input::Reset();
        GameManagerTest::TearDown();
    }
    // Kept apart from SetUp so that a test can make a second sound manager in the middle of its
    // run, as a new launch would.
    static void MakeSound() { engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>(); }

public:
    // A switch with its two looks, touchable after the next frame.
    template <class T>
    T* MakeSwitch(engine::GameObject*& on, engine::GameObject*& off) {
        // Both looks are assigned before the switch is activated, so it can show the right one
        // from the start. They are handed back through the reference parameters for the test to
        // inspect.
        auto* go = engine::GameObject::Create("Switch");
        go->SetActive(false);
        T* button = go->AddComponent<T>();
        on = engine::GameObject::Create("On", &go->transform());
        off = engine::GameObject::Create("Off", &go->transform());
        button->activeSprite = on;
        button->inactiveSprite = off;
        go->SetActive(true);
        Frame();
        return button;
    }
};

TEST_F(SettingsTest, ASwitchActsAtOnceAndItsChoiceHoldsAtTheNextLaunch) {
    struct Case {
        const char* name;
        // The function gets the fixture as a plain SettingsTest reference. C++ does not let a
        // derived test class reach protected members through a reference to its base, which is why
        // MakeSwitch is public.
        std::function<GUIToggleButton*(SettingsTest&, engine::GameObject*&, engine::GameObject*&)> make;
        std::function<bool()> setting;  // as the game reads it
        const char* key;
        // The keys record the negative, so 1 means off and a missing key, read as 0, means on.
        // That is why a fresh device starts with these settings on.
        int storedWhenOff;
    };
    const Case cases[] = {
        {"music", [](SettingsTest& t, auto& on, auto& off) { return t.MakeSwitch<GUIMusicButton>(on, off); },
         [] { return SoundManager::Instance()->MusicEnabled(); }, "MusicDisabled", 1},
        {"effects", [](SettingsTest& t, auto& on, auto& off) { return t.MakeSwitch<GUISFXButton>(on, off); },
         [] { return SoundManager::Instance()->SFXEnabled(); }, "SFXDisabled", 1},
        {"challenges at the start",
         [](SettingsTest& t, auto& on, auto& off) { return t.MakeSwitch<GUIAutoShowChallengesButton>(on, off); },
         [] { return platform::PlayerPrefs::GetInt("hide_start_challenges", 0) == 0; }, "hide_start_challenges", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject *on = nullptr, *off = nullptr;
        GUIToggleButton* button = c.make(*this, on, off);
        EXPECT_TRUE(c.setting());
        EXPECT_TRUE(on->activeSelf());
        button->Click(engine::Vector3(0.f));
        EXPECT_FALSE(c.setting());
        EXPECT_FALSE(on->activeSelf());
        EXPECT_TRUE(off->activeSelf());
        // The next launch reads the device's file afresh.
        platform::PlayerPrefs::ResetForTesting();
        // The fallback is 0, so the expected 1 can only come from what the tap stored.
        EXPECT_EQ(platform::PlayerPrefs::GetInt(c.key, 0), c.storedWhenOff);
        // The old sound manager still holds the choice in memory. It has to go, with a frame for
        // its removal, before a new one is made; otherwise the next check could pass without the
        // stored value being read.
        engine::Destroy(&SoundManager::Instance()->gameObject());
        Frame();
        MakeSound();
        EXPECT_FALSE(c.setting());
        // Beyond checking the way back, this leaves the setting on, so the next case does not
        // start with the sound switched off.
        button->Click(engine::Vector3(0.f));
        EXPECT_TRUE(c.setting());
        EXPECT_TRUE(on->activeSelf());
    }
}

TEST_F(SettingsTest, TheMusicStopsAsItIsSwitchedOffAndComesBackAsItIsSwitchedOn) {
    engine::GameObject *on = nullptr, *off = nullptr;
    auto* music = MakeSwitch<GUIMusicButton>(on, off);
    SoundManager& sound = *SoundManager::Instance();
    // 44100 * 4 samples on one channel at 44100 Hz make 4 s of silence. The test plays for about
    // 1.5 s, so the clip cannot run out and be mistaken for music that was switched off.
    auto clip = engine::AudioClip::Create("tune", std::vector<int16_t>(44100 * 4, 0), 1, 44100);
    sound.PlayMusic(clip);
    Run(0.5f);
    ASSERT_NE(sound.GetCurrentMusicLayer(), nullptr);
    EXPECT_TRUE(sound.GetCurrentMusicLayer()->IsFadingInOrPlaying());
    music->Click(engine::Vector3(0.f));
    Run(0.5f);
    // The half second before this gives the fade-out time to end. The layer itself is still there,
    // only no longer playing.
    EXPECT_FALSE(sound.GetCurrentMusicLayer()->IsFadingInOrPlaying());
    music->Click(engine::Vector3(0.f));
    Run(0.5f);
    EXPECT_TRUE(sound.GetCurrentMusicLayer()->IsFadingInOrPlaying());
    // Switching the music back on resumes the same clip without another PlayMusic call.
    EXPECT_EQ(sound.GetCurrentMusicLayer()->GetClip(), clip);
}

TEST_F(SettingsTest, TheSettingsButtonOpensThePanelAndTheBackKeyClosesIt) {
    // The manager has to be past its start and on the title before the settings button is tried.
    ASSERT_TRUE(RunUntil(State::Title));
    engine::GameObject *on = nullptr, *off = nullptr;
    auto* button = MakeSwitch<GUISettingsButton>(on, off);
    button->gameManager = gm;
    button->Click(engine::Vector3(0.f));
    Run(0.1f);
    EXPECT_TRUE(gm->ShowSettingsGUI());
    // For this switch the active look means that the panel is open, so it must also change when
    // the back key closes the panel, with no tap on the switch.
    EXPECT_TRUE(on->activeSelf());
    // Pressed twice while the panel slides away: it stays closed.
    for (int press = 0; press < 2; ++press) {
        // The press and the release each get a frame of their own, so the second round of the loop
        // counts as a new press and not as a key still held.
        engine::Input::KeyDown(engine::KeyCode::Escape);
        Frame();
        engine::Input::KeyUp(engine::KeyCode::Escape);
        Frame();
    }
    EXPECT_FALSE(gm->ShowSettingsGUI());
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
}

// The HD switch is absent on a screen whose shorter side is 800 pixels or less; the row of switches
// then spreads what shows over its width instead of keeping the switch's slot empty.
TEST_F(SettingsTest, TheSwitchesSpreadOverTheirRowWithNoSlotLeftWhereTheHDSwitchIsAbsent) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<const char*> hidden;  // put away before the row shows, besides what hides itself
        std::vector<float> xs;            // of the switches that show, left to right
    };
    // The expected places divide the row's width of 10.8 evenly. Four switches leave three gaps of
    // 3.6, three leave two gaps of 5.4, and one alone goes to the middle, (-5.4 + 5.4) / 2 = 0.
    const Case cases[] = {
        {"a large screen keeps every slot", 1920, 1080, {}, {-5.4f, -1.8f, 1.8f, 5.4f}},
        {"a 1280x720 screen has no HD switch", 1280, 720, {}, {-5.4f, 0.f, 5.4f}},
        {"a narrow screen has none either", 480, 700, {}, {-5.4f, 0.f, 5.4f}},
        {"a single switch stands in the middle", 1280, 720, {"Music", "Effects"}, {0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen size has to be in place before the row is activated, since the HD switch goes
        // by it. The shorter sides are 1080, 720 and 480, and only the first is over 800.
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(c.width, c.height));
        auto* row = engine::GameObject::Create("Switches");
        row->SetActive(false);
        auto* spread = row->AddComponent<GUISpreadRow>();
        spread->left = -5.4f;
        spread->right = 5.4f;
        std::vector<engine::GameObject*> switches;
        for (const char* name : {"Music", "Effects", "HD", "Challenges"}) {
            auto* s = engine::GameObject::Create(name, &row->transform());
            // Where they were laid out for four, a little lower than the row's middle.
            s->transform().SetLocalPosition(engine::Vector3(-5.4f + 3.6f * float(switches.size()), -3.2f, -0.05f));
            // Only this one gets its real component, because it alone decides for itself whether
            // to show. The others are plain objects that the case switches off.
            if (std::string(name) == "HD") s->AddComponent<GUIHDGraphicsButton>();
            for (const char* hidden : c.hidden)
                if (std::string(name) == hidden) s->SetActive(false);
            // Hidden switches are listed too, so the row itself has to skip them when it shares
            // out its width.
            spread->items.emplace_back(s);
            switches.push_back(s);
        }
        row->SetActive(true);
        Frame();
        std::vector<float> xs;
        for (const engine::GameObject* s : switches) {
            // Creation order is also left to right, so leaving out the hidden ones gives the
            // places in the order of the expected list.
            if (!s->activeSelf()) continue;
            xs.push_back(s->transform().localPosition().x);
            // Spreading moves the switches sideways only; the height they were laid out at must
            // survive.
            EXPECT_FLOAT_EQ(s->transform().localPosition().y, -3.2f) << s->name();
        }
        // Stops the test when the number of shown switches is wrong, as the loop below indexes
        // both lists together.
        ASSERT_EQ(xs.size(), c.xs.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-4f) << i;
        // The row and its children are cleared away before the next case builds another under the
        // same names.
        engine::Destroy(row);
        Frame();
    }
    // Removes the last case's device, so its screen size does not carry over into later tests.
    engine::Graphics::Get().SetDevice(nullptr);
}

}  // namespace
