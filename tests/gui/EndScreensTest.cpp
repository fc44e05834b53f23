// The end-of-run screens and the run's buttons: the results board's rows, the name panel's typed
// name, the start and restart buttons' guards, and the pause, home and back-to-menu buttons.
#include "core/SkiGameManagerFixture.h"
#include "core/BlackCharManager.h"
#include "gui/GUIContinueButton.h"
#include "gui/GUIHighScore.h"
#include "gui/GUIHomeButton.h"
#include "gui/GUILeaderboard.h"
#include "gui/GUINumberText.h"
#include "gui/GUIPauseButton.h"
#include "gui/GUIRestartButton.h"
#include "gui/GUIStartButton.h"

#include "scoring/LevelManager.h"

#include "engine/World.h"
#include "engine/render/Font.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/render/TextMesh.h"

using namespace gmtest;

namespace {

// Builds small object trees in place of the end-of-run prefabs and drives them through the calls a
// player's tap or the manager would make: Show, Click, Submit, a fed keyboard. The fixture
// supplies the manager as gm, a parent for templates, and frame stepping, so most checks follow an
// action and then a Frame or RunUntil. Scores travel through GameState into a board picked by its
// string id, and the boards and panels read them back from there. Outside facts such as slopes,
// popups and events come in through ManagerLinks callbacks that capture a test's locals by
// reference, so changing a local changes what the next call sees.
TEST(GroupedWholeNumber, FloorAndCommas) {
    // The value is floored, not truncated, so -1500.2 goes down to -1,501. 1e20 does not fit a
    // 64-bit integer and must still print in full, and a NaN reads as 0.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0"}, {999.9, "999"}, {1000.0, "1,000"}, {12345.6, "12,345"}, {1234567.0, "1,234,567"},
                 {-1500.2, "-1,501"}, {1e20, "100,000,000,000,000,000,000"}, {std::nan(""), "0"}};
    for (const auto& c : cases) EXPECT_EQ(GroupedWholeNumber(c.value), c.text) << c.value;
}

// Returns the text component and not the object, so a test can wire the pointer into a panel and
// later read what the panel wrote through it.
engine::TextMesh* TextChild(engine::GameObject& parent, const char* name) {
    return engine::GameObject::Create(name, &parent.transform())->AddComponent<engine::TextMesh>();
}

// The row hangs under the templates object, and its name matters: a row the board makes keeps its
// template's name, which is how a test tells which template was used. badgeNode stays unset here,
// so a board must also work with rows that have no badge.
GUILeaderboardScore* RowTemplate(engine::GameObject* templates, const char* name) {
    auto* row = engine::GameObject::Create(name, &templates->transform());
    auto* score = row->AddComponent<GUILeaderboardScore>();
    score->nameText = TextChild(*row, "Name");
    score->scoreText = TextChild(*row, "Score");
    return score;
}

// Six entries of 1000.7, 2000.7 up to 6000.7 go in and the board keeps five, so P0 with the lowest
// score drops out. The fraction shows that row scores are floored: 6000.7 reads 6,000.
TEST_F(GameManagerTest, TheResultsBoardListsTheSlopesBestScores) {
    MakeManager();
    auto* object = engine::GameObject::Create("Board");
    auto* board = object->AddComponent<GUILeaderboard>();
    board->gameManager = gm;  // as the manager gives itself to the board it makes
    board->scorePrefab = RowTemplate(templates, "Row");
    board->recentScorePrefab = RowTemplate(templates, "RecentRow");
    auto* noScores = engine::GameObject::Create("NoScores", &object->transform());
    auto* lastScore = engine::GameObject::Create("LastScore", &object->transform());
    board->noScoresObject = noScores;
    board->lastScoreWindow = lastScore;
    board->lastScoreText = TextChild(*lastScore, "Text");

    std::vector<Profile::Entry> entries;
    for (int i = 0; i < 6; ++i)
        entries.push_back(GameState::AddHighScore("high_scores", i == 2 ? "" : "P" + std::to_string(i), 1000.f * float(i + 1) + 0.7f, 1));
    // entries[3] is P3 with 4000.7, third from the top, so row 2 must come from the recent
    // template and the other four from the plain one. The entry has to be set before Show, which
    // is when the rows are made.
    board->SetRecentEntry(entries[3]);
    gm->SetState(State::ShowingLeaderboard);
    board->Show();
    ASSERT_EQ(board->Rows().size(), 5u);
    // Best first; the entry just made in its own row; a nameless entry under the default name.
    const char* names[] = {"P5", "P4", "P3", "noname", "P1"};
    const char* scores[] = {"6,000", "5,000", "4,000", "3,000", "2,000"};
    for (size_t i = 0; i < 5; ++i) {
        // Rows are held through a handle that can be empty, hence the null check before the row is
        // read.
        const GUILeaderboardScore* row = board->Rows()[i].Get();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nameText->text, names[i]);
        EXPECT_EQ(row->scoreText->text, scores[i]);
        EXPECT_EQ(row->gameObject().name(), i == 2 ? "RecentRow" : "Row");
    }
    EXPECT_FALSE(noScores->activeSelf());
    // The last run already has a row of its own in the list, so its separate window stays hidden.
    EXPECT_FALSE(lastScore->activeSelf());

    // Shown again without a new entry: the rows are made afresh and the last run's score shows.
    board->SetRecentEntry(nullptr);
    board->Show();
    EXPECT_EQ(board->Rows().size(), 5u);
    // The search covers the whole scene, so rows left over from the first Show would push it past
    // five. The two templates are not counted, or it would be seven.
    EXPECT_EQ(engine::FindObjectsOfType<GUILeaderboardScore>().size(), 5u);
    EXPECT_TRUE(lastScore->activeSelf());
    // Entries were added straight to the board and no run was played, so the manager's own last
    // score is still zero.
    EXPECT_EQ(board->lastScoreText->text, "0");
    // Another slope's empty board.
    gm->leaderboardId = "slope_other";
    // The board id is looked up again at each Show, so changing it on the manager is enough to
    // switch boards. Nothing was stored under this id, which gives no rows and brings up the
    // notice.
    board->Show();
    EXPECT_TRUE(board->Rows().empty());
    EXPECT_TRUE(noScores->activeSelf());
}

TEST_F(GameManagerTest, TheNamePanelTakesATypedNameCutToSevenCharacters) {
    MakeManager();
    struct Case {
        const char* typed;
        const char* name;
    };
    // The Chinese name has nine characters of three bytes each and keeps seven of them, 21 bytes.
    // A cut counted in bytes would break inside the third character.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"Bartholomew", "Barthol"},
        {"雪山滑雪高手大师傅", "雪山滑雪高手大"},
        {"ab\xF0\x9F\x98\x80" "cdefgh", "abcdefg"},  // the font has no emoji: it goes and takes no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* object = engine::GameObject::Create("HighScore");
        auto* panel = object->AddComponent<GUIHighScore>();
        panel->gameManager = gm;
        auto* prompt = engine::GameObject::Create("Prompt", &object->transform());
        panel->namePrompt = prompt;
        panel->nameText = TextChild(*object, "Name");
        panel->scoreText = TextChild(*object, "Score");
        // The entry is shared with the panel, so the name the panel writes can be read here
        // without asking the panel for it.
        auto entry = std::make_shared<Profile::LeaderboardEntry>("", 12345.f, 1, false);
        panel->SetHighScoreEntry(entry);
        // No name yet: the prompt shows and the keyboard opens by itself.
        EXPECT_TRUE(prompt->activeSelf());
        EXPECT_EQ(panel->scoreText->text, "12,345");
        // Checked fatally because the next lines type into this keyboard and read its text back.
        ASSERT_NE(engine::TouchScreenKeyboard::Current(), nullptr);
        engine::TouchScreenKeyboard::FeedText(c.typed);
        // Typed text reaches the entry when the panel updates, so a frame has to pass between
        // feeding and checking.
        Frame();
        EXPECT_EQ(entry->name, c.name);
        // The cleaned name is written back to the keyboard as well. If it were not, the keyboard
        // would go on holding characters the entry had dropped.
        EXPECT_EQ(engine::TouchScreenKeyboard::Current()->text(), c.name);
        EXPECT_FALSE(prompt->activeSelf());
        // Submitting stores the name as the last player's and closes the keyboard at once; the
        // panel itself is looked for a frame later. It must be gone by then, since the next case
        // makes another object of the same name.
        panel->Submit();
        EXPECT_EQ(platform::PlayerPrefs::GetString("LastPlayerName"), c.name);
        EXPECT_EQ(engine::TouchScreenKeyboard::Current(), nullptr);
        Frame();
        EXPECT_EQ(engine::GameObject::Find("/HighScore"), nullptr);
    }
}

// The typed name is filtered, stripped of what the font cannot show, then cut, in that order.
TEST_F(GameManagerTest, TheTypedNameIsFilteredThenStrippedThenCut) {
    BlackCharManager::InitAsyncObject();
    // The list holds one word per line. The manager has to be created first, since Instance is
    // used straight away.
    BlackCharManager::Instance()->LoadList("hello\nsnow");
    const engine::Font* font = engine::Font::Default().get();
    // The cases with an emoji depend on the default font lacking it. A font that had the glyph
    // would make their expected names wrong, so the test stops here.
    ASSERT_FALSE(font->HasCharacter(U'\U0001F600'));
    struct Case {
        const char* typed;
        // False passes a null font, which turns off the glyph check but leaves the dropping of
        // malformed bytes and the cut in force.
        bool withFont;
        const char* kept;
    };
    // Order decides these results. "abcdehello" is masked to "abcde*****" and then cut to
    // "abcde**"; cut first, it would be "abcdehe" and no listed word would be found. Without a
    // font the emoji stays and takes two of the seven places: two letters, two for the emoji, then
    // three letters.
    const Case cases[] = {
        {"Bartholomew", true, "Barthol"},
        {"abcdehello", true, "abcde**"},       // a listed word across the seventh character is still caught
        {"snowman", true, "****man"},
        {"ab\xF0\x9F\x98\x80" "cdefgh", true, "abcdefg"},  // a missing glyph takes no room
        {"ab\xFF" "cd\x80" "efghij", true, "abcdefg"},      // malformed bytes are no characters
        {"ab\xFF" "cd", false, "abcd"},                      // not even without a font
        {"ab\xF0\x9F\x98\x80" "cdefg", false, "ab\xF0\x9F\x98\x80" "cde"},  // beyond 16 bits counts two
        {"雪山滑雪高手大师傅", true, "雪山滑雪高手大"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(GUIHighScore::CleanName(c.typed, c.withFont ? font : nullptr, 7), c.kept);
    }
}

// Each slope keeps its own board: the board opens on the equipped slope, its arrows step to the
// other unlocked slopes past locked ones and bundles, and each row carries its rank's badge.
TEST_F(GameManagerTest, EachSlopeHasItsBoardWithArrowsAndBadges) {
    MakeManager();
    auto* levelObject = engine::GameObject::Create("LevelManager");
    // The object stays inactive while its lists are filled and is switched on afterwards, so the
    // level manager does not start with empty lists.
    levelObject->SetActive(false);
    auto* levels = levelObject->AddComponent<LevelManager>();
    // Three levels with one badge apiece. An entry's level counts from 1, so level 2 takes Badge2,
    // and levels outside the range go to the nearest end: 0 to Badge1 and 9 to Badge3.
    for (const char* name : {"Badge1", "Badge2", "Badge3"}) {
        LevelManager::LevelDescriptor level;
        level.largeBadge = engine::GameObject::Create(name, &templates->transform());
        levels->levelDescriptors.push_back(level);
    }
    LevelManager::ScoreMultiplier multiplier;
    multiplier.requiredLevel = 1;
    levels->scoreMultipliers.push_back(multiplier);
    levelObject->SetActive(true);

    // The last field tells whether the slope is unlocked. The bundle at index 1 has it set and
    // must still be passed over, so that flag alone does not decide where the arrows stop. The
    // stops are indexes 0, 3 and 4.
    std::vector<SlopeBoardInfo> slopes = {{"Slope_01", "SLOPE_1", 1.f, "board_a", true},
                                          {"Product_ThreeMap", "BUNDLE", 1.f, "board_bundle", true},
                                          {"Slope_02", "SLOPE_2", 1.f, "board_b", false},
                                          {"Slope_03", "SLOPE_3", 1.f, "board_c", true},
                                          {"Slope_04", "SLOPE_4", 1.f, "board_d", true}};
    int equipped = 3;
    ManagerLinks::Get().items.slopeBoards = [&] { return slopes; };
    ManagerLinks::Get().items.currentSlopeIndex = [&] { return equipped; };

    auto* object = engine::GameObject::Create("Board");
    // Kept inactive until the template, title and arrows are in place, so that the board has them
    // all when it is switched on.
    object->SetActive(false);
    auto* board = object->AddComponent<GUILeaderboard>();
    board->scorePrefab = RowTemplate(templates, "Row");
    // The node is added to the template itself, so each row made from it has its own place for a
    // badge.
    board->scorePrefab->badgeNode = engine::GameObject::Create("Badge", &board->scorePrefab->gameObject().transform());
    board->titleText = TextChild(*object, "Title");
    auto button = [&](const char* name) {
        return engine::GameObject::Create(name, &object->transform())->AddComponent<GUIButton>();
    };
    board->leftButton = button("Left");
    board->rightButton = button("Right");
    object->SetActive(true);

    GameState::AddHighScore("board_a", "A", 100.f, 0);   // below the first level: the first badge
    GameState::AddHighScore("board_c", "C1", 300.f, 2);
    GameState::AddHighScore("board_c", "C2", 200.f, 9);  // past the last level: the last badge
    // Names are read in row order, so comparing the lists checks the ranking as well as which
    // board is shown.
    auto names = [&] {
        std::vector<std::string> seen;
        for (const auto& row : board->Rows()) seen.push_back(row->nameText->text);
        return seen;
    };
    // The badge is found as the first child under the row's badge node and told apart by its
    // template's name. A row without a badge gives an empty string instead of failing on a missing
    // child.
    auto badge = [&](size_t row) {
        const engine::Transform& node = board->Rows()[row]->badgeNode->transform();
        return node.childCount() == 0 ? std::string() : node.GetChild(0).gameObject().name();
    };

    board->Show();
    EXPECT_EQ(board->CurrentSlopeIndex(), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(badge(0), "Badge2");
    EXPECT_EQ(badge(1), "Badge3");
    // The title goes through text lookup: here SLOPE_3 comes back as its key in brackets, which
    // shows that the key was looked up and not printed raw.
    EXPECT_EQ(board->titleText->text, "[SLOPE_3]");
    EXPECT_TRUE(board->leftButton->gameObject().activeSelf());
    EXPECT_TRUE(board->rightButton->gameObject().activeSelf());

    // From index 3 the step passes 2, which is locked, and 1, the bundle, and lands on 0. With no
    // stop further left, the left arrow then hides.
    board->leftButton->OnClick();  // past the locked slope and the bundle
    EXPECT_EQ(board->CurrentSlopeIndex(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(badge(0), "Badge1");
    EXPECT_FALSE(board->leftButton->gameObject().activeSelf());
    // The arrow is hidden by now, so the method is called directly to show that it holds at the
    // first slope and does not wrap round.
    board->SelectPreviousSlope();  // nothing before the first
    EXPECT_EQ(board->CurrentSlopeIndex(), 0);

    // Two steps go from 0 to 3 and then to 4, over the same two gaps in the other direction. Slope
    // 4 has no scores, and an empty board is still a valid stop.
    board->SelectNextSlope();
    board->SelectNextSlope();
    EXPECT_EQ(board->CurrentSlopeIndex(), 4);
    EXPECT_TRUE(board->Rows().empty());
    EXPECT_FALSE(board->rightButton->gameObject().activeSelf());

    // A locked slope equipped (a trial): the board opens on the first slope.
    equipped = 2;
    // Index 2 is locked, so the board goes back to 0. It neither stays at 4, where it was last,
    // nor moves to the nearest unlocked slope, 3.
    board->Show();
    EXPECT_EQ(board->CurrentSlopeIndex(), 0);
}

TEST_F(GameManagerTest, TheNamePanelSaysWhatTheScoreDidAndReturnConfirmsItThroughTheContinueButton) {
    MakeManager();
    auto* buttonObject = engine::GameObject::Create("Continue");
    auto* animator = buttonObject->AddComponent<GUITransitionAnimator>();
    animator->initialState = GUITransitionAnimator::InitialState::Hidden;
    auto* button = buttonObject->AddComponent<GUIContinueButton>();
    button->transitionAnimator = animator;
    button->gameManager = gm;
    gm->continueButton = button;
    // The score to beat. 2500 ranks below it and gets the top-five caption; 9000 passes it and
    // gets the new high score one.
    GameState::AddHighScore("high_scores", "Best", 5000.f, 1);

    struct Case {
        float score;
        const char* caption;
        bool buttonShownFirst;  // Return comes before the continue button shows otherwise
    };
    const Case cases[] = {{2500.f, "[GUI_TOP_FIVE]", true}, {9000.f, "[GUI_NEW_HIGHSCORE]", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* object = engine::GameObject::Create("HighScore");
        auto* panel = object->AddComponent<GUIHighScore>();
        panel->gameManager = gm;
        panel->nameText = TextChild(*object, "Name");
        panel->captionText = TextChild(*object, "Caption");
        // The panel is given the entry GameState returned, already ranked on the board, and that
        // ranking is what the caption reflects.
        panel->SetHighScoreEntry(GameState::AddHighScore("high_scores", "", c.score, 1));
        EXPECT_EQ(panel->captionText->text, c.caption);

        int clicks = 0;
        auto show = [&] { button->Show([&] { ++clicks; panel->Submit(); }); };  // as the game manager wires it
        if (c.buttonShownFirst) show();
        engine::TouchScreenKeyboard::FeedText("Kim");
        // The return value tells that the keyboard took the key. An unhandled Return would leave
        // the rest of the case with nothing to confirm.
        ASSERT_TRUE(engine::TouchScreenKeyboard::FeedKey(engine::KeyCode::Return));
        Frame();
        // A Return that comes early is kept, not lost: no click happens while the button is
        // hidden, and once it shows the next frame clicks it without another key press.
        if (!c.buttonShownFirst) {
            EXPECT_EQ(clicks, 0) << "the name waits for the continue button";
            show();
            Frame();
        }
        EXPECT_EQ(clicks, 1);
        // The button is shared by both cases, while its callback holds this case's counter and
        // panel by reference. It must have clicked once and hidden before the case ends.
        EXPECT_FALSE(button->IsShowing());
        EXPECT_EQ(platform::PlayerPrefs::GetString("LastPlayerName"), "Kim");
        // Gives the panel's exit time to finish, so the next case's object of the same name is the
        // only one to be found.
        for (int i = 0; i < 60; ++i) Frame();
        EXPECT_EQ(engine::GameObject::Find("/HighScore"), nullptr) << "the panel slid out and went";
    }
}

// The start and restart wait while something else has the player's attention; a locked slope's
// start opens the shop instead of a run.
TEST_F(GameManagerTest, TheStartAndRestartButtonsKeepTheirGuards) {
    std::vector<std::string> events;
    bool blocking = false, slopeOwned = true;
    auto& links = ManagerLinks::Get();
    links.publisher.sendEvent = [&](const std::string& name, int) { events.push_back(name); };
    links.publisher.blockingPopupShowing = [&] { return blocking; };
    links.items.slopeUnlocked = [&]() -> std::optional<bool> { return slopeOwned; };
    // Panels start hidden, so the manager can make its copies without any of them appearing before
    // it is asked for.
    auto panelTemplate = [&](const char* name) {
        auto* panel = engine::GameObject::Create(name, &templates->transform());
        panel->AddComponent<GUITransitionAnimator>()->initialState = GUITransitionAnimator::InitialState::Hidden;
        return panel;
    };
    // The prefabs are set in the callback because the manager needs them while it is being made;
    // the buttons come later and just take the finished manager.
    MakeManager([&](SkiGameManager& m) {
        m.guiQuitPrefab = panelTemplate("Quit");
        m.guiPromptPrefab = panelTemplate("Prompt");
    });
    auto* start = engine::GameObject::Create("StartButton")->AddComponent<GUIStartButton>();
    auto* restart = engine::GameObject::Create("RestartButton")->AddComponent<GUIRestartButton>();
    start->gameManager = restart->gameManager = gm;
    const engine::Vector3 at(0.f);

    // A false flag means the pair is not tried here, not that the button lets the click through.
    struct Guard {
        const char* name;
        std::function<void(bool on)> set;
        bool guardsStart, guardsRestart;
    };
    const Guard guards[] = {
        {"the quit prompt", [&](bool on) { gm->SetShowQuitGUI(on); }, true, false},
        {"a blocking popup", [&](bool on) { blocking = on; }, true, false},
        {"a start under way", [](bool on) { GUIStartButton::isSend = on; }, true, true},
        {"a popup holding the input", [&](bool on) { gm->SetPopupEnabled(on); }, true, true},
        {"the prompt popup", [&](bool on) { gm->SetShowPromptGUI(on); }, false, true},
    };
    ASSERT_TRUE(RunUntil(State::Title));
    for (const Guard& g : guards) {
        if (!g.guardsStart) continue;
        SCOPED_TRACE(g.name);
        // One condition is on at a time, so an unchanged state can be put down to that condition.
        // The frame after switching it off lets the manager settle before the next.
        g.set(true);
        start->Click(at);
        EXPECT_EQ(gm->state(), State::Title);
        g.set(false);
        Frame();
    }
    // A refused click must send nothing, or a run would be reported that never began.
    EXPECT_TRUE(events.empty());

    slopeOwned = false;
    // The click is accepted but leads to the shop, so no GAME_BEGIN goes out. The shop then has to
    // be closed and the title reached before the start can be tried again.
    start->Click(at);
    EXPECT_EQ(gm->state(), State::Shop) << "a locked slope opens the shop";
    EXPECT_TRUE(events.empty());
    gm->SetShowShop(false);
    ASSERT_TRUE(RunUntil(State::Title));
    slopeOwned = true;
    start->Click(at);
    // With the slope owned and every guard off, the run is under way inside the click itself,
    // before a frame passes.
    EXPECT_EQ(gm->state(), State::Spawning);
    EXPECT_EQ(events, std::vector<std::string>{"GAME_BEGIN"});

    ASSERT_TRUE(RunUntil(State::Playing));
    // The restart is tried from a pause, so a refused click has to leave the state at Paused.
    gm->SetPaused(true);
    for (const Guard& g : guards) {
        if (!g.guardsRestart) continue;
        SCOPED_TRACE(g.name);
        g.set(true);
        restart->Click(at);
        EXPECT_EQ(gm->state(), State::Paused);
        g.set(false);
        Frame();
    }
    events.clear();
    restart->Click(at);
    // The order counts: the abandoned run's end has to go out before the next one's beginning.
    EXPECT_EQ(events, (std::vector<std::string>{"GAME_END", "GAME_BEGIN"})) << "a run left from the pause ends there";
    // The world is built again and the next run starts by itself.
    EXPECT_EQ(gm->state(), State::Initialising);
    ASSERT_TRUE(RunUntil(State::Playing));

    // After a finished run the restart only begins the next: the run sent its end when it finished.
    gm->toFinish();
    // Drops whatever finishing the run sent, so the list that follows holds the restart's own
    // events.
    events.clear();
    restart->gameObject().SetActive(true);
    restart->Click(at);
    EXPECT_EQ(events, std::vector<std::string>{"GAME_BEGIN"});
    EXPECT_TRUE(RunUntil(State::Playing));
}

TEST_F(GameManagerTest, PauseHomeAndBackMenuButtons) {
    std::vector<std::string> events;
    ManagerLinks::Get().publisher.sendEvent = [&](const std::string& name, int) { events.push_back(name); };
    auto* backMenu = engine::GameObject::Create("BackMenu", &templates->transform());
    backMenu->AddComponent<GUITransitionAnimator>()->initialState = GUITransitionAnimator::InitialState::Hidden;
    MakeManager([&](SkiGameManager& m) { m.guiBackMenuPrefab = backMenu; });
    auto* pause = engine::GameObject::Create("Pause")->AddComponent<GUIPauseButton>();
    pause->gameManager = gm;
    auto* home = engine::GameObject::Create("Home")->AddComponent<GUIHomeButton>();
    // The two answers are loose objects outside the question panel. They act through the manager,
    // so the panel's layout plays no part here.
    auto* yes = engine::GameObject::Create("Yes")->AddComponent<GUIBackMenu>();
    auto* no = engine::GameObject::Create("No")->AddComponent<GUIBackMenuCancel>();
    home->gameManager = yes->gameManager = no->gameManager = gm;
    const engine::Vector3 at(0.f);
    StartPlaying();

    pause->Click(at);
    EXPECT_EQ(gm->state(), State::Paused);
    // Home during a pause asks first; the pause button then closes the question, not the pause.
    home->Click(at);
    EXPECT_TRUE(gm->ShowBackMenu());
    pause->Click(at);
    EXPECT_FALSE(gm->ShowBackMenu());
    EXPECT_EQ(gm->state(), State::Paused);
    home->Click(at);
    no->Click(at);
    // Refusing closes the question and returns to the pause it was asked from, not to the run.
    EXPECT_FALSE(gm->ShowBackMenu());
    EXPECT_EQ(gm->state(), State::Paused);
    home->Click(at);
    yes->Click(at);
    EXPECT_EQ(gm->state(), State::Restarting);
    // One event for the whole exchange: pausing, asking twice and refusing sent none, and leaving
    // sent the end a single time.
    EXPECT_EQ(events, std::vector<std::string>{"GAME_END"});

    // After a run, home goes to the title.
    ASSERT_TRUE(RunUntil(State::Title));
    StartPlaying();
    gm->toFinish();
    // The run is already over, so home leaves at once without asking. It also stores the HomeVideo
    // key, of which just the presence is checked.
    home->Click(at);
    EXPECT_EQ(gm->state(), State::Restarting);
    EXPECT_TRUE(platform::PlayerPrefs::HasKey("HomeVideo"));
}

}  // namespace
