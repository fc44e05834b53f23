/*
 * Turns game events into spoken comments. While enabled, a comment is subscribed to the events it
 * cares about, and each handler filters what it is told and calls ShowMessagesAndComplete when the
 * condition holds. OnDisable removes what OnEnable added, so the two must stay in step.
 * Comment_Intro differs in speaking after a delay, through a named invoke that has to be cancelled
 * if the run restarts or the comment is disabled. Comment_HitHazard alone keeps a count between
 * events; the others decide from the event and the state of the forms at that moment.
 */
#include "scoring/Comments.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "player/AttachNode.h"
#include "player/Attachment.h"
#include "player/Hazard.h"
#include "player/Player.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierMounted.h"
#include "player/PlayerSkierSleeping.h"
#include "scoring/Stunts.h"
#include "world/CircleCollider.h"

#include "engine/Methods.h"
#include "engine/Random.h"

#include <algorithm>

// ---------------------------------------------------------------- intro

void Comment_Intro::Fields(engine::FieldVisitor& f) {
    // The base fields are visited first, here and in the other overrides; without this call the
    // fields shared by all comments would be skipped.
    Comment::Fields(f);
    f("delay", delay);
    f("requiredItem", requiredItem);
    f("noSoundOnly", noSoundOnly);
}

// The string is the key by which Invoke and CancelInvoke find the method, so the three spellings
// must agree.
void Comment_Intro::Methods(engine::MethodTable& m) { m("ShowDelayedMessage", &Comment_Intro::ShowDelayedMessage); }

void Comment_Intro::OnEnable() {
    // The handler is a lambda with no name to remove it by, so OnDisable removes it by its owner,
    // `this`.
    if (SkiGameManager* gm = SkiGameManager::Instance())
        gm->OnStateChanged.Add(this, [this](SkiGameManager::State s) { OnStateChanged(int(s)); });
}

void Comment_Intro::OnDisable() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->OnStateChanged.Remove(this);
    // Drops a message still waiting out its delay, so that a disabled comment does not speak.
    CancelInvoke("ShowDelayedMessage");
}

// A spawn starts the wait and a restart cancels it, so a message from the old run cannot appear in
// the next. The item and the sound settings are tested at the spawn, not when the delay ends:
// turning the sound on during the wait does not stop the message.
void Comment_Intro::OnStateChanged(int state) {
    using S = SkiGameManager::State;
    if (state == int(S::Restarting)) {
        CancelInvoke("ShowDelayedMessage");
        return;
    }
    if (state != int(S::Spawning) && state != int(S::FreeMapSpawning)) return;
    if (!requiredItem.empty() && !ManagerLinks::Get().items.itemEquipped(requiredItem)) return;
    if (noSoundOnly) {
        // A missing sound manager counts as silence, and either effects or music being on is
        // enough to hold the message back.
        const SoundManager* sound = SoundManager::Instance();
        if (sound && (sound->SFXEnabled() || sound->MusicEnabled())) return;
    }
    Invoke("ShowDelayedMessage", delay);
}

// ---------------------------------------------------------------- stunts

void Comment_Backflip::Fields(engine::FieldVisitor& f) {
    Comment::Fields(f);
    f("requiredConsecutiveCount", requiredConsecutiveCount);
}
void Comment_Backflip::OnEnable() { Stunt_Backflip::OnBackflipLanded.Add(this, &Comment_Backflip::OnBackflipLanded); }
void Comment_Backflip::OnDisable() { Stunt_Backflip::OnBackflipLanded.Remove(this, &Comment_Backflip::OnBackflipLanded); }
void Comment_Backflip::OnBackflipLanded(int consecutiveCount, std::string) {
    // The count is a minimum, not an exact match: with 3 required, a landing reported as 2 is
    // silent while 3 and 4 both speak.
    if (consecutiveCount >= requiredConsecutiveCount) ShowMessagesAndComplete();
}

void Comment_Glide::Fields(engine::FieldVisitor& f) {
    Comment::Fields(f);
    f("requiredLevel", requiredLevel);
}
void Comment_Glide::OnEnable() { Stunt_Glide::OnGlideIgnite.Add(this, &Comment_Glide::OnGlideIgnite); }
void Comment_Glide::OnDisable() { Stunt_Glide::OnGlideIgnite.Remove(this, &Comment_Glide::OnGlideIgnite); }
void Comment_Glide::OnGlideIgnite(Player*, FlamePowerup::Level level) {
    // Compares by enum order, so reordering FlamePowerup::Level changes which levels pass.
    if (level >= requiredLevel) ShowMessagesAndComplete();
}

// ---------------------------------------------------------------- the player's forms

void Comment_Freeze::OnEnable() { Player::OnPlayerFreeze.Add(this, &Comment_Freeze::OnPlayerFreeze); }
void Comment_Freeze::OnDisable() { Player::OnPlayerFreeze.Remove(this, &Comment_Freeze::OnPlayerFreeze); }
void Comment_Freeze::OnPlayerFreeze(Player*, PlayerSkierFrozen*) { ShowMessagesAndComplete(); }

void Comment_TapToRecover::OnEnable() { Player::OnPlayerTakeDamage.Add(this, &Comment_TapToRecover::OnPlayerTakeDamage); }
void Comment_TapToRecover::OnDisable() {
    Player::OnPlayerTakeDamage.Remove(this, &Comment_TapToRecover::OnPlayerTakeDamage);
}
void Comment_TapToRecover::OnPlayerTakeDamage(Player*, Player* next) {
    // The form after the damage decides, not the one that was hit. A null `next` fails the cast
    // and stays silent.
    if (dynamic_cast<PlayerSkierBellyslide*>(next)) ShowMessagesAndComplete();
}

void Comment_Tired::Fields(engine::FieldVisitor& f) {
    Comment::Fields(f);
    f("category", category);
}
void Comment_Tired::OnEnable() { PlayerSkierMounted::OnMountDetach.Add(this, &Comment_Tired::OnMountDetach); }
void Comment_Tired::OnDisable() { PlayerSkierMounted::OnMountDetach.Remove(this, &Comment_Tired::OnMountDetach); }
void Comment_Tired::OnMountDetach(PlayerSkierMounted* mount) {
    if (mount && mount->mountCategory == category) ShowMessagesAndComplete();
}

void Comment_Follow::Fields(engine::FieldVisitor& f) {
    Comment::Fields(f);
    f("category", category);
    f("minFollowers", minFollowers);
    f("maxFollowers", maxFollowers);
}
void Comment_Follow::OnEnable() { Player::OnPlayerFollow.Add(this, &Comment_Follow::OnPlayerFollow); }
void Comment_Follow::OnDisable() { Player::OnPlayerFollow.Remove(this, &Comment_Follow::OnPlayerFollow); }
void Comment_Follow::OnPlayerFollow(Player* leader) {
    if (!leader || leader->Category() != category) return;
    const int n = int(leader->Followers().size());
    // Both ends are included: with the defaults 0 and 1, a leader with one follower speaks and one
    // with two does not. A minimum above the maximum never speaks.
    if (n >= minFollowers && n <= maxFollowers) ShowMessagesAndComplete();
}

void Comment_Mount::Fields(engine::FieldVisitor& f) {
    Comment::Fields(f);
    f("category", category);
    f("groundOnly", groundOnly);
    f("airOnly", airOnly);
}
void Comment_Mount::OnEnable() { Player::OnPlayerMount.Add(this, &Comment_Mount::OnPlayerMount); }
void Comment_Mount::OnDisable() { Player::OnPlayerMount.Remove(this, &Comment_Mount::OnPlayerMount); }
void Comment_Mount::OnPlayerMount(Player* previous, Player* mounted) {
    if (!mounted || mounted->Category() != category) return;
    // A missing form or one without a collider counts as not touching the ground.
    auto touching = [](const Player* form) {
        const CircleCollider* collider = form ? form->Collider() : nullptr;
        return collider && collider->OnGround();
    };
    // Either form on the ground makes it a ground mount: a skier in the air who lands on a
    // standing mount counts as grounded.
    const bool onGround = touching(previous) || touching(mounted);
    // On the ground only airOnly can silence it, in the air only groundOnly. With neither flag set
    // every matching mount speaks; with both set none does.
    if (onGround ? !airOnly : !groundOnly) ShowMessagesAndComplete();
}

void Comment_HitHazard::Fields(engine::FieldVisitor& f) {
    Comment::Fields(f);
    f("category", category);
    f("chance", chance);
    f("skierOnly", skierOnly);
    f("minCount", minCount);
}
void Comment_HitHazard::OnEnable() {
    // Hits are counted from the moment the comment is enabled, so enabling it again starts over.
    m_count = 0;
    Player::OnPlayerHitHazard.Add(this, &Comment_HitHazard::OnPlayerHitHazard);
}
void Comment_HitHazard::OnDisable() { Player::OnPlayerHitHazard.Remove(this, &Comment_HitHazard::OnPlayerHitHazard); }
void Comment_HitHazard::OnPlayerHitHazard(Player* form, Hazard* hazard) {
    if (!hazard || hazard->category != category) return;
    // Tests for forms to leave out rather than for the skier, so a new form passes unless it
    // derives from one of these. The return comes before the count, so such hits do not bring the
    // comment nearer to minCount either.
    if (skierOnly && form &&
        (dynamic_cast<PlayerSkierBellyslide*>(form) || dynamic_cast<PlayerSkierMounted*>(form) ||
         dynamic_cast<PlayerSkierSleeping*>(form)))
        return;
    // The count rises before the test: with minCount 1 the first hit is only counted, and the
    // second is the first that may speak.
    ++m_count;
    // `chance` is the share of hits that speak: a value below it, so 0.25 speaks one hit in four.
    if (m_count > minCount && engine::Random::value() < chance) ShowMessagesAndComplete();
}

void Comment_Attach::Fields(engine::FieldVisitor& f) {
    Comment::Fields(f);
    f("categories", categories);
    f("requiredAttachmentCount", requiredAttachmentCount);
    f("requiredMountCategory", requiredMountCategory);
}
void Comment_Attach::OnEnable() {
    Player::OnPlayerAttach.Add(this, &Comment_Attach::OnPlayerAttach);
    // Mounting is watched too, because it can bring in the form that requiredMountCategory asks
    // for with no new attachment.
    Player::OnPlayerMount.Add(this, &Comment_Attach::OnPlayerMount);
}
void Comment_Attach::OnDisable() {
    Player::OnPlayerAttach.Remove(this, &Comment_Attach::OnPlayerAttach);
    Player::OnPlayerMount.Remove(this, &Comment_Attach::OnPlayerMount);
}
void Comment_Attach::OnPlayerAttach(Player* form, Attachment* attachment) {
    if (!attachment || std::find(categories.begin(), categories.end(), attachment->attachmentCategory) == categories.end())
        return;
    Check(form);
}
void Comment_Attach::OnPlayerMount(Player*, Player* mounted) { Check(mounted); }
// Counts what the form holds now across all listed categories together, so with two categories and
// a required count of 2, two pieces of the same category are enough. An empty
// requiredMountCategory accepts any form.
void Comment_Attach::Check(Player* form) {
    if (!form) return;
    if (!requiredMountCategory.empty() && form->Category() != requiredMountCategory) return;
    int count = 0;
    for (const auto& node : form->attachNodes) {
        const Attachment* held = node ? node->attachment() : nullptr;
        if (held && std::find(categories.begin(), categories.end(), held->attachmentCategory) != categories.end()) ++count;
    }
    if (count >= requiredAttachmentCount) ShowMessagesAndComplete();
}
