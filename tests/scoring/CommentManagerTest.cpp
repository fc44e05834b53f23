// The commentator's comments: when each may speak, how long it rests after speaking, and what makes
// each trigger speak. The window is a recorder of what it was asked to say.
#include "scoring/CommentManager.h"
#include "scoring/Comments.h"
#include "scoring/ScoringFixture.h"
#include "scoring/Stunts.h"

#include "core/ManagerLinks.h"
#include "player/Follower.h"
#include "player/Hazard.h"
#include "player/PlayerSkierMounted.h"
#include "platform/PlayerPrefs.h"

#include <string>
#include <vector>

using namespace scoringtest;

namespace {

// Records in said the text of each message the commentator would show. A test adds its comments
// under an inactive parent, then calls MakeCommentManager, which takes whatever is there at that
// moment, and then raises game events and compares said or LiveIds.
class CommentManagerTest : public StuntTest {
public:
    CommentManager* manager = nullptr;
    engine::GameObject* commentTemplates = nullptr;
    std::vector<std::string> said;

    void SetUp() override {
        StuntTest::SetUp();
        // One test calls SetUp again for each of its cases, so the form and the messages of the
        // case before are dropped here.
        form = nullptr;
        said.clear();
        ManagerLinks::Get().screens.showCommentatorMessage = [this](const CommentatorMessage& m) { said.push_back(m.text); };
        commentTemplates = engine::GameObject::Create("CommentTemplates");
        commentTemplates->SetActive(false);
        // Sixteen levels of one challenge each.
        auto* levelObject = engine::GameObject::Create("Levels");
        levels = levelObject->AddComponent<LevelManager>();
        levels->levelDescriptors.resize(16);
        // One challenge per level makes the rank easy to set: Load(0) gives level 1 and Load(15)
        // gives level 16.
        for (auto& d : levels->levelDescriptors) d.pointsToComplete = 1;
        levels->Load(0);
    }
    // Gives the comment a single message, so what is said is known beforehand. The tune function
    // runs last and may change any of the defaults set here.
    template <class T>
    T* AddComment(const std::string& id, const std::string& text, const std::function<void(T&)>& tune = {}) {
        auto* go = engine::GameObject::Create(id, &commentTemplates->transform());
        T* c = go->AddComponent<T>();
        c->id = id;
        c->messages = {{text, CommentatorExpression::Face_Talk_wide}};
        // With both bounds equal the rest is exactly two runs instead of a length picked from a
        // range.
        c->minRunsForReplay = c->maxRunsForReplay = 2;
        if (tune) tune(*c);
        return c;
    }
    void MakeCommentManager() {
        auto* go = engine::GameObject::Create("Comments");
        go->SetActive(false);
        manager = go->AddComponent<CommentManager>();
        // The children are looked up by the base type Comment, so any kind of comment is found. A
        // comment added after this loop would not reach the manager.
        for (size_t i = 0; i < commentTemplates->transform().childCount(); ++i)
            manager->comments.emplace_back(commentTemplates->transform().GetChild(i).gameObject().GetComponent<Comment>());
        go->SetActive(true);
        Frame();  // its first start loads the comments that may speak
    }
    // Entries whose comment is gone are passed over, so a retired comment does not appear.
    std::vector<std::string> LiveIds() const {
        std::vector<std::string> ids;
        for (const auto& c : manager->ActiveComments())
            if (c) ids.push_back(c->id);
        return ids;
    }
    // The runs a comment still has to rest, kept in the preferences under its id; 0 when nothing
    // is stored.
    static int Counter(const std::string& id) { return platform::PlayerPrefs::GetInt(id, 0); }
};

// Speaking sets the counter to 2 and retires the comment. The first IncrementRuns leaves 1 and the
// comment stays away; the second ends the rest and it is live again, so the next flip makes the
// second message.
TEST_F(CommentManagerTest, ACommentThatSpokeRestsForItsRunsThenSpeaksAgain) {
    AddComment<Comment_Backflip>("flip", "COMMENT_FLIP");
    MakeCommentManager();
    Stunt_Backflip::OnBackflipLanded(1, "skier");
    Frame();
    Stunt_Backflip::OnBackflipLanded(1, "skier");  // retired: it does not speak twice
    EXPECT_EQ(said, std::vector<std::string>{"COMMENT_FLIP"});
    EXPECT_EQ(Counter("flip"), 2);
    EXPECT_TRUE(LiveIds().empty());

    manager->IncrementRuns();
    EXPECT_TRUE(LiveIds().empty());  // one run of rest left
    manager->IncrementRuns();
    EXPECT_EQ(LiveIds(), std::vector<std::string>{"flip"});
    Stunt_Backflip::OnBackflipLanded(1, "skier");
    EXPECT_EQ(said.size(), 2u);
}

// At level 16 a limit of 15 shuts a comment out, while -1 means no limit. At level 4 all may
// speak, but of two templates with one id only the first becomes live, so D is not said.
TEST_F(CommentManagerTest, RankLevelsAndSharedIdsDecideWhichCommentsAreLive) {
    AddComment<Comment_Freeze>("limited", "A", [](Comment& c) { c.maxLevel = 15; });
    AddComment<Comment_Freeze>("unlimited", "B", [](Comment& c) { c.maxLevel = -1; });
    AddComment<Comment_Freeze>("shared", "C");
    AddComment<Comment_Freeze>("shared", "D");
    levels->Load(15);  // level 16
    ASSERT_EQ(levels->CurrentLevel(), 16);
    MakeCommentManager();
    EXPECT_EQ(LiveIds(), (std::vector<std::string>{"unlimited"}));

    levels->Load(3);
    manager->LoadComments();
    // The comment already live keeps its place at the front, and the newly allowed ones follow in
    // the order of the templates. The freeze event then makes them speak in this same order.
    EXPECT_EQ(LiveIds(), (std::vector<std::string>{"unlimited", "limited", "shared"}));
    Player::OnPlayerFreeze(nullptr, nullptr);
    EXPECT_EQ(said, (std::vector<std::string>{"B", "A", "C"}));
    // The two templates of one id rest together.
    manager->IncrementRuns();
    manager->IncrementRuns();
    EXPECT_EQ(LiveIds().size(), 3u);
}

// The delay is 2. The first spawn gets 1 before the restart, and the 2 that follow run past the
// moment it was due, so silence shows that the wait was cancelled and not merely unfinished. The
// second spawn starts a full new delay, which 2.1 just exceeds.
TEST_F(CommentManagerTest, TheIntroSpeaksAfterItsDelayUnlessTheRunRestartsFirst) {
    AddComment<Comment_Intro>("intro", "HELLO", [](Comment_Intro& c) { c.delay = 2.f; });
    MakeCommentManager();
    gm->OnStateChanged(SkiGameManager::State::Spawning);
    Run(1.f);
    gm->OnStateChanged(SkiGameManager::State::Restarting);
    Run(2.f);
    EXPECT_TRUE(said.empty());
    gm->OnStateChanged(SkiGameManager::State::Spawning);
    Run(2.1f);
    EXPECT_EQ(said, std::vector<std::string>{"HELLO"});
}

TEST_F(CommentManagerTest, TriggersSpeakOnlyWhenTheirConditionHolds) {
    struct Case {
        const char* name;
        std::function<void(CommentManagerTest&)> make;
        std::function<void(CommentManagerTest&)> events;
        size_t spoken;
    };
    // Makes a new rock for each hit, so the comment has to count hits over different rocks. The
    // form must exist before this is called.
    auto rock = [](CommentManagerTest& t) {
        auto* h = engine::GameObject::Create("Rock")->AddComponent<Hazard>();
        h->category = "rock";
        Player::OnPlayerHitHazard(t.form, h);
    };
    const std::vector<Case> cases = {
        {"a rock hit never speaks on the first counted hit",
         [](CommentManagerTest& t) { t.AddComment<Comment_HitHazard>("rock", "R", [](auto& c) { c.chance = 1.f; }); },
         [&](CommentManagerTest& t) { t.MakeForm("skier"); rock(t); }, 0},
        {"the second counted rock hit speaks when the chance allows",
         [](CommentManagerTest& t) { t.AddComment<Comment_HitHazard>("rock", "R", [](auto& c) { c.chance = 1.f; }); },
         [&](CommentManagerTest& t) { t.MakeForm("skier"); rock(t); rock(t); }, 1},
        {"a chance of 0 never speaks",
         [](CommentManagerTest& t) { t.AddComment<Comment_HitHazard>("rock", "R", [](auto& c) { c.chance = 0.f; }); },
         [&](CommentManagerTest& t) { t.MakeForm("skier"); for (int i = 0; i < 20; ++i) rock(t); }, 0},
        {"rocks hit on a mount are not counted",
         [](CommentManagerTest& t) { t.AddComment<Comment_HitHazard>("rock", "R", [](auto& c) { c.chance = 1.f; }); },
         [](CommentManagerTest&) {
             // Three hits at a chance of 1 would be enough on skis, so silence here can only come
             // from the mount.
             auto* mounted = engine::GameObject::Create("Penguin")->AddComponent<PlayerSkierMounted>();
             auto* h = engine::GameObject::Create("Rock")->AddComponent<Hazard>();
             h->category = "rock";
             for (int i = 0; i < 3; ++i) Player::OnPlayerHitHazard(mounted, h);
         }, 0},
        {"a reindeer leader with one follower speaks",
         [](CommentManagerTest& t) { t.AddComment<Comment_Follow>("deer", "F"); },
         [](CommentManagerTest& t) {
             FakeForm* leader = t.MakeForm("reindeer");
             // The follower joins before the event is raised, since the number of followers is
             // what the comment checks then.
             leader->AddFollower(*engine::GameObject::Create("F1")->AddComponent<Follower>());
             Player::OnPlayerFollow(leader);
         }, 1},
        {"a reindeer leader with two followers does not",
         [](CommentManagerTest& t) { t.AddComment<Comment_Follow>("deer", "F"); },
         [](CommentManagerTest& t) {
             FakeForm* leader = t.MakeForm("reindeer");
             leader->AddFollower(*engine::GameObject::Create("F1")->AddComponent<Follower>());
             leader->AddFollower(*engine::GameObject::Create("F2")->AddComponent<Follower>());
             Player::OnPlayerFollow(leader);
         }, 0},
        {"a backflip short of the count is quiet",
         [](CommentManagerTest& t) {
             t.AddComment<Comment_Backflip>("flip3", "B", [](auto& c) { c.requiredConsecutiveCount = 3; });
         },
         [](CommentManagerTest&) { Stunt_Backflip::OnBackflipLanded(2, "skier"); }, 0},
        {"a mount of another category is quiet, one of its category speaks",
         [](CommentManagerTest& t) { t.AddComment<Comment_Mount>("penguin", "P"); },
         [](CommentManagerTest& t) {
             // One message in total is expected, so the yeti must stay silent and the penguin must
             // speak.
             Player::OnPlayerMount(nullptr, t.MakeForm("yeti"));
             Player::OnPlayerMount(nullptr, t.MakeForm("penguin"));
         }, 1},
        {"a mount in the air is quiet for a ground-only comment",
         [](CommentManagerTest& t) { t.AddComment<Comment_Mount>("penguin", "P", [](auto& c) { c.groundOnly = true; }); },
         [](CommentManagerTest& t) { Player::OnPlayerMount(nullptr, t.MakeForm("penguin")); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the fixture down and sets it up again by hand, so each case starts with a new
        // manager, no comments and nothing said. The calls the test framework makes around the
        // test pair up with the first TearDown and the last SetUp.
        TearDown();
        SetUp();
        c.make(*this);
        MakeCommentManager();
        c.events(*this);
        EXPECT_EQ(said.size(), c.spoken);
    }
}

}  // namespace
