#include "scoring/ScoringComponents.h"

#include "scoring/AchievementManager.h"
#include "scoring/CommentManager.h"
#include "scoring/LevelManager.h"
#include "scoring/SocialManager.h"
#include "scoring/StuntManager.h"
#include "scoring/Stunts.h"

#include "engine/Registry.h"

void RegisterScoringComponents() {
    engine::RegisterComponent<AchievementManager>("AchievementManager");
    engine::RegisterComponent<CommentManager>("CommentManager");
    engine::RegisterComponent<LevelManager>("LevelManager");
    engine::RegisterComponent<SocialManager>("SocialManager");
    engine::RegisterComponent<StuntManager>("StuntManager");
    engine::RegisterComponent<Stunt_Glide>("Stunt_Glide");
    engine::RegisterComponent<Stunt_Backflip>("Stunt_Backflip");
    engine::RegisterComponent<Stunt_LineSlide>("Stunt_LineSlide");
    engine::RegisterComponent<Stunt_CeilingTap>("Stunt_CeilingTap");
    engine::RegisterComponent<Stunt_BreakLine>("Stunt_BreakLine");
    engine::RegisterComponent<Stunt_Mount>("Stunt_Mount");
    engine::RegisterComponent<Stunt_Attach>("Stunt_Attach");
    engine::RegisterComponent<Stunt_Collect>("Stunt_Collect");
    engine::RegisterComponent<Stunt_PassThroughDoor>("Stunt_PassThroughDoor");
    engine::RegisterComponent<Stunt_RideAvalanche>("Stunt_RideAvalanche");
    engine::RegisterComponent<Stunt_SmashHazard>("Stunt_SmashHazard");
    engine::RegisterComponent<Stunt_TriggerEffect>("Stunt_TriggerEffect");
}
