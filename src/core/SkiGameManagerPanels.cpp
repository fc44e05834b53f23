// The menu side of the game manager: its sliding groups shown with what the channel's filter needs
// to know, the panels it made, the shop and free-slope screens, popup mode with its fading backdrop,
// the title's button reveal and the predicates buttons consult before they react.
#include "core/SkiGameManager.h"

#include "core/SoundManager.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "persistence/GameStateKeys.h"
#include "platform/PrefKeys.h"

namespace {
ManagerLinks& Links() { return ManagerLinks::Get(); }

bool Showing(const engine::Ref<TransitionPanel>& panel) {
    const TransitionPanel* p = panel.Get();
    return p && p->IsShowing();
}

void ShowOrHide(const engine::Ref<TransitionPanel>& panel, bool show) {
    if (TransitionPanel* p = panel.Get()) {
        if (show)
            p->Show();
        else
            p->Hide();
    }
}

void StopMusic() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
}
}  // namespace

// ---------------------------------------------------------------- transition groups

PanelSet::Moment SkiGameManager::PanelMoment() const {
    PanelSet::Moment moment;
    moment.freeMapRun = IsFreeMap;
    // The free-slope button waits until the device has seen a few results screens.
    moment.freeMapOffered = Links().items.haveFreeMap() &&
                            platform::PlayerPrefs::GetInt(prefkeys::kFirstShowFreeMapBtn, 0) > FirstShowFreeMapBtn;
    moment.channel = [] { return Links().publisher.channelName(); };
    return moment;
}

void SkiGameManager::ShowTransitions(const TransitionGroup& group) { panels.Show(group, PanelMoment()); }
void SkiGameManager::HideTransitions(const TransitionGroup& group) { PanelSet::Hide(group); }
void SkiGameManager::SnapShowTransitions(const TransitionGroup& group) { panels.SnapShow(group, PanelMoment()); }
void SkiGameManager::SnapHideTransitions(const TransitionGroup& group) { PanelSet::SnapHide(group); }

void SkiGameManager::SetStartButtonState(bool unlocked) {
    if (auto* look = m_startsp.Get()) look->SetActive(unlocked);
    if (auto* look = m_jiesuosp.Get()) look->SetActive(!unlocked);
}

void SkiGameManager::UpdateButtonPulsing(engine::GameObject* node, float period, float amount) {
    if (node) UpdateButtonPulsing(&node->transform(), period, amount);
}

void SkiGameManager::UpdateButtonPulsing(engine::Transform* node, float period, float amount) {
    if (node) ButtonPulse::Apply(*node, engine::Vector3(1.f), m_stateTimer, period, amount);
}

// The first title frame with nothing else due: the menu comes in.
void SkiGameManager::TitleButtonReveal() {
    ShowTransitions(panels.onShopHiddenTransitions);
    for (const auto& ref : m_mainMenuButton)
        if (auto* button = ref.Get()) button->Show();
    if (RolloutMenu* menu = Rollout()) menu->Show();
    if (auto* title = titleAnimator.Get()) {
        title->disallowDeactivate = false;
        title->Show();
    }
    m_titleGUIStateUpdated = true;
    if (m_firstflag && platform::PlayerPrefs::GetInt(prefkeys::kIsFirstHome, 0) == 0) {
        Links().screens.showTutorialCategory(ManagerLinks::Screens::kTrailTutorial);
        platform::PlayerPrefs::SetInt(prefkeys::kIsFirstHome, 1);
    }
}

// ---------------------------------------------------------------- the panels

bool SkiGameManager::ShowAboutGUI() const { return Showing(m_guiAbout); }
void SkiGameManager::SetShowAboutGUI(bool show) { ShowOrHide(m_guiAbout, show); }
bool SkiGameManager::ShowSettingsGUI() const { return Showing(m_guiSettings); }
void SkiGameManager::SetShowSettingsGUI(bool show) { ShowTitleWindow(m_guiSettings, show); }
bool SkiGameManager::ShowOtherGamesGUI() const { return Showing(m_guiOtherGames); }
void SkiGameManager::SetShowOtherGamesGUI(bool show) { ShowTitleWindow(m_guiOtherGames, show); }

// A window over the title puts what it would stand on (the logo, the start button) away while it shows.
void SkiGameManager::ShowTitleWindow(const engine::Ref<TransitionPanel>& window, bool show) {
    if (window.Get() && show != Showing(window)) {
        if (show)
            HideTransitions(panels.onSettingsHideTransitions);
        else if (m_state == State::Title)
            ShowTransitions(panels.onSettingsHideTransitions);
    }
    ShowOrHide(window, show);
}

bool SkiGameManager::ShowQuitGUI() const { return Showing(m_guiQuit); }
void SkiGameManager::SetShowQuitGUI(bool show) {
    if (show) {
        HideTransitions(panels.onQuitHideTransitions);
        Links().scoring.showChallengeScreen(false);
        // The prompt asks over a bare title: the tutorials step aside too.
        if (Links().screens.tutorialsShowing()) Links().screens.hideTutorials();
        if (RolloutMenu* menu = Rollout()) menu->Hide(false);
    } else if (m_state == State::Title) {
        ShowTransitions(panels.onQuitHideTransitions);
        if (RolloutMenu* menu = Rollout()) menu->Show();
    }
    ShowOrHide(m_guiQuit, show);
}

bool SkiGameManager::ShowPromptGUI() const { return Showing(m_guiPrompt); }
void SkiGameManager::SetShowPromptGUI(bool show) {
    RolloutMenu* menu = Rollout();
    if (show) {
        HideTransitions(panels.onPromptHideTransitions);
        if (menu) menu->Hide(false);
    } else if (m_state == State::Title) {
        ShowTransitions(panels.onPromptHideTransitions);
        if (menu) menu->Show();
    }
    ShowOrHide(m_guiPrompt, show);
}

bool SkiGameManager::ShowBackMenu() const { return Showing(m_guiBackMenu); }
void SkiGameManager::SetShowBackMenu(bool show) {
    if (show) {
        if (m_state != State::Paused) return;
        HideTransitions(panels.onPlayShowTransitions);
        HideTransitions(panels.onPauseShowTransitions);
    } else {
        ShowTransitions(panels.onPlayShowTransitions);
        ShowTransitions(panels.onPauseShowTransitions);
    }
    // The pause's challenge list steps aside with the pause panel: it stood over the prompt.
    if (show)
        Links().scoring.showAchievementList(false);
    else if (m_state == State::Paused)
        Links().scoring.showAchievementList(true);
    ShowOrHide(m_guiBackMenu, show);
}

bool SkiGameManager::menuBar() const {
    auto& links = Links();
    return ShowSettingsGUI() || ShowLeaderboardGUI() || links.scoring.challengeScreenShowing() ||
           links.screens.helpShowing() || ShowAboutGUI();
}

bool SkiGameManager::panduanPingbi() const {
    return ShowQuitGUI() || Links().publisher.blockingPopupShowing();
}

void SkiGameManager::OnTutorialsShowing() { HideTransitions(panels.onTutorialsShowingHideTransitions); }

void SkiGameManager::OnTutorialsHiding() {
    if (m_state != State::Title) return;
    ShowTransitions(panels.onTutorialsShowingHideTransitions);
    // The quit prompt, which closed the tutorials, keeps the menu away until it is answered.
    if (RolloutMenu* menu = Rollout(); menu && !ShowQuitGUI()) menu->Show();
}

void SkiGameManager::OnTutorialsViewed() { ShowTransitions(panels.onTutorialsViewedShowTransitions); }

void SkiGameManager::OnShowAchievementComplete() {
    if (auto* distance = guiDistance.Get()) distance->Hide();
}

void SkiGameManager::ClickThankYouButton() {
    engine::Debug::Log("ClickThankYouButton");
    if (!GameState::IsInstantiated()) return;
    const int clicks = GameState::GetInt(statekeys::kThankYouClicks, 0) + 1;
    GameState::SetInt(statekeys::kThankYouClicks, clicks);
    constexpr int kClicksPerThankYouPage = 20;
    auto& links = Links();
    if (clicks % kClicksPerThankYouPage != 0 || links.screens.tutorialsShowing()) return;
    GameState::SetInt(statekeys::kThankYouClicks, 0);
    links.scoring.showChallengeScreen(false);
    SetShowLeaderboardGUI(false);
    SetShowSettingsGUI(false);
    SetShowOtherGamesGUI(false);
    links.screens.showTutorialCategory(ManagerLinks::Screens::kThankYouPage);
}

// ---------------------------------------------------------------- the shop and the free-slope panel

// Both open the same way from the title or the results, and close to the title, or with a restart
// when they were opened from the results.
bool SkiGameManager::OpenMenuScreen(State screen) {
    const bool fromResults = m_state == State::ShowingLeaderboard;
    if (!fromResults && m_state != State::Title) return false;
    SetState(screen);
    // The tutorials belong to the title: the screen that takes its place does not leave them on top.
    Links().screens.hideTutorials();
    HideTransitions(panels.onShopHiddenTransitions);
    HideTransitions(m_mainMenuButton);
    if (RolloutMenu* menu = Rollout(); menu && !fromResults) menu->Hide(false);
    if (fromResults) {
        HideTransitions(panels.onShowEndShopHideTransitions);
        SetShowLeaderboardGUI(false);
    } else if (auto* title = titleAnimator.Get()) {
        title->disallowDeactivate = true;
        title->Hide();
    }
    m_titleGUIStateUpdated = false;
    m_restartOnShopClose = fromResults;
    if (ShowAboutGUI()) SetShowAboutGUI(false);
    if (ShowQuitGUI()) SetShowQuitGUI(false);
    Synchronise();
    return true;
}

void SkiGameManager::CloseMenuScreen() {
    if (m_restartOnShopClose) {
        Restart(RestartMode::QuickTitle);
        return;
    }
    SetState(State::Title);
    HideTransitions(panels.onShopVisibleTransitions);
    m_titleGUIStateUpdated = false;
    Synchronise();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(titleMusicClip.Get());
}

void SkiGameManager::SetShowShop(bool show) {
    if (show) {
        OpenMenuScreen(State::Shop);
        StopMusic();
    } else if (m_state == State::Shop) {
        if (m_restartOnShopClose) Links().items.hideShop();
        CloseMenuScreen();
    }
}

void SkiGameManager::SetShowFreeMap(bool show) {
    if (show) {
        OpenMenuScreen(State::FreeMap);
        StopMusic();
    } else if (m_state == State::FreeMap) {
        CloseMenuScreen();
    }
    Links().items.showFreeMapPanel(show);
}

// ---------------------------------------------------------------- popup mode

void SkiGameManager::SetPopupEnabled(bool enabled) {
    if (enabled == m_popupEnabled) return;
    m_popupEnabled = enabled;
    m_inputMask = enabled ? popupGuiLayerMask : -1;
    StartPopupFade(enabled);
}

void SkiGameManager::SetChristmasEnabled(bool value) {
    if (value == m_Christmas2022Enabled) return;
    m_Christmas2022Enabled = value;
    m_inputMask = value ? Christmas2022Mask : -1;
    engine::Debug::LogF("ChristmasEnabled: input mask {}", m_inputMask);
    m_popupFadeTime = engine::Time::realtimeSinceStartup() + double(popupFadeDuration);
    if (auto* backdrop = Christmas2022Background.Get()) backdrop->SetEnabled(value);
}

// Popup mode without narrowing the touchable layers: every button stays touchable, but the run's
// item buttons and the continue button are switched off while the backdrop shows.
void SkiGameManager::SetPopupOnlyEnabled(bool enabled) {
    if (enabled == m_popupEnabled) {
        engine::Debug::LogF("PopupOnlyEnabled: fade ends at {}", m_popupFadeTime);
        return;
    }
    m_popupEnabled = enabled;
    StartPopupFade(enabled);
    for (const auto* button : {&item1, &item2, &continuebutton})
        if (TouchButton* b = button->Get()) b->SetEnabled(!enabled);
}

void SkiGameManager::StartPopupFade(bool on) {
    m_popupFading = true;
    m_popupFadeTime = engine::Time::realtimeSinceStartup() + double(popupFadeDuration);
    if (on)
        if (auto* backdrop = popupBackground.Get()) backdrop->SetEnabled(true);
}

// After each frame: the backdrop fades in or out on real time and is switched off once gone.
void SkiGameManager::AdvancePopupFade() {
    engine::Renderer* backdrop = popupBackground.Get();
    const double now = engine::Time::realtimeSinceStartup();
    if (now < m_popupFadeTime) {
        const float r = float((m_popupFadeTime - now) / double(popupFadeDuration));
        if (backdrop) backdrop->material()->SetColor("_TintColor", engine::Color(1.f, 1.f, 1.f, m_popupEnabled ? 1.f - r : r));
    } else if (m_popupFading) {
        if (backdrop) {
            if (m_popupEnabled) {
                backdrop->material()->SetColor("_TintColor", engine::Color(1.f));
            } else {
                backdrop->material()->SetColor("_TintColor", engine::Color(1.f, 1.f, 1.f, 0.5f));
                backdrop->SetEnabled(false);
            }
        }
        m_popupFading = false;
    }
}

// ---------------------------------------------------------------- the prompt toast

// Asking for the toast ends popup mode, so that the toast is heard over a popup's backdrop. Letting
// it go leaves popup mode as it is: turning it on there would hold the input with nothing to answer.
void SkiGameManager::SetShowPromptBoxPushPanel(bool value) {
    if (value) SetPopupEnabled(false);
    if (value == m_PromptBoxPushPanel) return;
    m_PromptBoxPushPanel = value;
    if (!value) {
        if (auto* panel = GUIPromptBoxPushPanel.Get()) engine::Destroy(panel);
        GUIPromptBoxPushPanel.Reset();
        return;
    }
    if (!GUIPromptBoxPushPanel) GUIPromptBoxPushPanel = CreateObject(kPromptBoxTemplate);
    if (auto* panel = GUIPromptBoxPushPanel.Get()) panel->SetActive(true);
}

engine::GameObject* SkiGameManager::CreateObject(const std::string& templateName) {
    engine::GameObject* original = engine::World::Get().LoadTemplate(templateName);
    if (!original) {
        engine::Debug::LogError("SkiGameManager: no template \"" + templateName + "\"");
        return nullptr;
    }
    engine::GameObject* parent = GUIRoot.Get();
    engine::GameObject* made = engine::Instantiate(*original, parent ? &parent->transform() : &transform());
    if (made) {
        made->transform().SetLocalPosition(original->transform().localPosition());
        made->transform().SetLocalScale(original->transform().localScale());
        made->SetName(original->name());
    }
    return made;
}
