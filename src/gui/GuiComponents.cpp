/*
 * Ties the type names that scene data uses for the GUI's components to the C++ classes behind
 * them. The one function is a flat run of registrations with no conditions and no shared local
 * state, so the same set is registered on each call and the rest is left to the engine's registry.
 * Creating one of these components by name relies on that call having been made first. A class has
 * to be declared here before it can be a template argument, so the include list grows together
 * with the registrations.
 */
#include "gui/GuiComponents.h"

#include "gui/GUIAbout.h"
#include "gui/GUIAchievementList.h"
#include "gui/GUIAchievements.h"
#include "gui/GUIAchievementsButton.h"
#include "gui/GUIUpsellWindow.h"
#include "gui/GUIAvalancheWarning.h"
#include "gui/GUIButton.h"
#include "gui/GUICoinCount.h"
#include "gui/GUIComboThermometer.h"
#include "gui/GUICommentator.h"
#include "gui/GUIContinueButton.h"
#include "gui/GUICreditsButton.h"
#include "gui/DebugTipsOkButton.h"
#include "gui/GUIDownloadDeveloperGift.h"
#include "gui/GUIEmailDeveloperButton.h"
#include "gui/GUIProfilePopups.h"
#include "gui/GUICutscene.h"
#include "gui/GUIDistance.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUIHighScore.h"
#include "gui/GUIHomeButton.h"
#include "gui/GUILeaderboard.h"
#include "gui/GUILeaderboardButton.h"
#include "gui/GUIStatSummary.h"
#include "gui/GUILives.h"
#include "gui/GUILocalisedTextMesh.h"
#include "gui/GUIOtherGames.h"
#include "gui/GUIPauseButton.h"
#include "gui/GUIRolloutButton.h"
#include "gui/GUISettings.h"
#include "gui/GUITitle.h"
#include "gui/GUIRestartButton.h"
#include "gui/GUIScore.h"
#include "gui/GUIScreenLayout.h"
#include "gui/GUISmallWidgets.h"
#include "gui/GUISpreadRow.h"
#include "gui/GUIStartButton.h"
#include "gui/GUITitleSign.h"
#include "gui/GUITransitionAnimator.h"
#include "gui/GUITutorialPageButton.h"
#include "gui/GUITutorials.h"
#include "gui/GUITutorialsButton.h"
#include "gui/UpdateButtonPulsing.h"
#include "gui/GUIRatingPopup.h"
#include "gui/TweenOnEnable.h"
#include "gui/GUIUpdateNews.h"
#include "gui/TestButton.h"

#include "engine/Registry.h"

// Every entry gives the type twice: as the template argument, which the compiler checks, and as a
// string, which it does not. A misspelt string still builds and registers the class under the
// wrong name, so the two are kept identical. Renaming a class therefore concerns the scene data as
// well, since that carries the string.
void RegisterGuiComponents() {
    // TweenColorTo stands alone, while the seven entries after it share the base
    // TweenOnEnableVector. That base has no entry, because its pure virtual Begin means that no
    // object of it can be created.
    engine::RegisterComponent<TweenColorTo>("TweenColorTo");
    engine::RegisterComponent<TweenPunchPosition>("TweenPunchPosition");
    engine::RegisterComponent<TweenPunchScale>("TweenPunchScale");
    // The two scale tweens are constructed with a vector of 0, where the punches and shakes start
    // from 0.25. Left at that, TweenScaleFrom grows its object from nothing and TweenScaleTo
    // shrinks it to nothing.
    engine::RegisterComponent<TweenScaleFrom>("TweenScaleFrom");
    engine::RegisterComponent<TweenScaleTo>("TweenScaleTo");
    engine::RegisterComponent<TweenShakePosition>("TweenShakePosition");
    engine::RegisterComponent<TweenShakeRotation>("TweenShakeRotation");
    engine::RegisterComponent<TweenShakeScale>("TweenShakeScale");
    engine::RegisterComponent<GUIRatingPopup>("GUIRatingPopup");
    // The concrete news popups are listed, not their bases: GUIUpdateNews leaves Steps pure
    // virtual and GUIUpdateNewsYeti leaves AddOwnSteps, so neither can be instantiated.
    engine::RegisterComponent<GUIUpdateNews1>("GUIUpdateNews1");
    engine::RegisterComponent<GUIUpdateNews2>("GUIUpdateNews2");
    engine::RegisterComponent<GUIUpdateNews3>("GUIUpdateNews3");
    // Despite the number this is no kind of GUIUpdateNews3: it derives from GUIUpdateNewsYeti and
    // ends with a gift, so a change to GUIUpdateNews3 does not reach it.
    engine::RegisterComponent<GUIUpdateNews3_1>("GUIUpdateNews3_1");
    engine::RegisterComponent<GUIUpdateNews4>("GUIUpdateNews4");
    engine::RegisterComponent<GUIAchievementEntry>("GUIAchievementEntry");
    engine::RegisterComponent<GUIAchievementList>("GUIAchievementList");
    engine::RegisterComponent<GUIAchievementComplete>("GUIAchievementComplete");
    engine::RegisterComponent<GUIAchievements>("GUIAchievements");
    // The window has no logic, yet it needs an entry: its Fields exposes the transitionAnimator
    // reference, which is all that the class holds.
    engine::RegisterComponent<GUIUpsellWindow>("GUIUpsellWindow");
    engine::RegisterComponent<GUIAchievementsButton>("GUIAchievementsButton");
    engine::RegisterComponent<GUIReward>("GUIReward");
    engine::RegisterComponent<GUIRewardWindow>("GUIRewardWindow");
    engine::RegisterComponent<GUILevelUp>("GUILevelUp");
    engine::RegisterComponent<GUIAboutButton>("GUIAboutButton");
    engine::RegisterComponent<GUIAboutPanel>("GUIAboutPanel");
    // The plain button is of use without a subclass: GUIBooster holds one by reference and adds
    // its own handler to OnClick. Subclasses such as TestButton still need entries of their own,
    // as each string stands for one exact class.
    engine::RegisterComponent<GUIButton>("GUIButton");
    engine::RegisterComponent<GUICreditsButton>("GUICreditsButton");
    engine::RegisterComponent<DebugTipsOkButton>("DebugTipsOkButton");
    engine::RegisterComponent<GUIDownloadDeveloperGift>("GUIDownloadDeveloperGift");
    engine::RegisterComponent<GUIEmailDeveloperButton>("GUIEmailDeveloperButton");
    engine::RegisterComponent<GUIProfileSyncPopup>("GUIProfileSyncPopup");
    engine::RegisterComponent<GUIProfileBackupPopup>("GUIProfileBackupPopup");
    engine::RegisterComponent<GUISyncIndicator>("GUISyncIndicator");
    engine::RegisterComponent<GUICloudStatus>("GUICloudStatus");
    engine::RegisterComponent<GUICutscene>("GUICutscene");
    engine::RegisterComponent<GUIContinueButton>("GUIContinueButton");
    engine::RegisterComponent<GUIDistance>("GUIDistance");
    engine::RegisterComponent<GUIHighScore>("GUIHighScore");
    engine::RegisterComponent<GUIHomeButton>("GUIHomeButton");
    engine::RegisterComponent<GUIBackMenu>("GUIBackMenu");
    engine::RegisterComponent<GUIBackMenuCancel>("GUIBackMenuCancel");
    engine::RegisterComponent<GUIQuit>("GUIQuit");
    engine::RegisterComponent<GUILeaderboardButton>("GUILeaderboardButton");
    engine::RegisterComponent<GUISocialLeaderboardButton>("GUISocialLeaderboardButton");
    engine::RegisterComponent<GUICancel>("GUICancel");
    // Its Click replaces that of GUIButton without calling it, so a press here runs none of the
    // base's click handling.
    engine::RegisterComponent<TestButton>("TestButton");
    engine::RegisterComponent<GUILeaderboardScore>("GUILeaderboardScore");
    engine::RegisterComponent<GUILeaderboard>("GUILeaderboard");
    engine::RegisterComponent<GUIStatEntry>("GUIStatEntry");
    engine::RegisterComponent<GUIStatSummary>("GUIStatSummary");
    engine::RegisterComponent<GUITitleSign>("GUITitleSign");
    engine::RegisterComponent<GUIStartingSkierSign>("GUIStartingSkierSign");
    engine::RegisterComponent<GUIPauseButton>("GUIPauseButton");
    engine::RegisterComponent<GUISettings>("GUISettings");
    engine::RegisterComponent<GUITitle>("GUITitle");
    engine::RegisterComponent<GUIOtherGames>("GUIOtherGames");
    engine::RegisterComponent<GUIOtherGamesButton>("GUIOtherGamesButton");
    engine::RegisterComponent<GUIRolloutButton>("GUIRolloutButton");
    engine::RegisterComponent<GUIOtherGameLinkButton>("GUIOtherGameLinkButton");
    engine::RegisterComponent<GUIFacebookLinkButton>("GUIFacebookLinkButton");
    engine::RegisterComponent<GUICommunityButton>("GUICommunityButton");
    engine::RegisterComponent<GUISocialShareButton>("GUISocialShareButton");
    engine::RegisterComponent<GUISettingsButton>("GUISettingsButton");
    engine::RegisterComponent<GUISettingsCloseButton>("GUISettingsCloseButton");
    engine::RegisterComponent<GUIMusicButton>("GUIMusicButton");
    engine::RegisterComponent<GUISFXButton>("GUISFXButton");
    engine::RegisterComponent<GUIHDGraphicsButton>("GUIHDGraphicsButton");
    engine::RegisterComponent<GUIAutoShowChallengesButton>("GUIAutoShowChallengesButton");
    engine::RegisterComponent<GUIPauseResumeButton>("GUIPauseResumeButton");
    engine::RegisterComponent<GUIRestartButton>("GUIRestartButton");
    engine::RegisterComponent<GUIStartButton>("GUIStartButton");
    // Both GUIUpsellWindow and GUIBooster refer to an animator of this type, the latter to show
    // its panel and to snap it away.
    engine::RegisterComponent<GUITransitionAnimator>("GUITransitionAnimator");
    engine::RegisterComponent<UpdateButtonPulsing>("UpdateButtonPulsing");
    engine::RegisterComponent<GUILocalisedTextMesh>("GUILocalisedTextMesh");
    // GUIBooster and BoostersWarning subscribe to the static OnWarning of this class, so they need
    // no reference to the object that carries it.
    engine::RegisterComponent<GUIAvalancheWarning>("GUIAvalancheWarning");
    engine::RegisterComponent<GUICoinCount>("GUICoinCount");
    engine::RegisterComponent<GUIComboThermometer>("GUIComboThermometer");
    engine::RegisterComponent<GUICommentator>("GUICommentator");
    engine::RegisterComponent<GUIDropShadowText>("GUIDropShadowText");
    engine::RegisterComponent<GUILocalisedDropShadowText>("GUILocalisedDropShadowText");
    engine::RegisterComponent<GUILives>("GUILives");
    engine::RegisterComponent<GUIScore>("GUIScore");
    engine::RegisterComponent<GUIStar>("GUIStar");
    engine::RegisterComponent<GUIWarning>("GUIWarning");
    engine::RegisterComponent<GUIPageBlip>("GUIPageBlip");
    engine::RegisterComponent<GUITutorials>("GUITutorials");
    engine::RegisterComponent<GUITutorialPageButton>("GUITutorialPageButton");
    engine::RegisterComponent<GUITutorialsButton>("GUITutorialsButton");
    engine::RegisterComponent<GUIPixelScale>("GUIPixelScale");
    engine::RegisterComponent<GUIDebugText>("GUIDebugText");
    engine::RegisterComponent<GUIScreenLayout>("GUIScreenLayout");
    engine::RegisterComponent<GUISpreadRow>("GUISpreadRow");
}
