// Scoring as the game manager reaches it: the rank level and the commentator.
#include "core/ManagerLinks.h"
#include "scoring/CommentManager.h"
#include "scoring/LevelManager.h"

namespace {

[[maybe_unused]] const bool linked = [] {
    auto& scoring = ManagerLinks::Get().scoring;
    scoring.loadProgress = [] {
        if (LevelManager* levels = LevelManager::Instance()) levels->Load();
    };
    scoring.currentLevel = [] {
        const LevelManager* levels = LevelManager::Instance();
        return levels ? levels->CurrentLevel() : 1;
    };
    scoring.hideCommentator = [] {
        if (CommentManager* comments = CommentManager::Instance()) comments->HideGUI();
    };
    scoring.countRunForComments = [] {
        if (CommentManager* comments = CommentManager::Instance()) comments->IncrementRuns();
    };
    return true;
}();

}  // namespace
