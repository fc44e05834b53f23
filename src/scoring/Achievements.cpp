/*
 * Holds the concrete challenges, each of which turns game events into progress. Most follow one
 * pattern: OnEnable subscribes a handler, OnDisable removes it, and the handler filters by mount,
 * category or place before calling IncrementCount. Chained challenges also write m_count back to 0
 * when the sequence breaks, while a few poll the current player in Update or FixedUpdate instead
 * of waiting for an event. Since a disabled challenge hears nothing, the two subscription methods
 * must stay exact mirrors of each other. Overrides of HasBasicRequirements decide whether a
 * challenge can be worked on at the moment.
 */
#include "scoring/Achievements.h"

#include "scoring/AchievementManager.h"
#include "scoring/StuntForms.h"
#include "scoring/Stunts.h"

#include "core/SkiGameManager.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "player/AttachNode.h"
#include "player/Attachment.h"
#include "player/Collectable.h"
#include "player/Hazard.h"
#include "player/LevelHazards.h"
#include "player/LevelTriggers.h"
#include "player/Player.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSkier.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMounted.h"
#include "player/Skier.h"
#include "world/LineCollider.h"
#include "world/Terrain.h"
#include "world/SecondarySpawners.h"

#include <fmt/format.h>

#include <algorithm>


namespace {

// An empty wanted category is a wildcard: "" accepts "yeti" and "eagle" alike, while "yeti"
// accepts only "yeti".
bool Matches(const std::string& wanted, const std::string& actual) { return wanted.empty() || wanted == actual; }
using StuntForms::InAir;
using StuntForms::OnGround;
float CurrentDistance() {
    const SkiGameManager* game = SkiGameManager::Instance();
    // Without a game the distance is 0, so the handlers that ask for a minimum distance refuse to
    // count.
    return game ? game->CurrentDistance() : 0.f;
}
// The attachments a form carries in its own sockets.
std::vector<Attachment*> Attachments(const Player* form) {
    std::vector<Attachment*> out;
    if (!form) return out;
    for (const auto& node : form->attachNodes)
        if (AttachNode* n = node.Get(); n && n->attachment()) out.push_back(n->attachment());
    return out;
}
int CountOfCategory(const Player* form, const std::string& category) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so penguin, yeti, penguin gives 2 for
    // "penguin".
    for (Attachment* a : Attachments(form)) n += a->attachmentCategory == category;
    return n;
}

// These events belong to the game manager object, unlike the static ones on Player or Hurdle, so
// the event is passed as a member pointer and looked up on the current instance. With no instance
// nothing is added or removed: a challenge needs the manager to exist at the moment it is enabled.
template <class T, class M>
void ListenToGame(engine::Event<Player*> SkiGameManager::*event, T* target, M method, bool on) {
    SkiGameManager* game = SkiGameManager::Instance();
    if (!game) return;
    if (on)
        (game->*event).Add(target, method);
    else
        (game->*event).Remove(target, method);
}

}  // namespace

void MountCountAchievement::Fields(engine::FieldVisitor& f) {
    // The base registers its fields first; an override that left this call out would lose the
    // inherited fields.
    Achievement_Count::Fields(f);
    f("requiredMountCategory", requiredMountCategory);
}

// ---------------------------------------------------------------- backflip

void Achievement_Backflip::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredConsecutiveCount", requiredConsecutiveCount);
    f("requiresCaves", requiresCaves);
}
void Achievement_Backflip::OnEnable() { Stunt_Backflip::OnBackflipLanded.Add(this, &Achievement_Backflip::OnBackflipLanded); }
void Achievement_Backflip::OnDisable() { Stunt_Backflip::OnBackflipLanded.Remove(this, &Achievement_Backflip::OnBackflipLanded); }

// The mount category comes with the event, so it is matched directly and not read from the current
// form. A landing adds its whole streak and not 1: with a required streak of 2, a landing that
// reports 3 adds 3 and one that reports 1 adds nothing.
void Achievement_Backflip::OnBackflipLanded(int consecutiveCount, std::string mountCategory) {
    if (consecutiveCount < requiredConsecutiveCount || !Matches(requiredMountCategory, mountCategory)) return;
    if (requiresCaves) {
        const Player* form = Achievement::CurrentPlayer();
        const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
        // The cave test uses the player's position at the time of landing. If the form or the
        // terrain is missing, the place cannot be known and the flip does not count.
        if (!form || !terrain || !terrain->IsPointInCave(form->transform().position())) return;
    }
    IncrementCount(consecutiveCount);
}

// ---------------------------------------------------------------- break line

void Achievement_BreakLine::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("lineColliderCategory", lineColliderCategory);
    f("chain", chain);
    f("requiredIgnitionLevel", requiredIgnitionLevel);
}
void Achievement_BreakLine::OnEnable() {
    Player::OnPlayerBreakLine.Add(this, &Achievement_BreakLine::OnBreakLine);
    Player::OnPlayerContact.Add(this, &Achievement_BreakLine::OnContact);
}
void Achievement_BreakLine::OnDisable() {
    Player::OnPlayerBreakLine.Remove(this, &Achievement_BreakLine::OnBreakLine);
    Player::OnPlayerContact.Remove(this, &Achievement_BreakLine::OnContact);
}
void Achievement_BreakLine::OnBreakLine(Player* form, GeometryUtils::ContactInfo contact) {
    const LineCollider* line = contact.collider.Get();
    // This is an exact comparison, not Matches: an empty lineColliderCategory accepts only lines
    // whose own category is empty.
    if (!line || line->category != lineColliderCategory) return;
    if (!CheckMountCategory(form, requiredMountCategory) || !form || form->IgnitionLevel() < requiredIgnitionLevel)
        return;
    IncrementCount(1);
}
void Achievement_BreakLine::OnContact(Player*, GeometryUtils::ContactInfo) {
    // In a chain the lines must be broken with no contact in between: after two breaks one contact
    // puts the count back to 0, and the next break counts as the first. The contact's details do
    // not matter.
    if (chain) m_count = 0;
}

// ---------------------------------------------------------------- collect and effects

void MountOrAttachmentAchievement::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredAttachmentCategory", requiredAttachmentCategory);
    f("eitherMountOrAttachment", eitherMountOrAttachment);
}
// Shared by the collect and effect challenges. With mount true and attachment false the result is
// true when eitherMountOrAttachment is set and false when both are needed.
bool MountOrAttachmentAchievement::CheckMountAndAttachment(const Player* form) const {
    const bool mount = CheckMountCategory(form, requiredMountCategory);
    const bool attachment = CheckAttachmentCategory(form, requiredAttachmentCategory);
    return eitherMountOrAttachment ? mount || attachment : mount && attachment;
}

void Achievement_Collect::Fields(engine::FieldVisitor& f) {
    MountOrAttachmentAchievement::Fields(f);
    f("requiredCollectableCategory", requiredCollectableCategory);
}
void Achievement_Collect::OnEnable() { Collectable::OnPlayerCollect.Add(this, &Achievement_Collect::OnPlayerCollect); }
void Achievement_Collect::OnDisable() { Collectable::OnPlayerCollect.Remove(this, &Achievement_Collect::OnPlayerCollect); }
// A null collectable is ignored before its category is read. Each accepted pickup counts 1, and an
// unset required category accepts every kind.
void Achievement_Collect::OnPlayerCollect(Player* form, Collectable* collectable) {
    if (collectable && Matches(requiredCollectableCategory, collectable->category) && CheckMountAndAttachment(form))
        IncrementCount(1);
}

void Achievement_TriggerEffect::Fields(engine::FieldVisitor& f) {
    MountOrAttachmentAchievement::Fields(f);
    f("requiredEffectCategory", requiredEffectCategory);
}
void Achievement_TriggerEffect::OnEnable() {
    EffectTrigger::OnPlayerTriggerEffect.Add(this, &Achievement_TriggerEffect::OnPlayerTriggerEffect);
}
void Achievement_TriggerEffect::OnDisable() {
    EffectTrigger::OnPlayerTriggerEffect.Remove(this, &Achievement_TriggerEffect::OnPlayerTriggerEffect);
}
void Achievement_TriggerEffect::OnPlayerTriggerEffect(Player* form, EffectTrigger* trigger) {
    // Works as in Achievement_Collect, with the trigger's effectCategory in place of the pickup's
    // category.
    if (trigger && Matches(requiredEffectCategory, trigger->effectCategory) && CheckMountAndAttachment(form))
        IncrementCount(1);
}

// ---------------------------------------------------------------- follow, freeze, get up

void Achievement_Follow::Fields(engine::FieldVisitor& f) {
    Achievement_Count::Fields(f);
    f("requiredLeaderCategory", requiredLeaderCategory);
    f("requiredFollowerCategories", requiredFollowerCategories);
}
void Achievement_Follow::OnEnable() { Player::OnPlayerFollow.Add(this, &Achievement_Follow::OnFollow); }
void Achievement_Follow::OnDisable() { Player::OnPlayerFollow.Remove(this, &Achievement_Follow::OnFollow); }
// The followers must match the required list in number, kind and order. With penguin, yeti
// required, the followers yeti, penguin do not count, and neither do penguin, yeti, eagle.
void Achievement_Follow::OnFollow(Player* leader) {
    if (!leader || !CheckMountCategory(leader, requiredLeaderCategory)) return;
    const auto& followers = leader->Followers();
    if (followers.size() != requiredFollowerCategories.size()) return;
    for (size_t i = 0; i < followers.size(); ++i) {
        // A follower that no longer exists leaves a null entry, which is treated as a mismatch.
        const Follower* follower = followers[i].Get();
        if (!follower || follower->followerCategory != requiredFollowerCategories[i]) return;
    }
    IncrementCount(1);
}

void Achievement_Freeze::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredAttachmentCategories", requiredAttachmentCategories);
    f("allowMountOrAttachment", allowMountOrAttachment);
}
void Achievement_Freeze::OnEnable() { Player::OnPlayerFreeze.Add(this, &Achievement_Freeze::OnPlayerFreeze); }
void Achievement_Freeze::OnDisable() { Player::OnPlayerFreeze.Remove(this, &Achievement_Freeze::OnPlayerFreeze); }
// Two forms are involved: the mount is judged on the form the player had before freezing, the
// attachments on the frozen form that replaces it.
void Achievement_Freeze::OnPlayerFreeze(Player* previous, PlayerSkierFrozen* frozen) {
    const bool m = CheckMountCategory(previous, requiredMountCategory);
    // An empty list makes this true. Together with allowMountOrAttachment that lets any freeze
    // count, whatever the mount was.
    const bool a = std::all_of(requiredAttachmentCategories.begin(), requiredAttachmentCategories.end(),
                               [&](const std::string& c) { return CheckAttachmentCategory(frozen, c); });
    if (allowMountOrAttachment ? m || a : m && a) IncrementCount(1);
}

void Achievement_GetUp::Fields(engine::FieldVisitor& f) {
    Achievement_Count::Fields(f);
    f("airOnly", airOnly);
}
void Achievement_GetUp::OnEnable() { PlayerSkierBellyslide::OnPlayerGetUp.Add(this, &Achievement_GetUp::OnGetUp); }
void Achievement_GetUp::OnDisable() { PlayerSkierBellyslide::OnPlayerGetUp.Remove(this, &Achievement_GetUp::OnGetUp); }
void Achievement_GetUp::OnGetUp(PlayerSkierBellyslide*, Player* next) {
    // The air test looks at the form the player gets up into, not at the bellyslide being left.
    if (!airOnly || InAir(next)) IncrementCount(1);
}

// ---------------------------------------------------------------- hazards, hurdles, ignition, jumps

void Achievement_HitHazard::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredHazardCategory", requiredHazardCategory);
    f("requiredIgnitionLevel", requiredIgnitionLevel);
}
void Achievement_HitHazard::OnEnable() { Player::OnPlayerHitHazard.Add(this, &Achievement_HitHazard::OnHitHazard); }
void Achievement_HitHazard::OnDisable() { Player::OnPlayerHitHazard.Remove(this, &Achievement_HitHazard::OnHitHazard); }
void Achievement_HitHazard::OnHitHazard(Player* form, Hazard* hazard) {
    if (!hazard || !form || !Matches(requiredHazardCategory, hazard->category)) return;
    if (!CheckMountCategory(form, requiredMountCategory) || form->IgnitionLevel() < requiredIgnitionLevel) return;
    // The hazard decides how much it is worth: one with a count of 3 adds 3 in a single hit.
    IncrementCount(hazard->count);
}

void Achievement_Hurdle::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredHurdleCategory", requiredHurdleCategory);
    f("requiresCaves", requiresCaves);
}
void Achievement_Hurdle::OnEnable() { Hurdle::OnJump.Add(this, &Achievement_Hurdle::OnJumpHurdle); }
void Achievement_Hurdle::OnDisable() { Hurdle::OnJump.Remove(this, &Achievement_Hurdle::OnJumpHurdle); }
void Achievement_Hurdle::OnJumpHurdle(Player* form, Hurdle* hurdle, bool insideCave) {
    if (!hurdle || !CheckMountCategory(form, requiredMountCategory)) return;
    // Whether the jump took place in a cave comes with the event, so no terrain lookup is needed
    // here; the flag matters only when requiresCaves is set.
    if (!Matches(requiredHurdleCategory, hurdle->category) || (requiresCaves && !insideCave)) return;
    IncrementCount(1);
}

void Achievement_Ignite::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredIgnitionLevel", requiredIgnitionLevel);
}
void Achievement_Ignite::OnEnable() { Player::OnPlayerIgnite.Add(this, &Achievement_Ignite::OnPlayerIgnite); }
void Achievement_Ignite::OnDisable() { Player::OnPlayerIgnite.Remove(this, &Achievement_Ignite::OnPlayerIgnite); }
void Achievement_Ignite::OnPlayerIgnite(Player* form, FlameLevel level) {
    // The required level is a minimum, so igniting at a higher level counts as well.
    if (level >= requiredIgnitionLevel && CheckMountCategory(form, requiredMountCategory)) IncrementCount(1);
}

void Achievement_Jump::OnEnable() { Skier::OnSkierJump.Add(this, &Achievement_Jump::OnSkierJump); }
void Achievement_Jump::OnDisable() { Skier::OnSkierJump.Remove(this, &Achievement_Jump::OnSkierJump); }
void Achievement_Jump::OnSkierJump(Skier* skier) {
    const Player* form = Achievement::CurrentPlayer();
    // The event is raised for skiers in general, so comparing colliders tells whether this one is
    // the player's own. The null test must come first: two missing colliders would otherwise
    // compare equal and count a stranger's jump.
    if (!form || !skier || !form->Collider() || form->Collider() != skier->Collider()) return;
    // These forms do not count as a jump even when the collider is the player's.
    if (StuntForms::IsBellyslide(form) || StuntForms::IsFrozen(form) || dynamic_cast<const PlayerPiledrive*>(form)) return;
    if (CheckMountCategory(form, requiredMountCategory)) IncrementCount(1);
}

void Achievement_Piledrive::OnEnable() { Player::OnPlayerTakeDamage.Add(this, &Achievement_Piledrive::OnPlayerTakeDamage); }
void Achievement_Piledrive::OnDisable() {
    Player::OnPlayerTakeDamage.Remove(this, &Achievement_Piledrive::OnPlayerTakeDamage);
}
// A piledrive is recognised by its result: the damage has turned the player into a
// PlayerPiledrive. A null next form fails the cast and adds nothing.
void Achievement_Piledrive::OnPlayerTakeDamage(Player*, Player* next) {
    if (dynamic_cast<PlayerPiledrive*>(next)) IncrementCount(1);
}

void Achievement_RideAvalanche::OnEnable() {
    Stunt_RideAvalanche::OnRideAvalanche.Add(this, &Achievement_RideAvalanche::OnRideAvalanche);
}
void Achievement_RideAvalanche::OnDisable() {
    Stunt_RideAvalanche::OnRideAvalanche.Remove(this, &Achievement_RideAvalanche::OnRideAvalanche);
}
void Achievement_RideAvalanche::OnRideAvalanche(Player* form) {
    if (CheckMountCategory(form, requiredMountCategory)) IncrementCount(1);
}

void Achievement_PassThroughBoost::OnEnable() { BoostTrigger::OnPlayerBoost.Add(this, &Achievement_PassThroughBoost::OnPlayerBoost); }
void Achievement_PassThroughBoost::OnDisable() {
    BoostTrigger::OnPlayerBoost.Remove(this, &Achievement_PassThroughBoost::OnPlayerBoost);
}
void Achievement_PassThroughBoost::OnPlayerBoost(Player* form) {
    // Boosts taken before a distance of 10 are ignored: at 9.5 nothing is added, at exactly 10 the
    // boost counts.
    if (CurrentDistance() >= 10.f && CheckMountCategory(form, requiredMountCategory)) IncrementCount(1);
}

void Achievement_PassThroughDoor::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredDoorCategory", requiredDoorCategory);
}
void Achievement_PassThroughDoor::OnEnable() {
    DoorTrigger::OnPlayerOpenDoor.Add(this, &Achievement_PassThroughDoor::OnPlayerOpenDoor);
}
void Achievement_PassThroughDoor::OnDisable() {
    DoorTrigger::OnPlayerOpenDoor.Remove(this, &Achievement_PassThroughDoor::OnPlayerOpenDoor);
}
void Achievement_PassThroughDoor::OnPlayerOpenDoor(Player* form, DoorTrigger* door) {
    // Uses the same minimum distance as the boost challenge, so doors at the very start of a run
    // add nothing.
    if (CurrentDistance() >= 10.f && CheckMountCategory(form, requiredMountCategory) && door &&
        Matches(requiredDoorCategory, door->doorCategory))
        IncrementCount(1);
}

// ---------------------------------------------------------------- distance and time leaves

void Achievement_AvoidCollect::Fields(engine::FieldVisitor& f) {
    Achievement_Distance::Fields(f);
    f("collectableCategories", collectableCategories);
}
void Achievement_AvoidCollect::OnEnable() {
    // The base has its own work to do on enabling and disabling, so both overrides must call it
    // besides handling their own event.
    Achievement_Distance::OnEnable();
    Collectable::OnPlayerCollect.Add(this, &Achievement_AvoidCollect::OnPlayerCollect);
}
void Achievement_AvoidCollect::OnDisable() {
    Achievement_Distance::OnDisable();
    Collectable::OnPlayerCollect.Remove(this, &Achievement_AvoidCollect::OnPlayerCollect);
}
// Picking up a listed category starts the distance again, while other pickups leave it alone. With
// an empty list nothing is found and the distance is not cleared here.
void Achievement_AvoidCollect::OnPlayerCollect(Player*, Collectable* collectable) {
    if (collectable && std::find(collectableCategories.begin(), collectableCategories.end(), collectable->category) !=
                           collectableCategories.end())
        ClearDistance();
}

void Achievement_NoInputDistance::OnEnable() {
    Achievement_Distance::OnEnable();
    // The press is reported by the game manager, so this goes through ListenToGame, and OnDisable
    // passes the same event and method with false to undo it.
    ListenToGame(&SkiGameManager::OnPlayerInputPressed, this, &Achievement_NoInputDistance::OnPlayerInputPressed, true);
}
void Achievement_NoInputDistance::OnDisable() {
    Achievement_Distance::OnDisable();
    ListenToGame(&SkiGameManager::OnPlayerInputPressed, this, &Achievement_NoInputDistance::OnPlayerInputPressed, false);
}

// Progress is time in seconds: each tumbling frame adds its own length, so 60 frames of 1/60 s add
// 1. A pause in the tumbling adds nothing but takes nothing away here either.
void Achievement_Tumble::Update() {
    const auto* belly = dynamic_cast<const PlayerSkierBellyslide*>(Achievement::CurrentPlayer());
    if (belly && belly->IsTumbling()) Increment(engine::Time::deltaTime());
}

// ---------------------------------------------------------------- mount

void Achievement_Mount::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("mode", mode);
    f("airOnly", airOnly);
    f("chain", chain);
    f("firstOnly", firstOnly);
    f("isFirst", isFirst);
}
// The mode can hold mounting, attaching or both, and only the events it names are subscribed.
// OnDisable removes both regardless, so a mode changed while enabled leaves no handler behind.
void Achievement_Mount::OnEnable() {
    if (Has(Mode::Mount)) Player::OnPlayerMount.Add(this, &Achievement_Mount::OnMount);
    if (Has(Mode::Attach)) Player::OnPlayerAttach.Add(this, &Achievement_Mount::OnAttach);
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Mount::OnPlayerSpawn, true);
}
void Achievement_Mount::OnDisable() {
    Player::OnPlayerMount.Remove(this, &Achievement_Mount::OnMount);
    Player::OnPlayerAttach.Remove(this, &Achievement_Mount::OnAttach);
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Mount::OnPlayerSpawn, false);
}
void Achievement_Mount::OnMount(Player* previous, Player* mounted) {
    bool match = Has(Mode::Mount) && mounted && Matches(requiredMountCategory, mounted->Category());
    // A mount in the air needs both ends off the ground: the form being left and the one being
    // entered.
    if (match && airOnly && (OnGround(mounted) || OnGround(previous))) match = false;
    const bool first = isFirst;
    // Any mount uses up the first chance, matching or not. With firstOnly set, mounting an eagle
    // and then the required yeti therefore adds nothing.
    isFirst = false;
    if (match) {
        // A match that is refused only because it was not the first leaves the count as it is;
        // chain resets on mounts that do not match.
        if (!firstOnly || first) IncrementCount(1);
    } else if (chain) {
        m_count = 0;
    }
}
void Achievement_Mount::OnAttach(Player* form, Attachment* attachment) {
    // For attachments the same requiredMountCategory field is compared with the attachment's
    // category, so one setting serves both modes.
    if (!attachment || !Matches(requiredMountCategory, attachment->attachmentCategory)) return;
    if (airOnly && !InAir(form)) return;
    IncrementCount(1);
}
// Starting a run already on the required mount counts as mounting it, except with airOnly, since a
// spawn is not a mount made in the air.
void Achievement_Mount::OnPlayerSpawn(Player* form) {
    if (Has(Mode::Mount) && !airOnly && form && CheckMountCategory(form, requiredMountCategory)) IncrementCount(1);
}

// ---------------------------------------------------------------- transfer

void Achievement_Transfer::Fields(engine::FieldVisitor& f) {
    Achievement_Count::Fields(f);
    f("mountCategories", mountCategories);
    f("airOnly", airOnly);
}
void Achievement_Transfer::Validate(engine::FieldErrors& e) const {
    Achievement_Count::Validate(e);
    // The sequence reads the entry of each step up to the goal.
    e.Require(int(mountCategories.size()) >= requiredCount, "mountCategories", "needs at least requiredCount entries");
}
void Achievement_Transfer::OnEnable() {
    Player::OnPlayerMount.Add(this, &Achievement_Transfer::OnMount);
    Player::OnPlayerDismount.Add(this, &Achievement_Transfer::OnDismount);
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Transfer::OnPlayerSpawn, true);
}
void Achievement_Transfer::OnDisable() {
    Player::OnPlayerMount.Remove(this, &Achievement_Transfer::OnMount);
    Player::OnPlayerDismount.Remove(this, &Achievement_Transfer::OnDismount);
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Transfer::OnPlayerSpawn, false);
}
// The count doubles as the position in the sequence: with three entries and a count of 1 the
// second entry is expected, and at 3 there is none left and the result is null. The pointer leads
// into mountCategories and is valid only while that list stays unchanged.
const std::string* Achievement_Transfer::Expected() const {
    return m_count >= 0 && size_t(m_count) < mountCategories.size() ? &mountCategories[size_t(m_count)] : nullptr;
}
// Spawning on the first entry's mount is the first step: a count of 0 becomes 1, and Expected then
// names the second entry.
void Achievement_Transfer::OnPlayerSpawn(Player* form) {
    if (!mountCategories.empty() && form && CheckMountCategory(form, mountCategories.front())) IncrementCount(1);
}
void Achievement_Transfer::OnMount(Player*, Player* mounted) {
    // A mount other than the expected one puts the sequence back to 0, and it is not tried again
    // as a new start: at count 1, mounting the first entry once more gives 0, not 1.
    const std::string* expected = Expected();
    if ((!airOnly || OnGround(mounted)) && expected && mounted && Matches(*expected, mounted->Category()))
        IncrementCount(1);
    else
        m_count = 0;
}
void Achievement_Transfer::OnDismount(PlayerSkierMounted* left, Player*) {
    // Leaving a mount while it is on the ground ends the sequence, whatever was reached before.
    if (OnGround(left)) m_count = 0;
}

// ---------------------------------------------------------------- taxi

void Achievement_Taxi::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("requiredAttachmentCategories", requiredAttachmentCategories);
    f("attachmentMode", attachmentMode);
}
void Achievement_Taxi::OnEnable() {
    Player::OnPlayerMount.Add(this, &Achievement_Taxi::OnMount);
    Player::OnPlayerAttach.Add(this, &Achievement_Taxi::OnAttach);
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Taxi::OnSpawn, true);
}
void Achievement_Taxi::OnDisable() {
    Player::OnPlayerMount.Remove(this, &Achievement_Taxi::OnMount);
    Player::OnPlayerAttach.Remove(this, &Achievement_Taxi::OnAttach);
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Taxi::OnSpawn, false);
}
bool Achievement_Taxi::IsRequiredAttachment(const std::string& category) const {
    return std::find(requiredAttachmentCategories.begin(), requiredAttachmentCategories.end(), category) !=
           requiredAttachmentCategories.end();
}
// Judges what the form carries right now. In AllTogether mode the whole list must be present for a
// single increment; otherwise every required attachment on board adds 1, so a mount that already
// carries two adds 2.
void Achievement_Taxi::CheckPlayer(Player* form) {
    if (!form || !CheckMountCategory(form, requiredMountCategory)) return;
    if (attachmentMode == AttachmentMode::AllTogether) {
        if (std::all_of(requiredAttachmentCategories.begin(), requiredAttachmentCategories.end(),
                        [&](const std::string& c) { return CheckAttachmentCategory(form, c); }))
            IncrementCount(1);
        return;
    }
    // The enabled test is repeated for each attachment, so counting stops as soon as an earlier
    // increment has led to the challenge being switched off.
    for (Attachment* a : Attachments(form))
        if (IsRequiredAttachment(a->attachmentCategory) && isActiveAndEnabled()) IncrementCount(1);
}
void Achievement_Taxi::OnMount(Player*, Player* mounted) {
    if (mounted && mounted->Category() == requiredMountCategory)
        if (AchievementManager* manager = Manager()) manager->OnIncrement(*this);
    CheckPlayer(mounted);
}
void Achievement_Taxi::OnAttach(Player* form, Attachment* attachment) {
    if (!form || !attachment || !CheckMountCategory(form, requiredMountCategory)) return;
    if (attachmentMode == AttachmentMode::CountEachAttachment) {
        // Only the new arrival is counted. Going on to CheckPlayer would count the attachments
        // already on board a second time: with two aboard, a third must add 1, not 3.
        if (IsRequiredAttachment(attachment->attachmentCategory)) IncrementCount(1);
        return;
    }
    // A count of exactly 1 means the new attachment is the first of its category, so the effect
    // plays once per kind and not for duplicates.
    if (CountOfCategory(form, attachment->attachmentCategory) == 1)
        if (AchievementManager* manager = Manager()) manager->OnIncrement(*this);
    CheckPlayer(form);
}

// ---------------------------------------------------------------- every mount

void Achievement_EveryMount::OnEnable() {
    Player::OnPlayerMount.Add(this, &Achievement_EveryMount::OnMount);
    Player::OnPlayerAttach.Add(this, &Achievement_EveryMount::OnAttach);
}
void Achievement_EveryMount::OnDisable() {
    Player::OnPlayerMount.Remove(this, &Achievement_EveryMount::OnMount);
    Player::OnPlayerAttach.Remove(this, &Achievement_EveryMount::OnAttach);
}
// Completes in one go and not by counting: the form must be the required mount and carry at least
// one penguin, one yeti and one eagle at the same moment. The mount is compared exactly, so an
// empty requirement is no wildcard here.
void Achievement_EveryMount::CheckPlayer(Player* form) {
    const auto* mounted = dynamic_cast<const PlayerSkierMounted*>(form);
    if (!mounted || mounted->mountCategory != requiredMountCategory) return;
    for (const char* animal : {"penguin", "yeti", "eagle"})
        if (CountOfCategory(form, animal) < 1) return;
    Complete();
}
void Achievement_EveryMount::OnMount(Player*, Player* mounted) {
    if (mounted && mounted->Category() == requiredMountCategory)
        if (AchievementManager* manager = Manager()) manager->OnIncrement(*this);
    CheckPlayer(mounted);
}
void Achievement_EveryMount::OnAttach(Player* form, Attachment* attachment) {
    // Shows the effect for the first attachment of a category on any PlayerSkier form, even before
    // the required mount is reached; CheckPlayer then decides about completion.
    if (dynamic_cast<PlayerSkier*>(form) && attachment && CountOfCategory(form, attachment->attachmentCategory) == 1)
        if (AchievementManager* manager = Manager()) manager->OnIncrement(*this);
    CheckPlayer(form);
}

// ---------------------------------------------------------------- line contact

void Achievement_LineContact::Fields(engine::FieldVisitor& f) {
    MountCountAchievement::Fields(f);
    f("lineColliderCategory", lineColliderCategory);
    f("allowTakeoff", allowTakeoff);
    f("resetOnLand", resetOnLand);
    f("requiredIgnitionLevel", requiredIgnitionLevel);
}
void Achievement_LineContact::OnEnable() {
    Player::OnPlayerContact.Add(this, &Achievement_LineContact::OnContact);
    Player::OnPlayerTakeoff.Add(this, &Achievement_LineContact::OnTakeoff);
}
void Achievement_LineContact::OnDisable() {
    Player::OnPlayerContact.Remove(this, &Achievement_LineContact::OnContact);
    Player::OnPlayerTakeoff.Remove(this, &Achievement_LineContact::OnTakeoff);
}
// Tracks one ride at a time through m_lastLineCollider. Contact with a suitable line starts a
// ride, more contact with the same line changes nothing, and contact with something else ends it,
// which adds 1 unless resetOnLand is set. Moving straight to another suitable line only replaces
// the remembered one and adds nothing for the first.
void Achievement_LineContact::OnContact(Player* form, GeometryUtils::ContactInfo contact) {
    LineCollider* line = contact.collider.Get();
    LineCollider* remembered = m_lastLineCollider.Get();
    // The normal must point upwards, so landing on top counts and touching the underside does not:
    // (0, 1, 0) gives 1 and (0, -1, 0) gives -1. A belly slide starts a ride only for a challenge
    // that asks for "bellyslide". Mount and ignition level are checked at the start of the ride.
    const bool starts = line && line != remembered && line->category == lineColliderCategory &&
                        (!StuntForms::IsBellyslide(form) || requiredMountCategory == "bellyslide") &&
                        glm::dot(contact.normal, engine::Vector3(0.f, 1.f, 0.f)) > 0.f && form &&
                        CheckMountCategory(form, requiredMountCategory) && form->IgnitionLevel() >= requiredIgnitionLevel;
    if (starts) {
        m_lastLineCollider = line;
        return;
    }
    if (line == remembered || (!line && !remembered)) return;
    // With resetOnLand the ride has to end in a takeoff to count, so touching something else
    // forfeits it and also clears the progress, unless the challenge is persistent.
    if (resetOnLand) {
        if (!persistent) m_count = 0;
        m_lastLineCollider.Reset();
    } else if (remembered) {
        m_lastLineCollider.Reset();
        IncrementCount(1);
    }
}
void Achievement_LineContact::OnTakeoff(Player* form) {
    // The ride is read before the reference is reset, because the reset must happen on any
    // takeoff, even one that does not count. The mount is checked again, as it may have changed
    // during the ride.
    const bool riding = m_lastLineCollider.Get() != nullptr;
    m_lastLineCollider.Reset();
    if (riding && allowTakeoff && CheckMountCategory(form, requiredMountCategory)) IncrementCount(1);
}

// ---------------------------------------------------------------- credits

namespace {
bool CreditsSpawning() { return CreditsSpawner::Spawning(); }
}  // namespace

void Achievement_Credits::OnEnable() {
    // An attempt does not survive a disable: after enabling, a new spawn during the credits has to
    // start it again.
    m_running = false;
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Credits::OnPlayerSpawn, true);
}
void Achievement_Credits::OnDisable() {
    ListenToGame(&SkiGameManager::OnPlayerSpawn, this, &Achievement_Credits::OnPlayerSpawn, false);
}
// An attempt starts only at a spawn, and only if the credits are already spawning and the form is
// on the required mount.
void Achievement_Credits::OnPlayerSpawn(Player* form) {
    if (CreditsSpawning() && form && CheckMountCategory(form, requiredMountCategory)) m_running = true;
}
void Achievement_Credits::Update() {
    if (!m_running) return;
    const Player* form = Achievement::CurrentPlayer();
    // The mount is tested before the end of the credits, so losing it in the same frame as the
    // credits finish still fails the attempt.
    if (!form || !CheckMountCategory(form, requiredMountCategory)) {
        m_running = false;
    } else if (!CreditsSpawning()) {
        m_running = false;
        IncrementCount(1);
    }
}
// During a run the challenge is open only while the credits are spawning and the player is on the
// required mount; outside a run only the base requirements matter. A copy made in an ordinary run
// therefore waits, and the manager enables it before the next run.
bool Achievement_Credits::HasBasicRequirements() const {
    const SkiGameManager* game = SkiGameManager::Instance();
    if (game && game->Started()) {
        const Player* form = Achievement::CurrentPlayer();
        if (!CreditsSpawning() || !form || !CheckMountCategory(form, requiredMountCategory)) return false;
    }
    return Achievement::HasBasicRequirements();
}

// ---------------------------------------------------------------- caves

void Achievement_PassThroughCave::FixedUpdate() { Step(Achievement::CurrentPlayer()); }

// Counts a cave on the way out. The mount is checked on entering and again on leaving: riding a
// yeti in and out adds 1, while entering on foot and mounting inside adds nothing. Changes in
// between are not noticed.
void Achievement_PassThroughCave::Step(const Player* form) {
    if (!form) {
        // Without a player the visit is forgotten, so a new form cannot finish a cave that the old
        // one entered.
        m_wasInCave = m_wasOnCorrectMount = false;
        return;
    }
    const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    if (terrain && terrain->IsPointInCave(form->transform().position())) {
        // Only the first step inside records the mount; later steps must not overwrite it, or
        // mounting inside the cave would pass as having ridden in.
        if (!m_wasInCave) {
            m_wasInCave = true;
            m_wasOnCorrectMount = CheckMountCategory(form, requiredMountCategory);
        }
        return;
    }
    const bool counts = m_wasInCave && m_wasOnCorrectMount && CheckMountCategory(form, requiredMountCategory);
    // The result is already held in counts, so the flags can be cleared here, ready for the next
    // cave.
    m_wasInCave = m_wasOnCorrectMount = false;
    if (counts) IncrementCount(1);
}

// ---------------------------------------------------------------- distance signs

void Achievement_PassDistanceSign::Fields(engine::FieldVisitor& f) {
    Achievement_Count::Fields(f);
    f("requiredMaxDistance", requiredMaxDistance);
    f("requiredHurdleCategory", requiredHurdleCategory);
    f("requiresCaves", requiresCaves);
    f("isNotAlone", isNotAlone);
}
void Achievement_PassDistanceSign::OnEnable() { Hurdle::OnJump.Add(this, &Achievement_PassDistanceSign::OnJumpHurdle); }
void Achievement_PassDistanceSign::OnDisable() { Hurdle::OnJump.Remove(this, &Achievement_PassDistanceSign::OnJumpHurdle); }
// The player must be on something other than plain skis: an empty category, "none" and "skier" all
// fail, and so does having no player.
bool Achievement_PassDistanceSign::HasOtherRequirements() const {
    const Player* form = Achievement::CurrentPlayer();
    const std::string category = form ? form->Category() : std::string();
    return !category.empty() && category != "none" && category != "skier";
}
void Achievement_PassDistanceSign::OnJumpHurdle(Player* form, Hurdle* hurdle, bool insideCave) {
    if (!hurdle || !form || !Matches(requiredHurdleCategory, hurdle->category) || (requiresCaves && !insideCave)) return;
    if (const Player* current = Achievement::CurrentPlayer())
        engine::Debug::Log(fmt::format("transform: {}", current->transform().position().x));
    // The sign's distance must equal the setting, which is no upper limit here: with 500, signs at
    // 400 and 600 are both passed over.
    if (float(hurdle->hurdledistance) != requiredMaxDistance) return;
    // The requirements are tested again at the moment of the jump, because the mount can have
    // changed since the challenge was enabled.
    if (HasOtherRequirements() && HasBasicRequirements()) IncrementCount(1);
}

// ---------------------------------------------------------------- second chances

void Achievement_SecondChance::Fields(engine::FieldVisitor& f) {
    Achievement_Count::Fields(f);
    f("requiredMaxDistance", requiredMaxDistance);
}
void Achievement_SecondChance::OnEnable() {
    ListenToGame(&SkiGameManager::OnSecondChance, this, &Achievement_SecondChance::OnSecondChance, true);
}
void Achievement_SecondChance::OnDisable() {
    ListenToGame(&SkiGameManager::OnSecondChance, this, &Achievement_SecondChance::OnSecondChance, false);
}
void Achievement_SecondChance::OnSecondChance(Player* form) {
    // A negative setting lifts the distance limit. With 1000, a second chance at x = 900 counts
    // and one at exactly 1000 does not; without a form only the negative setting counts.
    if (requiredMaxDistance < 0.f || (form && form->transform().position().x < requiredMaxDistance)) IncrementCount(1);
}
// Outside a run this is true, so the challenge can be picked in advance. During a run it needs a
// player still short of the distance: with 1000, a player at 1200 can no longer meet it.
bool Achievement_SecondChance::RunRequirements() const {
    const SkiGameManager* game = SkiGameManager::Instance();
    if (!game || !game->Started()) return true;
    const Player* form = Achievement::CurrentPlayer();
    return form && form->transform().position().x < requiredMaxDistance;
}
bool Achievement_SecondChance::HasBasicRequirements() const {
    return RunRequirements() && Achievement::HasBasicRequirements();
}

// Replaces the base requirements instead of adding to them: besides the run check, only the
// unlocked state of requiredItem counts. Without an item the challenge stays closed, which is why
// Validate insists on one.
bool Achievement_SecondChance_new::HasBasicRequirements() const {
    if (!RunRequirements()) return false;
    return requiredItem.Get() && ChallengeItemLinks::Get().unlocked(*requiredItem.Get());
}
void Achievement_SecondChance_new::Validate(engine::FieldErrors& e) const {
    Achievement_SecondChance::Validate(e);
    e.Require(requiredItem.Get() != nullptr, "requiredItem", "must name the item");
}
