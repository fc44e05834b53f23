#pragma once
// The single driver of the game scene: a state machine of seventeen states that runs the title, the
// shop, the spawning of a run, the run itself with its pauses and popups, the end of the run and the
// restart; the run control that rebuilds the world, spawns the starting skier and scores the run; and
// the routing of touches to the active buttons and to the player's lift input.
#include "core/AdvertSchedule.h"
#include "core/ButtonPulse.h"
#include "core/ManagerLinks.h"
#include "core/PanelSet.h"
#include "core/PlayerForm.h"
#include "core/RolloutMenu.h"
#include "core/RunPanels.h"
#include "core/TouchButton.h"
#include "core/TransitionPanel.h"

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "persistence/Profile.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

class Player;

class SkiGameManager : public engine::Behaviour {
public:
    enum class State : int32_t {
        Initialising = 0,
        FadingIn = 1,
        Title = 2,
        Shop = 3,
        Spawning = 4,
        FreeMapSpawning = 5,
        Playing = 6,
        PopupBuy = 7,
        FlyChest = 8,
        Paused = 9,
        Finished = 10,
        LevelUp = 11,
        NameEntry = 12,
        ShowingLeaderboard = 13,
        Restarting = 14,
        Revive = 15,
        FreeMap = 16,
    };
    enum class RestartMode : int32_t { Title = 0, QuickTitle = 1, QuickSki = 2, Shop = 3 };
    enum class Mode : int32_t { FreeSki = 0, Avalanche = 1 };

    // One touch slot: the button a finger holds and where it last was.
    class Finger {
    public:
        TouchButton* Button() const { return m_button.Get(); }
        void Press(TouchButton& button, const engine::Vector3& screenPosition, engine::Camera& camera);
        void Drag(const engine::Vector3& screenPosition);
        void Release();
        void Clear() { m_button.Reset(); }

    private:
        engine::Ref<TouchButton> m_button;
        engine::Vector3 m_lastWorldPos{0.f};
        engine::Ref<engine::Camera> m_camera;
    };

    static SkiGameManager* Instance() { return s_instance.Get(); }
    static inline std::string m_publishChannelname;
    static inline bool ismain = false;
    // Written by the host's messages: the store's free-coin button may show; which of the three
    // sequel promotion popups the title may show (the first set one wins).
    static inline bool isShowYybBtn = false;
    static inline std::array<bool, 3> pistora2pushbool{};
    static inline int MaxFingers = 10;

    // ---- events ----
    engine::Event<State> OnStateChanged;  // after the new state is stored, before its entry actions
    engine::Event<Player*> OnPlayerSpawn;
    engine::Event<Player*> OnSecondChance;
    engine::Event<Player*> OnDieByAvalanche;
    engine::Event<Player*> OnPlayerInputPressed;
    // Raised once per frame with timeControl::m_deltatime set: the real-time tickers hang on it.
    engine::Event<> m_updateEvent;

    // ---- tuned values (scene data) ----
    Mode mode = Mode::FreeSki;
    engine::Ref<engine::GameObject> sleepingEffect;
    engine::Ref<engine::GameObject> playerDefaultAttachmentPrefab;  // an Attachment every starting skier gets
    engine::MaterialRef m_wolfMaterial;  // the wolves' coat, which follows the slope at each run's start
    float startingAmbientSpawnDelayMin = 2.f;
    float startingAmbientSpawnDelayMax = 10.f;
    float restartDelay = 0.5f;
    float scorePerDistance = 1.f;
    float scorePerCollectable = 10.f;
    int coinMultiplier = 1;
    int lives = 3;
    int maxLives = 99;
    engine::Ref<PlayerForm> secondChancePlayerPrefab;
    engine::Ref<engine::GameObject> avalanchePrefab;
    float avalancheStartDistance = -200.f;
    std::vector<engine::Ref<engine::GameObject>> backgroundAvalanchePrefabs;
    // Props for the title screen, written by the equipped slope; each is a spawn rule of the world.
    std::vector<engine::Ref<engine::Component>> startingAmbientSpawns;
    float initialAchievementListShowTime = 4.f;
    int FirstShowBUFF = 3;
    int ShowBUFFInterval = 2;
    float FlyTime = 30.f;
    std::string leaderboardId = "high_scores";
    float finishDelay = 2.f;
    int FirstShowFreeMapBtn = 3;  // results screens before the free-slope button is offered

    engine::AudioClipRef startSound;
    engine::AudioClipRef titleMusicClip;
    engine::AudioClipRef gameMusicClip;
    std::vector<engine::AudioClipRef> finishStingClips;

    // ---- end of run ----
    engine::Ref<TouchButton> continueButton;           // the name entry's continue button
    engine::Ref<engine::GameObject> guiHighScorePrefab;  // a HighScorePanel, made for each new high score
    engine::Ref<engine::GameObject> guiLeaderboardPrefab;

    // ---- panels made under the manager when it is created; each template is optional ----
    engine::Ref<engine::GameObject> guiSettingsPrefab;
    engine::Ref<engine::GameObject> guiAboutPrefab;
    engine::Ref<engine::GameObject> guiQuitPrefab;
    engine::Ref<engine::GameObject> guiPromptPrefab;
    engine::Ref<engine::GameObject> guiBackMenuPrefab;
    engine::Ref<engine::GameObject> guiOtherGamesPrefab;
    engine::Ref<engine::Renderer> popupBackground;  // the backdrop behind popups; its "_TintColor" fades
    float popupFadeDuration = 0.5f;

    engine::Ref<engine::Camera> guiCamera;
    int guiLayerMask = 0;
    int worldGuiLayerMask = 0;
    int popupGuiLayerMask = 0;

    engine::Ref<TransitionPanel> titleAnimator;  // the title's sliding panel
    engine::Ref<TouchButton> shopButton;         // the title's shop button
    engine::Ref<TouchButton> rolloutButton;      // the title's rolling main menu (a RolloutMenu)
    engine::Ref<TransitionPanel> guiDistance;    // the in-run distance display
    engine::Ref<engine::GameObject> startButtonScaleNode;
    engine::Ref<engine::GameObject> resumeButtonScaleNode;
    engine::Ref<engine::GameObject> m_jiesuosp;  // the start button's locked-slope look
    engine::Ref<engine::GameObject> m_startsp;   // and its start look
    engine::Ref<TransitionPanel> guiCoinCount;
    // Switched off while popup-only mode is on.
    engine::Ref<TouchButton> item1, item2, continuebutton;
    // Main-menu buttons added at run time; shown with the title's buttons, hidden when a run starts.
    std::vector<engine::Ref<TransitionPanel>> m_mainMenuButton;
    engine::Ref<engine::GameObject> obj;  // pulses on the title
    bool debug_HideUI = false;
    std::vector<engine::Ref<engine::GameObject>> debug_UIToHide;
    bool m_canqiehuanTitle = true;  // the title's slope sign may switch slopes

    // The sliding groups of every step of the game, and the channel's filter over their shows.
    using TransitionGroup = PanelSet::Group;
    PanelSet panels;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Validate(engine::FieldErrors& e) const override;

    // ---- run state that other subsystems read and write ----
    bool IsFreeMap = false;
    int CoinGetPlaying = 0;  // counted by the pickups and the fly-chest rewards
    bool CoinGetPlayingMultiplier = false;
    float MultipleCoinTime = 0.f;
    bool CanFlyChest = false;
    bool IsCloseVideoAD = false;  // stays clear after start-up: the video offers are on
    bool CanShowAchievement = false;
    int count = 0;  // the title's first-visit work has run in this scene
    bool CanShowMultipleRewards = false;
    // A run's end offers more coins for a haul in [min, max]: three times on every fourth end, else twice.
    static constexpr int kMultipleRewardsMinCoins = 301, kMultipleRewardsMaxCoins = 999, kTripleRewardsEveryEnds = 4;

    // ---- the prompt toast of the video offers, loaded on first use under GUIRoot ----
    static constexpr const char* kPromptBoxTemplate = "gui/GUIPromptBoxPanel";
    engine::Ref<engine::GameObject> GUIRoot;
    engine::Ref<engine::GameObject> GUIPromptBoxPushPanel;
    bool ShowPromptBoxPushPanel() const { return m_PromptBoxPushPanel; }
    void SetShowPromptBoxPushPanel(bool value);
    // The named template made under GUIRoot (or the manager), keeping its local place, scale and name.
    engine::GameObject* CreateObject(const std::string& templateName);

    // ---- the publish channel, and the advert switches, gates and locks ----
    bool isTelecom = false, isCMCC = false, isCMMM = false;
    AdvertSchedule adverts;

    // ---- the state machine ----
    void SetState(State state);
    State state() const { return m_state; }
    float StateTimer() const { return m_stateTimer; }
    static const char* StateName(State state);
    bool StateIn(std::initializer_list<State> states) const {
        return std::find(states.begin(), states.end(), m_state) != states.end();
    }

    // Each predicate names the states where it holds, so that a new state joins none of them unasked.
    bool Initialising() const { return StateIn({State::Initialising, State::FadingIn}); }
    bool TitleScreenActive() const { return StateIn({State::Initialising, State::FadingIn, State::Title}); }
    bool Started() const {
        return StateIn({State::Playing, State::PopupBuy, State::FlyChest, State::Paused, State::Finished, State::LevelUp,
                        State::NameEntry, State::ShowingLeaderboard, State::Restarting, State::Revive, State::FreeMap});
    }
    bool Playing() const { return m_state == State::Playing; }
    bool Paused() const { return m_state == State::Paused; }
    bool Finished() const {
        return StateIn({State::Finished, State::LevelUp, State::NameEntry, State::ShowingLeaderboard, State::Restarting,
                        State::Revive, State::FreeMap});
    }
    bool NotPlaying() const {
        return StateIn({State::Initialising, State::FadingIn, State::Title, State::Shop, State::Spawning,
                        State::ShowingLeaderboard, State::Restarting, State::Revive, State::FreeMap});
    }
    // The states whose frame reads touches and keys (none while the world is rebuilt, the title fades
    // in, a free-slope skier is awaited, the run finishes or restarts).
    bool ReadsInput() const {
        return StateIn({State::Title, State::Shop, State::Spawning, State::Playing, State::PopupBuy, State::FlyChest,
                        State::Paused, State::LevelUp, State::NameEntry, State::ShowingLeaderboard, State::Revive,
                        State::FreeMap});
    }
    bool ShowShop() const { return m_state == State::Shop; }
    bool ShowFreeMap() const { return m_state == State::FreeMap; }
    bool showingPopupBuy() const { return m_state == State::PopupBuy; }
    bool showingFlyChest() const { return m_state == State::FlyChest; }

    void SetPaused(bool paused);
    void SetShowingPopupBuy(bool showing);
    void SetShowingFlyChest(bool showing);
    void SetShowShop(bool show);
    void SetShowFreeMap(bool show);

    int NumRestarts() const { return m_numRestarts; }
    void SetNumRestarts(int n) { m_numRestarts = n; }
    bool AutoStartSkiing() const { return m_autoStartSkiing; }

    // ---- run control ----
    void StartSkiing();
    void ADStartSkiing(int index);
    void SpawnAnimal();
    void SpawnPlayer();
    void Restart(RestartMode mode);
    void Reset();
    void ReloadSlope();
    void DisableWorld();
    void EnableWorld();
    void AddScore(float points, int combo, const std::string& styleDescription);
    void IncrementCollectableCount(int value);
    void BreakCombo();
    void IncrementLives();
    void DecrementLives();
    void OnPlayerHitByAvalanche(PlayerForm& player);
    void fuhuo();
    void toFinish();
    void buyThenFuhuo();
    void setHideRevive();
    void setShowRevive();
    void ReviveToPlaying();
    void initSleepEffect();

    float CurrentDistance() const { return m_currentDistance; }
    float CurrentScore() const { return m_score; }
    const engine::Vector3& StartPos() const { return m_startPos; }
    bool SecondChanceUsed() const { return m_secondChanceUsed; }

    // ---- touches and panels ----
    void AddActiveButton(TouchButton& button);
    void RemoveActiveButton(TouchButton& button);
    const std::vector<engine::Ref<TouchButton>>& ActiveButtons() const { return m_activeButtons; }
    bool InputBlocked() const { return m_inputBlocked; }
    void SetInputBlocked(bool blocked) { m_inputBlocked = blocked; }
    bool PopupEnabled() const { return m_popupEnabled; }
    void SetPopupEnabled(bool enabled);
    // While the Christmas popup shows, only its layers take touches, over its own backdrop.
    int Christmas2022Mask = 0;
    engine::Ref<engine::Renderer> Christmas2022Background;
    bool ChristmasEnabled() const { return m_Christmas2022Enabled; }
    void SetChristmasEnabled(bool value);
    void UpdateInput();
    bool HandlePress(int finger, const engine::Vector3& screenPosition);
    void HandleDrag(int finger, const engine::Vector3& screenPosition);
    void HandleRelease(int finger);
    bool TryFingerPress(int finger, const engine::Vector3& screenPosition, engine::Camera& camera, int mask);
    static bool TestButtonCollision(const engine::Ray& ray, const TouchButton& button, const engine::Camera& camera,
                                    float& distance);
    void HandleBackPress();
    void PressEnterButtons();
    void ReleaseFingers();

    bool PopupOnlyEnabled() const { return m_popupEnabled; }
    void SetPopupOnlyEnabled(bool enabled);

    // ---- panels ----
    void ShowTransitions(const TransitionGroup& group);
    void HideTransitions(const TransitionGroup& group);
    void SnapShowTransitions(const TransitionGroup& group);
    void SnapHideTransitions(const TransitionGroup& group);
    void SetStartButtonState(bool unlocked);
    // What invites a tap breathes on the state timer, around a rest scale of 1.
    void UpdateButtonPulsing(engine::GameObject* node, float period = ButtonPulse::kRate, float amount = ButtonPulse::kAmount);
    void UpdateButtonPulsing(engine::Transform* node, float period = ButtonPulse::kRate, float amount = ButtonPulse::kAmount);

    bool ShowAboutGUI() const;
    void SetShowAboutGUI(bool show);
    bool ShowSettingsGUI() const;
    void SetShowSettingsGUI(bool show);
    bool ShowQuitGUI() const;
    bool HasQuitGUI() const { return m_guiQuit.Get() != nullptr; }
    void SetShowQuitGUI(bool show);
    bool ShowPromptGUI() const;
    void SetShowPromptGUI(bool show);
    bool ShowBackMenu() const;
    void SetShowBackMenu(bool show);
    bool ShowOtherGamesGUI() const;
    void SetShowOtherGamesGUI(bool show);
    bool ShowLeaderboardGUI() const;
    void SetShowLeaderboardGUI(bool show);
    LeaderboardPanel* GetLeaderboard() const { return m_guiLeaderboard.Get(); }
    HighScorePanel* GetHighScore() const { return m_guiHighScore.Get(); }
    TransitionPanel* GUIOtherGames() const { return m_guiOtherGames.Get(); }
    RolloutMenu* Rollout() const { return dynamic_cast<RolloutMenu*>(rolloutButton.Get()); }
    bool menuBar() const;
    bool panduanPingbi() const;
    void OnTutorialsShowing();
    void OnTutorialsHiding();
    void OnTutorialsViewed();
    void OnShowAchievementComplete();
    void ClickThankYouButton();
    void ClickShareGame() {}

    // ---- end of run ----
    void FinishNameEntry();
    void OnAuthenticate(bool success);
    const Profile::Entry& HighScoreEntry() const { return m_highScoreEntry; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<SkiGameManager> s_instance;

    State m_state = State::Initialising;
    float m_stateTimer = 0.f;
    double m_lastUpdateTime = 0.0;
    bool m_titleGUIStateUpdated = false;
    bool m_restartOnShopClose = false;
    bool m_restartToShop = false;
    bool m_autoStartSkiing = false;
    bool m_firstflag = false;
    bool m_PromptBoxPushPanel = false;
    int m_numRestarts = 0;

    engine::Vector3 m_startPos{0.f, 1.f, 0.f};
    float m_startingAmbientSpawnTimer = 0.f;
    engine::Ref<engine::GameObject> m_sleepingEffectInstance;
    engine::Ref<engine::GameObject> m_startingAnimal;
    float m_currentDistance = 0.f;
    float m_score = 0.f;
    int m_currentRank = 0;
    bool m_secondChanceUsed = false;
    float m_currentTime_FlyChest = 0.f;
    bool m_shownNameEntryContinueButton = false;
    Profile::Entry m_highScoreEntry;
    engine::Ref<LeaderboardPanel> m_guiLeaderboard;
    engine::Ref<HighScorePanel> m_guiHighScore;

    engine::Ref<TransitionPanel> m_guiSettings, m_guiAbout, m_guiQuit, m_guiPrompt, m_guiBackMenu, m_guiOtherGames;

    bool m_inputBlocked = false;
    int m_inputMask = -1;
    bool m_popupEnabled = false;
    bool m_Christmas2022Enabled = false;
    bool m_popupFading = false;
    double m_popupFadeTime = 0.0;
    std::vector<engine::Ref<TouchButton>> m_activeButtons;  // in the order they registered
    std::vector<Finger> m_fingers;

    void EnterActions(State state);
    void FrameWorkBeforeInput();
    void StateFrameWork(float delta);
    void ScoreDistance();
    void RebuildWorld();
    void PlayingFrameWork(float realDelta);
    void RunStartSettings();
    void BuffOfferSchedule();
    engine::Routine ShowBuffOfferAfterWait();
    void PlaceAvalanche(engine::GameObject& prefab, int layer);
    void EndOfRunActions();
    void EnterNameEntry();
    void NameEntryFrameWork();
    void EnterShowingLeaderboard();
    void ShowingLeaderboardFrameWork();
    void TitleButtonReveal();
    void UpdateTitleAmbientSpawns(float dt);
    void AdvancePopupFade();
    void ShowTitleWindow(const engine::Ref<TransitionPanel>& window, bool show);
    void StartPopupFade(bool on);
    bool OpenMenuScreen(State screen);
    void CloseMenuScreen();
    void BeginRun(State spawningState);
    void CreatePanels();
    void ReadPublishChannel();
    PanelSet::Moment PanelMoment() const;
    void Save();
    void Synchronise();
};

ENGINE_ENUM(SkiGameManager::Mode, FreeSki, Avalanche)
ENGINE_ENUM(SkiGameManager::State, Initialising, FadingIn, Title, Shop, Spawning, FreeMapSpawning, Playing, PopupBuy,
            FlyChest, Paused, Finished, LevelUp, NameEntry, ShowingLeaderboard, Restarting, Revive, FreeMap)
ENGINE_ENUM(SkiGameManager::RestartMode, Title, QuickTitle, QuickSki, Shop)
