/*
 * Decides when a remark may speak and how long it rests afterwards. The rest counter lives in the
 * preferences under the id, so a template and its live copy share it. Complete draws a new rest,
 * IncrementRuns lowers it and CanActivate waits until it is used up.
 */
#include "scoring/Comment.h"

#include "core/ManagerLinks.h"
#include "scoring/CommentManager.h"
#include "scoring/LevelManager.h"
#include "world/SecondarySpawners.h"

#include "engine/Random.h"
#include "platform/PlayerPrefs.h"

void Comment::Fields(engine::FieldVisitor& f) {
    f("id", id);
    f("messages", messages);
    f("minRunsForReplay", minRunsForReplay);
    f("maxRunsForReplay", maxRunsForReplay);
    f("maxLevel", maxLevel);
}

void Comment::Validate(engine::FieldErrors& e) const {
    e.Require(!id.empty(), "id", "names the comment's rest counter and must not be empty");
    e.Require(minRunsForReplay >= 0 && minRunsForReplay <= maxRunsForReplay, "minRunsForReplay",
              "must be 0 or more and at most maxRunsForReplay");
}

int Comment::RestCounter() const { return platform::PlayerPrefs::GetInt(id, 0); }

bool Comment::CanActivate() const {
    if (RestCounter() > 0) return false;
    if (maxLevel < 0) return true;
    const LevelManager* levels = LevelManager::Instance();
    // Without a level manager the rank counts as 1, so a maxLevel of 0 blocks the comment and 1
    // lets it through.
    return maxLevel >= (levels ? levels->CurrentLevel() : 1);
}

void Comment::ShowMessagesAndComplete() {
    // The credits have the screen to themselves; the comment waits for a run of its own.
    if (const CreditsSpawner* credits = CreditsSpawner::Instance(); credits && credits->EnableSpawning()) return;
    for (const CommentatorMessage& message : messages) ManagerLinks::Get().screens.showCommentatorMessage(message);
    Complete();
}

void Comment::Complete() {
    // Both ends included.
    platform::PlayerPrefs::SetInt(id, engine::Random::Range(minRunsForReplay, maxRunsForReplay + 1));
    if (CommentManager* manager = CommentManager::Instance()) manager->OnComplete(*this);
}

void Comment::Reset() { platform::PlayerPrefs::SetInt(id, 0); }

// Counts down, despite the name: 2 becomes 1. It may pass below zero, which CanActivate treats
// like zero.
void Comment::IncrementRuns() { platform::PlayerPrefs::SetInt(id, RestCounter() - 1); }
