/*
 * Turns what happens in a run into statistics. Start subscribes to events of the game manager, the
 * player's forms and the stunts, and the handlers add to GameState under a stat name and, mostly,
 * a category. Travel is measured between tracking points, set when the form changes, and is closed
 * by an avalanche or a restart. Jumps have no event here: FixedUpdate watches the current form
 * leave and touch the ground. A spawning state resets the totals and the tracking; a restart
 * closes the last stretch and then logs which descriptors improved.
 */
#include "scoring/StatManager.h"

#include "core/SkiGameManager.h"
#include "persistence/GameState.h"
#include "player/Attachment.h"
#include "player/Collectable.h"
#include "player/Hazard.h"
#include "player/LevelTriggers.h"
#include "player/Player.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMounted.h"
#include "scoring/Stunts.h"
#include "world/CircleCollider.h"
#include "world/LineCollider.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

#include <cmath>
#include <limits>

namespace {

// A null form counts as not frozen, since the cast of null gives null.
bool IsFrozen(const Player* form) { return dynamic_cast<const PlayerSkierFrozen*>(form) != nullptr; }

engine::Vector3 PositionOf(const Player& form) { return form.transform().position(); }

// Whole units of x from a to b; a distance never counts backwards, nor past what an int holds.
int32_t FloorDistance(float fromX, float toX) {
    // Subtracts in double and rounds down: 10.2 to 14.9 gives 4, while going back from 14.9 to
    // 10.2 gives -5, which becomes 0 below.
    const double d = std::floor(double(toX) - double(fromX));
    // Written as a negation so that a NaN distance also ends up as 0.
    if (!(d > 0.0)) return 0;
    // The limit is tested before the cast, because converting a double outside the range of
    // int32_t is undefined.
    return d >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(d);
}

}  // namespace

int32_t StatDescriptor::Value() const {
    // Any mode other than Instance reads the session maximum.
    return mode == StatDescriptorMode::Instance ? GameState::GetStatInstanceMax(key, variant)
                                                : GameState::GetStatSessionMax(key, variant);
}

void StatManager::Fields(engine::FieldVisitor& f) {
    f("statDescriptors", statDescriptors);
    f("gameManager", gameManager);
}

// The pointers lead into statDescriptors, so they hold only while that vector is left unchanged.
std::vector<const StatDescriptor*> StatManager::ImprovedStats() const {
    std::vector<const StatDescriptor*> improved;
    for (const auto& d : statDescriptors) {
        const int32_t v = d.Value();
        // A value must beat the session's start and be above 1: going from 0 to 1 is not reported,
        // from 1 to 2 is.
        if (v > d.SessionStartValue() && v > 1) improved.push_back(&d);
    }
    return improved;
}

void StatManager::Start() {
    // Has to come before Subscribe, which reaches the state, spawn and avalanche events through
    // this reference. With no manager at all, the static events are still joined.
    if (!gameManager) gameManager = SkiGameManager::Instance();
    Subscribe(true);
}

void StatManager::OnDestroy() {
    // The static events outlive this object, so its handlers must be taken off before it goes.
    Subscribe(false);
    if (s_instance.Get() == this) s_instance.Reset();
}

void StatManager::Subscribe(bool on) {
    // Makes a repeated call harmless: a second subscribe would otherwise add the handlers twice
    // and count every event double.
    if (on == m_subscribed) return;
    m_subscribed = on;
    // Add and Remove share one list of (event, handler) pairs, so the two can never drift apart.
    auto both = [on, this](auto& event, auto method) { on ? event.Add(this, method) : event.Remove(this, method); };
    if (SkiGameManager* gm = gameManager.Get()) {
        // The state handler is a lambda that converts the enum, so it has no method pointer for
        // `both` to remove; it is removed by owner instead.
        if (on)
            gm->OnStateChanged.Add(this, [this](SkiGameManager::State s) { OnStateChanged(int32_t(s)); });
        else
            gm->OnStateChanged.Remove(this);
        both(gm->OnPlayerSpawn, &StatManager::OnPlayerSpawn);
        both(gm->OnDieByAvalanche, &StatManager::OnDieByAvalanche);
    }
    both(Player::OnPlayerMount, &StatManager::OnPlayerMount);
    both(Player::OnPlayerDismount, &StatManager::OnPlayerDismount);
    both(Player::OnPlayerAttach, &StatManager::OnPlayerAttach);
    both(Player::OnPlayerTakeDamage, &StatManager::OnPlayerTakeDamage);
    both(Player::OnPlayerBreakLine, &StatManager::OnPlayerBreakLine);
    both(Player::OnPlayerHitHazard, &StatManager::OnPlayerHitHazard);
    both(Player::OnPlayerFreeze, &StatManager::OnPlayerFreeze);
    both(PlayerSkierBellyslide::OnPlayerGetUp, &StatManager::OnBellyslideGetUp);
    both(PlayerPiledrive::OnPlayerGetUp, &StatManager::OnPiledriveGetUp);
    both(PlayerSkierFrozen::OnPlayerBreakOut, &StatManager::OnBreakOut);
    both(Stunt_Backflip::OnBackflipLanded, &StatManager::OnBackflipLanded);
    both(Stunt_Collect::OnCollectableBoost, &StatManager::OnCollectableBoost);
    both(Stunt_Glide::OnGlideIgnite, &StatManager::OnGlideIgnite);
    both(Stunt_LineSlide::OnLineSlide, &StatManager::OnLineSlide);
    both(Stunt_RideAvalanche::OnRideAvalanche, &StatManager::OnRideAvalanche);
    both(DoorTrigger::OnPlayerOpenDoor, &StatManager::OnPlayerOpenDoor);
}

void StatManager::OnStateChanged(int32_t state) {
    using S = SkiGameManager::State;
    if (state == int32_t(S::Spawning) || state == int32_t(S::FreeMapSpawning))
        OnRunStarted();
    else if (state == int32_t(S::Restarting))
        OnRestart();
}

void StatManager::OnRunStarted() {
    // The totals are cleared before the descriptors are told, so they start the session from the
    // cleared state.
    GameState::ResetStatSessionTotals();
    for (auto& d : statDescriptors) d.OnSessionStarted();
    const engine::Vector3 start = gameManager ? gameManager->StartPos() : engine::Vector3(0.f);
    // No form is tracked until the spawn event or the first tracking point names one. A jump still
    // open from the last run is dropped, not counted.
    m_travellingPlayer.Reset();
    m_travelStartPos = start;
    m_frozenTravelStartPos = start;
    m_jumpingPlayer.Reset();
    m_jumping = false;
    m_transferCount = 0;
    m_jumpStartPos = m_jumpEndPos = engine::Vector3(0.f);
}

void StatManager::OnRestart() {
    // The open stretch must be added before ImprovedStats reads the values, or the report would
    // miss the end of the run.
    if (const Player* tracked = m_travellingPlayer.Get()) CloseStretch(*tracked, PositionOf(*tracked).x);
    engine::Debug::Log("Checking stats...");
    for (const StatDescriptor* d : ImprovedStats())
        engine::Debug::Log("Stat improved: " + d->description + " (" + std::to_string(d->Value()) + " from " +
                           std::to_string(d->SessionStartValue()) + ")");
}

void StatManager::OnPlayerSpawn(Player* form) {
    if (!form) return;
    // A run that begins on a mount counts as a mount, though no mount event is involved.
    if (auto* mounted = dynamic_cast<PlayerSkierMounted*>(form)) GameState::IncrementStat("mount", mounted->mountCategory, 1);
    m_travellingPlayer = form;
    m_travelStartPos = PositionOf(*form);
}

void StatManager::OnDieByAvalanche(Player*) {
    // The run starts at x 0, so the run's distance stands for where the player was caught.
    if (const Player* tracked = m_travellingPlayer.Get(); tracked && gameManager)
        CloseStretch(*tracked, gameManager->CurrentDistance());
}

// The run ends at x: the stretch under way counts, and nothing of it is counted again afterwards.
void StatManager::CloseStretch(const Player& tracked, float x) {
    // A stretch from 120.5 to 200 adds 79. The frozen distance below is added on top of this, not
    // taken out of it.
    GameState::IncrementStat("travel", tracked.Category(), FloorDistance(m_travelStartPos.x, x));
    if (IsFrozen(&tracked))
        GameState::IncrementStat("frozen_travel", tracked.Category(), FloorDistance(m_frozenTravelStartPos.x, x));
    // This is what prevents double counting: after an avalanche has closed the stretch, OnRestart
    // finds no tracked form and adds nothing.
    m_travellingPlayer.Reset();
}

void StatManager::OnPlayerMount(Player* previous, Player* mounted) {
    if (!mounted) return;
    GameState::IncrementStat("mount", mounted->Category(), 1);
    if (previous && previous->Category() != "skier") {
        // Counts transfers in a row between mounts of one category. From the skier onto a penguin
        // is 0; penguin to penguin then adds 1, the next one adds 2, and a move to a reindeer adds
        // 1 again. The streak itself is the amount added, so the largest addition is the longest
        // streak.
        m_transferCount = previous->Category() == mounted->Category() ? m_transferCount + 1 : 1;
        GameState::IncrementStat("transfer", previous->Category() + "_" + mounted->Category(), m_transferCount);
    } else {
        m_transferCount = 0;
    }
    TrackingPoint(mounted);
}

// Ends the transfer streak but sets no tracking point, so the stretch under way stays open.
void StatManager::OnPlayerDismount(PlayerSkierMounted*, Player*) { m_transferCount = 0; }

void StatManager::OnPlayerAttach(Player*, Attachment* attachment) {
    if (attachment) GameState::IncrementStat("attach", attachment->attachmentCategory, 1);
}

void StatManager::OnPlayerTakeDamage(Player*, Player* next) {
    if (!next) return;
    TrackingPoint(next);
    if (dynamic_cast<PlayerPiledrive*>(next)) GameState::IncrementStat("piledrive", "", 1);
}

void StatManager::OnPlayerBreakLine(Player*, GeometryUtils::ContactInfo contact) {
    if (const LineCollider* line = contact.collider.Get()) GameState::IncrementStat("breakline", line->category, 1);
}

void StatManager::OnPlayerHitHazard(Player*, Hazard* hazard) {
    if (hazard) GameState::IncrementStat("hithazard", hazard->category, 1);
}

void StatManager::OnPlayerFreeze(Player*, PlayerSkierFrozen* frozen) {
    // Counts the freeze only; the frozen stretch begins when TrackingPoint is given a frozen form.
    if (frozen) GameState::IncrementStat("freeze", frozen->mountCategory, 1);
}

// This and the next two handlers cover the forms a player recovers from; each hands the form that
// follows to TrackingPoint, which closes the stretch if the category changed.
void StatManager::OnBellyslideGetUp(PlayerSkierBellyslide*, Player* next) {
    if (next) TrackingPoint(next);
}
void StatManager::OnPiledriveGetUp(PlayerPiledrive*, Player* next) {
    if (next) TrackingPoint(next);
}
void StatManager::OnBreakOut(Player* next) {
    if (next) TrackingPoint(next);
}

// Adds the number of flips, not one per landing, so a landing reported with 2 adds 2.
void StatManager::OnBackflipLanded(int flips, std::string category) { GameState::IncrementStat("backflip", category, flips); }

void StatManager::OnCollectableBoost(Player*, Collectable* collectable) {
    if (collectable) GameState::IncrementStat("collectable_boost", collectable->category, 1);
}

void StatManager::OnGlideIgnite(Player* form, FlamePowerup::Level) {
    if (form) GameState::IncrementStat("glide_boost", form->Category(), 1);
}

void StatManager::OnLineSlide(Player*, LineCollider* line) {
    if (line) GameState::IncrementStat("slide", line->category, 1);
}

void StatManager::OnRideAvalanche(Player* form) {
    if (form) GameState::IncrementStat("ride_avalanche", form->Category(), 1);
}

void StatManager::OnPlayerOpenDoor(Player* form, DoorTrigger*) {
    // Doors in the first 10 units of the run do not count: at 9.9 nothing is added, at 10 it is.
    if (form && gameManager && gameManager->CurrentDistance() >= 10.f)
        GameState::IncrementStat("passthrough", form->Category(), 1);
}

void StatManager::TrackingPoint(Player* next) {
    Player* tracked = m_travellingPlayer.Get();
    const engine::Vector3 pos = PositionOf(*next);
    // A stretch counts once, when the form it was covered on gives way to another category (or the run
    // ends), so that a form's longest addition is its longest stretch and its run total its distance.
    if (!tracked) {
        m_travelStartPos = pos;
    } else if (tracked->Category() != next->Category()) {
        GameState::IncrementStat("travel", tracked->Category(), FloorDistance(m_travelStartPos.x, pos.x));
        m_travelStartPos = pos;
    }
    if (IsFrozen(next)) {
        // Going from one frozen form to another keeps the first start, so the frozen stretch runs
        // on as one.
        if (!(tracked && IsFrozen(tracked))) m_frozenTravelStartPos = pos;
        m_travellingPlayer = next;
        return;
    }
    // Reached only when `next` is not frozen, so this is the thaw: frozen at 100 and free at 130.7
    // adds 30 to the category of the frozen form.
    if (tracked && IsFrozen(tracked))
        GameState::IncrementStat("frozen_travel", tracked->Category(), FloorDistance(m_frozenTravelStartPos.x, pos.x));
    // Moves on to the new form even within one category, where the start position is kept and the
    // stretch continues.
    m_travellingPlayer = next;
}

// Follows one jump at a time. It opens on the first step off the ground, its end moves along while
// the form is airborne, and it closes on landing, when the category changes or when there is no
// player form.
void StatManager::FixedUpdate() {
    PlayerForm* current = PlayerForm::Current();
    Player* form = current ? current->AsPlayer() : nullptr;
    if (!form) {
        if (m_jumping) FinishJump();
        m_jumpingPlayer.Reset();
        return;
    }
    const CircleCollider* collider = form->Collider();
    // A form without a collider counts as airborne.
    const bool onGround = collider && collider->OnGround();
    if (Player* jumper = m_jumpingPlayer.Get()) {
        // Compared by category, not by object, so a jump survives a swap to another form of the
        // same category.
        if (jumper->Category() == form->Category()) {
            if (onGround) {
                if (m_jumping) FinishJump();
            } else if (m_jumping) {
                // The end is the last airborne position, not the landing: leaving at 50.2 and last
                // seen in the air at 58.9 gives 8, even if the ground is touched at 59.4.
                m_jumpEndPos = PositionOf(*form);
            } else {
                StartJump(*form);
            }
            return;
        }
        // A change of category in the air ends the old form's jump, and the line below opens a new
        // one for the new form in the same step.
        if (m_jumping) FinishJump();
    }
    if (!onGround) StartJump(*form);
}

void StatManager::StartJump(Player& form) {
    m_jumping = true;
    // Both ends start out equal, so a jump lasting a single step has length 0 and FinishJump
    // leaves it out.
    m_jumpStartPos = m_jumpEndPos = PositionOf(form);
    m_jumpingPlayer = &form;
}

void StatManager::FinishJump() {
    m_jumping = false;
    const int32_t length = FloorDistance(m_jumpStartPos.x, m_jumpEndPos.x);
    if (const Player* jumper = m_jumpingPlayer.Get(); jumper && length > 0)
        GameState::IncrementStat("jump", jumper->Category(), length);
    // Cleared last, since the category of the jump is read from this form just above.
    m_jumpingPlayer.Reset();
}
