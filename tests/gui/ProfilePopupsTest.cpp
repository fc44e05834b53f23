// The profile sync and backup popups, the sync icon and the cloud status of an edition whose cloud
// is off: the popups' timing over the title, the backup reminder, the failed sign-in, the icons that
// stay hidden.
#include "core/SkiGameManagerFixture.h"
#include "gui/GUIProfilePopups.h"
#include "persistence/GameState.h"
#include "scoring/SocialManager.h"

#include "engine/tween/Tween.h"

using namespace gmtest;

namespace {

// Builds popups and icons by hand beside a real game manager, then steps time with Frame and Run
// and checks what shows at each stage. MakeTitleManager has to run before a popup is made, because
// it fills gm, which the popup is given while its object is still inactive. Activating that object
// starts the popup, and the times passed to successive Run calls add up from there. The calendar
// date is pinned apart from that running time, so a reminder can be compared with an exact date.
class ProfilePopupsTest : public GameManagerTest {
protected:
    GUITransitionAnimator* title = nullptr;

    void SetUp() override {
        GameManagerTest::SetUp();
        // The date stays put while Run advances the frames, so a reminder set 6.5 s into a test
        // still lands exactly a week after 9:30 on 1 December.
        platform::DateTime::SetNowForTesting(platform::DateTime(2026, 12, 1, 9, 30));
    }
    void TearDown() override {
        // The pinned date belongs to the whole process rather than to the fixture, so without this
        // later tests would go on reading it.
        platform::DateTime::SetNowForTesting(std::nullopt);
        GameManagerTest::TearDown();
    }
    void MakeTitleManager() {
        auto* titleObject = engine::GameObject::Create("Title");
        title = titleObject->AddComponent<GUITransitionAnimator>();
        MakeManager([&](SkiGameManager& m) { m.titleAnimator = title; });
    }
    static GUITransitionAnimator* Panel(const char* name) {
        auto* go = engine::GameObject::Create(name);
        auto* panel = go->AddComponent<GUITransitionAnimator>();
        // Starting hidden makes a later IsShowing() proof that the popup opened the panel. The
        // panel has an object of its own, so hiding it does not switch off the popup whose wait is
        // running.
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        return panel;
    }
    template <class Popup>
    Popup* MakePopup(GUIButton** okay) {
        auto* go = engine::GameObject::Create("Popup");
        // The object stays inactive until its panel, manager and button are assigned, so the popup
        // never becomes active with those fields empty. A field not set here has to be set by
        // building the popup by hand, since it is already active when this returns.
        go->SetActive(false);
        auto* popup = go->AddComponent<Popup>();
        popup->transitionAnimator = Panel("PopupPanel");
        popup->gameManager = gm;
        *okay = engine::GameObject::Create("Okay")->AddComponent<GUIButton>();
        popup->okayButton = *okay;
        go->SetActive(true);
        return popup;
    }
};

TEST_F(ProfilePopupsTest, TheSyncPopupSlidesInOverTheInitialisingTitleAndClosesOnItsConfirmButton) {
    MakeTitleManager();
    // The timings below are those of a popup that opens while the manager is still starting, so
    // the test stops here if that is already over.
    ASSERT_TRUE(gm->Initialising());
    GUIButton* okay = nullptr;
    auto* popup = MakePopup<GUIProfileSyncPopup>(&okay);
    Frame();
    EXPECT_FALSE(okay->gameObject().activeSelf());
    // 2.9 s falls just short of the opening and the next 0.2 s passes it, which brackets it at
    // about 3 s. The same pairing below brackets the confirm button: still off at about 5.9 s, on
    // by about 6.2 s.
    Run(2.9f);
    EXPECT_FALSE(popup->transitionAnimator->IsShowing());
    Run(0.2f);
    EXPECT_TRUE(popup->transitionAnimator->IsShowing());
    EXPECT_FALSE(title->IsShowing());
    Run(2.8f);
    EXPECT_FALSE(okay->gameObject().activeSelf());
    Run(0.3f);
    ASSERT_TRUE(okay->gameObject().activeSelf());
    Run(0.5f);
    EXPECT_NE(okay->transform().localScale().x, 1.f);  // the confirm button pulses while it waits

    okay->Click({});
    Frame();
    EXPECT_FALSE(okay->gameObject().activeSelf());
    EXPECT_FALSE(popup->transitionAnimator->IsShowing());
    // The title waits for the popup to leave: it is still away 0.4 s after the click and back by
    // 0.6 s.
    Run(0.4f);
    EXPECT_FALSE(title->IsShowing());
    Run(0.2f);
    EXPECT_TRUE(title->IsShowing());
}

TEST_F(ProfilePopupsTest, ConfirmingTheBackupPopupSetsAReminderAWeekOnAndCountsTheShow) {
    MakeTitleManager();
    ASSERT_TRUE(GameState::IsInstantiated());
    GUIButton* okay = nullptr;
    auto* popup = MakePopup<GUIProfileBackupPopup>(&okay);
    // The popup is made directly, so it opens below even though ShouldShow() says no.
    EXPECT_FALSE(GUIProfileBackupPopup::ShouldShow());
    Run(6.5f);
    ASSERT_TRUE(okay->gameObject().activeSelf());
    okay->Click({});
    EXPECT_EQ(GUIProfileBackupPopup::s_remindDate,
              platform::DateTime(2026, 12, 8, 9, 30));
    // The date is stored as text, so the saved value is compared in its short form and not as a
    // DateTime.
    EXPECT_EQ(GameState::GetString("next_backup_prompt_date"), GUIProfileBackupPopup::s_remindDate.ToShortString());
    EXPECT_EQ(GameState::GetInt("backup_prompt_count"), 1);
    Run(1.f);
    EXPECT_FALSE(popup->transitionAnimator->IsShowing());
}

TEST_F(ProfilePopupsTest, AFailedSignInShakesTheSocialButtonAndLeavesThePopupOpen) {
    MakeTitleManager();
    auto* socialObject = engine::GameObject::Create("Social");
    socialObject->AddComponent<SocialManager>();
    GUIButton* okay = nullptr;
    // MakePopup would activate the object before socialButton could be assigned, so the same steps
    // are written out here with that button added.
    auto* go = engine::GameObject::Create("Popup");
    go->SetActive(false);
    auto* popup = go->AddComponent<GUIProfileBackupPopup>();
    popup->transitionAnimator = Panel("PopupPanel");
    popup->gameManager = gm;
    okay = engine::GameObject::Create("Okay")->AddComponent<GUIButton>();
    popup->okayButton = okay;
    auto* social = engine::GameObject::Create("SocialButton")->AddComponent<GUIButton>();
    popup->socialButton = social;
    go->SetActive(true);
    Run(6.5f);
    ASSERT_TRUE(popup->transitionAnimator->IsShowing());

    social->Click({});
    Frame();
    // A tween running on the button's object is the sign of the shake; its exact movement is not
    // checked.
    EXPECT_GT(engine::Tween::Count(social->gameObject()), 0);
    // Only a confirmed popup counts as a show in these tests, so a failed sign-in leaves the count
    // at 0.
    EXPECT_EQ(GameState::GetInt("backup_prompt_count"), 0);
    Run(1.f);
    EXPECT_TRUE(popup->transitionAnimator->IsShowing());
    EXPECT_TRUE(okay->gameObject().activeSelf());
}

TEST_F(ProfilePopupsTest, TheSyncIconAndTheCloudStatusStayHidden) {
    MakeTitleManager();
    auto* indicator = engine::GameObject::Create("SyncIndicator")->AddComponent<GUISyncIndicator>();
    indicator->icon = Panel("SyncIcon");
    indicator->gameManager = gm;
    // Nothing raises these in this edition; without the tutorials the icon has nowhere to show.
    indicator->OnGameStateLoadRequested();
    Run(1.f);
    EXPECT_FALSE(indicator->icon->IsShowing());

    auto* go = engine::GameObject::Create("CloudStatus");
    go->SetActive(false);
    auto* status = go->AddComponent<GUICloudStatus>();
    // These objects are created active, so finding the icon and the text off afterwards shows that
    // enabling the component put them away.
    status->cloudIcon = engine::GameObject::Create("CloudIcon");
    status->cloudText = engine::GameObject::Create("CloudText");
    status->errorIcon = engine::GameObject::Create("ErrorIcon");
    go->SetActive(true);
    EXPECT_FALSE(status->cloudIcon->activeSelf());
    EXPECT_FALSE(status->cloudText->activeSelf());
    EXPECT_EQ(status->CurrentState(), GUICloudStatus::State::None);
    // The None state has no icon, so a caller of GetStateIcon has to expect null.
    EXPECT_EQ(status->GetStateIcon(GUICloudStatus::State::None), nullptr);
    EXPECT_EQ(status->GetStateIcon(GUICloudStatus::State::Error), status->errorIcon.Get());
}

}  // namespace
