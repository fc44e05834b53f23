// The prompt toast of the video offers: loaded once through the game manager, replaced by a second
// request, closed after three seconds of game time or by its button.
#include "core/SkiGameManagerFixture.h"

#include "publisher/GUIPromptBoxPush.h"

using namespace gmtest;

namespace {

using PromptToastTest = GameManagerTest;

TEST_F(PromptToastTest, OneToastPanelTellsWhyNoRewardCame) {
    MakeManager();
    gm->SetPopupEnabled(true);
    GUIPromptBoxPush::ShowVideoToast(GUIPromptBoxPush::kBadNews, GUIPromptBoxPush::kNoVideo, GUIPromptBoxPush::kTryLater);
    EXPECT_FALSE(gm->PopupEnabled());  // the toast is heard over a popup's backdrop
    engine::GameObject* panel = gm->GUIPromptBoxPushPanel.Get();
    ASSERT_NE(panel, nullptr);
    auto* toast = panel->GetComponentInChildren<GUIPromptBoxPush>(true);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->promptInfo->text, "暂无可播放视频");
    EXPECT_TRUE(toast->guiLoginAnimator->IsShowing());

    // A second request reuses the panel and replaces the texts.
    GUIPromptBoxPush::ShowVideoToast(GUIPromptBoxPush::kBadNews, GUIPromptBoxPush::kNoReward, GUIPromptBoxPush::kWatchToTheEnd);
    EXPECT_EQ(gm->GUIPromptBoxPushPanel.Get(), panel);
    EXPECT_EQ(toast->promptInfo2->text, "请看完视频后领取");

    // It stands while the game is stopped, and goes after three seconds of game time.
    engine::Time::SetTimeScale(0.f);
    Run(4.f);
    EXPECT_TRUE(toast->guiLoginAnimator->IsShowing());
    engine::Time::SetTimeScale(1.f);
    Run(2.f);
    EXPECT_TRUE(toast->guiLoginAnimator->IsShowing());
    Run(1.2f);
    EXPECT_FALSE(toast->guiLoginAnimator->IsShowing());
    EXPECT_FALSE(GUIPromptBoxPush::m_isShowing);

    // Its button closes it at once.
    GUIPromptBoxPush::ShowVideoToast(GUIPromptBoxPush::kBadNews, GUIPromptBoxPush::kNoVideo, GUIPromptBoxPush::kTryLater);
    toast->getButton->OnClick();
    EXPECT_FALSE(toast->guiLoginAnimator->IsShowing());
}

}  // namespace
