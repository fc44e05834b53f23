// Scoring as the game manager reaches it: the rank level, the combo and the commentator.
#include "core/ManagerLinks.h"
#include "scoring/CommentManager.h"
#include "scoring/LevelManager.h"
#include "scoring/StuntManager.h"

namespace {

[[maybe_unused]] const bool linked = [] {
    auto& scoring = ManagerLinks::Get().scoring;
    scoring.loadProgress = [] {
        if (LevelManager* levels = LevelManager::Instance()) levels->Load();
        // A stunt manager that started before the levels were loaded takes its cap now.
        if (StuntManager* stunts = StuntManager::Instance()) stunts->Reset();
    };
    scoring.currentLevel = [] {
        const LevelManager* levels = LevelManager::Instance();
        return levels ? levels->CurrentLevel() : 1;
    };
    scoring.combo = [] {
        const StuntManager* stunts = StuntManager::Instance();
        return stunts ? stunts->Combo() : 0;
    };
    scoring.resetStunts = [] {
        if (StuntManager* stunts = StuntManager::Instance()) stunts->Reset();
    };
    scoring.armComboShields = [] {
        StuntManager* stunts = StuntManager::Instance();
        if (!stunts) return;
        const auto& equipped = ManagerLinks::Get().items.itemEquipped;
        stunts->ArmComboShields([&](const std::string& name) { return equipped && equipped(name); });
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
