/*
 * Enters the scoring classes in the engine's component registry: managers, commentator triggers,
 * achievements and stunts, one call for each. Nothing here happens until RegisterScoringComponents
 * is called, so the call has to come before these components are needed by name. Each line pairs a
 * class, given as the template argument, with a string that repeats its name. The function itself
 * keeps no state and takes no decisions.
 */
#include "scoring/ScoringComponents.h"

#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"
#include "scoring/Achievements.h"
#include "scoring/Comment.h"
#include "scoring/CommentManager.h"
#include "scoring/Comments.h"
#include "scoring/LevelManager.h"
#include "scoring/SocialManager.h"
#include "scoring/StatManager.h"
#include "scoring/StuntManager.h"
#include "scoring/Stunts.h"

#include "engine/Registry.h"

// The compiler does not compare the class with the string: a typing error in the string still
// builds, but registers the class under another name. A new scoring component needs its header
// included above and a line of its own here.
void RegisterScoringComponents() {
    engine::RegisterComponent<AchievementManager>("AchievementManager");
    engine::RegisterComponent<CommentManager>("CommentManager");
    // The base is registered beside its derived triggers because each line covers exactly one
    // type; registering Comment does not bring in the classes derived from it.
    engine::RegisterComponent<Comment>("Comment");
    engine::RegisterComponent<Comment_Intro>("Comment_Intro");
    engine::RegisterComponent<Comment_Backflip>("Comment_Backflip");
    engine::RegisterComponent<Comment_Glide>("Comment_Glide");
    engine::RegisterComponent<Comment_Freeze>("Comment_Freeze");
    engine::RegisterComponent<Comment_TapToRecover>("Comment_TapToRecover");
    engine::RegisterComponent<Comment_Tired>("Comment_Tired");
    engine::RegisterComponent<Comment_Follow>("Comment_Follow");
    engine::RegisterComponent<Comment_Mount>("Comment_Mount");
    engine::RegisterComponent<Comment_HitHazard>("Comment_HitHazard");
    engine::RegisterComponent<Comment_Attach>("Comment_Attach");
    // Registration does not fill a manager's Instance(). LevelManager and SocialManager, like
    // CommentManager above, set that pointer in Awake, so it stays null until one of them wakes.
    engine::RegisterComponent<LevelManager>("LevelManager");
    engine::RegisterComponent<SocialManager>("SocialManager");
    engine::RegisterComponent<StatManager>("StatManager");
    engine::RegisterComponent<StuntManager>("StuntManager");
    // Unlike Comment, no plain Achievement is registered, just the specific ones.
    engine::RegisterComponent<Achievement_Distance>("Achievement_Distance");
    engine::RegisterComponent<Achievement_Height>("Achievement_Height");
    engine::RegisterComponent<Achievement_Backflip>("Achievement_Backflip");
    engine::RegisterComponent<Achievement_BreakLine>("Achievement_BreakLine");
    engine::RegisterComponent<Achievement_Collect>("Achievement_Collect");
    engine::RegisterComponent<Achievement_Follow>("Achievement_Follow");
    engine::RegisterComponent<Achievement_Freeze>("Achievement_Freeze");
    engine::RegisterComponent<Achievement_GetUp>("Achievement_GetUp");
    engine::RegisterComponent<Achievement_HitHazard>("Achievement_HitHazard");
    engine::RegisterComponent<Achievement_Hurdle>("Achievement_Hurdle");
    engine::RegisterComponent<Achievement_Ignite>("Achievement_Ignite");
    engine::RegisterComponent<Achievement_Jump>("Achievement_Jump");
    engine::RegisterComponent<Achievement_Piledrive>("Achievement_Piledrive");
    engine::RegisterComponent<Achievement_RideAvalanche>("Achievement_RideAvalanche");
    engine::RegisterComponent<Achievement_PassThroughBoost>("Achievement_PassThroughBoost");
    engine::RegisterComponent<Achievement_PassThroughDoor>("Achievement_PassThroughDoor");
    engine::RegisterComponent<Achievement_TriggerEffect>("Achievement_TriggerEffect");
    engine::RegisterComponent<Achievement_AvoidCollect>("Achievement_AvoidCollect");
    engine::RegisterComponent<Achievement_NoInputDistance>("Achievement_NoInputDistance");
    engine::RegisterComponent<Achievement_Tumble>("Achievement_Tumble");
    engine::RegisterComponent<Achievement_Mount>("Achievement_Mount");
    engine::RegisterComponent<Achievement_Transfer>("Achievement_Transfer");
    engine::RegisterComponent<Achievement_Taxi>("Achievement_Taxi");
    engine::RegisterComponent<Achievement_EveryMount>("Achievement_EveryMount");
    engine::RegisterComponent<Achievement_LineContact>("Achievement_LineContact");
    engine::RegisterComponent<Achievement_Credits>("Achievement_Credits");
    engine::RegisterComponent<Achievement_PassThroughCave>("Achievement_PassThroughCave");
    engine::RegisterComponent<Achievement_PassDistanceSign>("Achievement_PassDistanceSign");
    // This class and the `_new` one below are separate types under separate names, and neither
    // line stands in for the other. Removing one takes its name out of the registry.
    engine::RegisterComponent<Achievement_SecondChance>("Achievement_SecondChance");
    engine::RegisterComponent<Achievement_SecondChance_new>("Achievement_SecondChance_new");
    // The static events that comments and statistics listen to, such as
    // Stunt_Glide::OnGlideIgnite, belong to the class. Listeners can subscribe to them whether or
    // not a stunt component exists.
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
