// The social platform of this edition: sign-in fails, submissions complete in order.
#include "engine/GameObject.h"
#include "persistence/PersistenceTest.h"
#include "scoring/LevelManager.h"
#include "scoring/SocialManager.h"

#include <gtest/gtest.h>

namespace {

// Drives the social manager through sign-in and score submission, and the level manager through a
// rank lookup, on the persistence fixture. No frame is run between a call and its check, so the
// sign-in answers and the submission callbacks must have arrived by the time the calls return.
class SocialManagerTest : public persistence_test::PersistenceTest {};

TEST_F(SocialManagerTest, AuthenticationFailsAndIsCounted) {
    auto* social = engine::GameObject::Create("Social")->AddComponent<SocialManager>();
    EXPECT_EQ(SocialManager::Instance(), social);
    std::vector<bool> results;
    SocialManager::OnAuthenticate.Add(this, [&](bool ok) { results.push_back(ok); });
    social->Authenticate(false);
    social->Authenticate(true);
    SocialManager::OnAuthenticate.Remove(this);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    // Both calls are counted, whichever flag they were given, and the count lives in the player
    // preferences rather than in the manager.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("gc_auth_fail_count"), 2);
    EXPECT_FALSE(social->IsLocalUserAuthenticated());
}

TEST_F(SocialManagerTest, SubmissionsCompleteOnceEachInOrder) {
    auto* social = engine::GameObject::Create("Social")->AddComponent<SocialManager>();
    std::vector<std::string> order;
    social->SubmitScore("a", 1, [&](bool ok) {
        order.push_back(ok ? "a" : "a failed");
        // Submitted from inside a completion: it waits for this one to end.
        social->SubmitScore("c", 3, [&](bool) { order.push_back("c"); });
        order.push_back("a done");
    });
    social->SubmitScore("b", 2, nullptr);
    social->SubmitScore("d", 4, [&](bool) { order.push_back("d"); });
    // The entry c follows "a done" because its submission waits for a's callback to return, and it
    // precedes d, which is submitted later. The null callback of b leaves no entry and must not
    // stop the queue.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a done", "c", "d"}));
}

TEST_F(SocialManagerTest, RankLevelFromCompletedChallenges) {
    auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
    for (int need : {2, 3, 4}) levels->levelDescriptors.push_back({need, {}, {}, {}, {}});
    levels->Load();
    // With needs of 2, 3 and 4 and no challenge completed here, the level is 1, not 0.
    EXPECT_EQ(levels->CurrentLevel(), 1);
    EXPECT_EQ(LevelManager::Instance(), levels);
}

}  // namespace
