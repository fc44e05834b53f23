/*
 * Turns player events and physics steps into stunt points. Most stunts follow one path: an event
 * arrives, a descriptor is picked by category or mount, and its score and localised text go to
 * AddScore. Glides and avalanche rides are timed in FixedUpdate instead, while flips, line
 * contacts and collect chains keep state between events and score when the sequence completes.
 * Some also ignite the form or raise an event of their own after a success. Handlers are added in
 * OnEnable and removed in OnDisable, and the two lists have to match.
 */
#include "scoring/Stunts.h"

#include "scoring/StuntForms.h"
#include "scoring/StuntManager.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "core/TransformUtils.h"
#include "player/Avalanche.h"
#include "player/CoinMagnet.h"
#include "player/Collectable.h"
#include "player/LevelTriggers.h"
#include "player/Hazard.h"
#include "player/Player.h"
#include "player/PlayerSkier.h"
#include "player/Skier.h"
#include "world/LineCollider.h"

#include "engine/Time.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

// Returns a reference to the caller's own entry, not a copy: Stunt_Glide compares its address with
// the fallback and computes an index from it. The first entry with the form's mount category wins.
// An unmounted or null form, or a mount without an entry, gets the fallback.
template <class D>
const D& ChooseMountDescriptor(const std::vector<D>& descriptors, const D& fallback, const Player* form) {
    if (!StuntForms::IsMounted(form)) return fallback;
    const std::string mount = StuntForms::MountCategory(form);
    for (const D& d : descriptors)
        if (d.mountCategory == mount) return d;
    return fallback;
}

namespace {

// The first entry whose key matches, or none.
template <class D, class Key>
const D* FirstMatch(const std::vector<D>& descriptors, Key key, const std::string& wanted) {
    for (const D& d : descriptors)
        if (d.*key == wanted) return &d;
    return nullptr;
}

// A form without a body counts as standing still, so it can only meet a minimum speed of 0 or
// less.
float Speed(const Player* form) {
    const CircleCollider* body = form ? form->Collider() : nullptr;
    return body ? glm::length(body->velocity) : 0.f;
}

}  // namespace

// ---------------------------------------------------------------- glide

void Stunt_Glide::Fields(engine::FieldVisitor& f) {
    f("mountDescriptors", mountDescriptors);
    f("defaultDescriptor", defaultDescriptor);
    f("glideMissToleranceDuration", glideMissToleranceDuration);
}

void Stunt_Glide::Validate(engine::FieldErrors& e) const {
    // An empty level list passes, since all_of is true for no elements. The duration is also the
    // divisor of the pre-ignite fraction in FixedUpdate.
    auto positive = [](const MountDescriptor& d) {
        return std::all_of(d.glideLevels.begin(), d.glideLevels.end(),
                           [](const GlideLevel& g) { return g.minGlideDuration > 0.f; });
    };
    // A level of no duration would ignite every step.
    e.Require(positive(defaultDescriptor) && std::all_of(mountDescriptors.begin(), mountDescriptors.end(), positive),
              "glideLevels", "minGlideDuration must be above 0");
}

void Stunt_Glide::OnEnable() {
    Player::OnPlayerLand.Add(this, &Stunt_Glide::OnLand);
    Player::OnPlayerTakeDamage.Add(this, &Stunt_Glide::OnTakeDamage);
    Player::OnPlayerMount.Add(this, &Stunt_Glide::OnMount);
    Player::OnPlayerDismount.Add(this, &Stunt_Glide::OnDismount);
    Player::OnPlayerIgnoreFreeze.Add(this, &Stunt_Glide::OnIgnoreFreeze);
    Skier::OnSkierJump.Add(this, &Stunt_Glide::OnSkierJump);
}

void Stunt_Glide::OnDisable() {
    Player::OnPlayerLand.Remove(this, &Stunt_Glide::OnLand);
    Player::OnPlayerTakeDamage.Remove(this, &Stunt_Glide::OnTakeDamage);
    Player::OnPlayerMount.Remove(this, &Stunt_Glide::OnMount);
    Player::OnPlayerDismount.Remove(this, &Stunt_Glide::OnDismount);
    Player::OnPlayerIgnoreFreeze.Remove(this, &Stunt_Glide::OnIgnoreFreeze);
    Skier::OnSkierJump.Remove(this, &Stunt_Glide::OnSkierJump);
}

// Setting the miss timer to the full tolerance marks the break as already over, so the next steps
// without a glide leave the timers alone. The form's pre-ignite fraction is put back to 0 along
// with the time it was computed from.
void Stunt_Glide::ResetGlide(Player* form) {
    m_glideTimer = 0.f;
    m_glideMissTimer = glideMissToleranceDuration;
    if (form) form->PreIgnite(0.f);
}

// Moving between two forms of the same category keeps the glide time. A change of category, or a
// missing form on either side, starts it again.
void Stunt_Glide::OnMount(Player* previous, Player* next) {
    if (!previous || !next || previous->Category() != next->Category()) ResetGlide(next);
}

void Stunt_Glide::OnIgnoreFreeze(Player* form) {
    ResetGlide(form);
    if (form) form->Douse();
}

// The event names a skier rather than a player form, so it is matched to the current form first. A
// jump by another skier leaves the glide time alone.
void Stunt_Glide::OnSkierJump(Skier* skier) {
    auto* form = dynamic_cast<PlayerSkier*>(Player::Instance());
    if (form && form->skier() == skier) ResetGlide(form);
}

// Index -1 stands for the default descriptor. The bounds check also falls back to it if the list
// has become shorter since the index was stored.
const Stunt_Glide::MountDescriptor* Stunt_Glide::CurrentMountDescriptor() const {
    const size_t i = size_t(m_currentMountDescriptor);
    return m_currentMountDescriptor >= 0 && i < mountDescriptors.size() ? &mountDescriptors[i] : &defaultDescriptor;
}

void Stunt_Glide::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    Player* form = Player::Instance();
    // The glide time is held while the miss timer runs and is dropped once that passes the
    // tolerance. With a tolerance of 0.2, a break of 0.1 resumes the old time, and one of 0.3
    // starts from 0.
    if (!form || !form->IsGliding()) {
        // A short break in the glide keeps its time.
        if (m_glideMissTimer < glideMissToleranceDuration) {
            m_glideMissTimer += dt;
            if (m_glideMissTimer > glideMissToleranceDuration) {
                m_glideTimer = 0.f;
                if (form) form->PreIgnite(0.f);
            }
        }
        return;
    }
    m_glideTimer += dt;
    m_glideMissTimer = 0.f;
    // The descriptor is looked up again only when the form changes, which saves comparing category
    // strings on each step. The choice is stored as an index into mountDescriptors.
    if (m_currentPlayer.Get() != form) {
        m_currentPlayer = form;
        const MountDescriptor& chosen = ChooseMountDescriptor(mountDescriptors, defaultDescriptor, form);
        m_currentMountDescriptor = &chosen == &defaultDescriptor ? -1 : int(&chosen - mountDescriptors.data());
    }
    Player* cached = m_currentPlayer.Get();
    const MountDescriptor* descriptor = CurrentMountDescriptor();
    // The level held now is the index of the entry for reaching the next one. It is read before
    // Ignite, so OnGlideIgnite reports the level the form had before igniting.
    const FlamePowerup::Level level = cached->IgnitionLevel();
    const size_t l = size_t(level);
    // Past the last entry, or when the form can't take the next level, nothing is scored or
    // ignited, though the glide time keeps growing.
    if (l >= descriptor->glideLevels.size() || !cached->CanIgniteToLevel(FlamePowerup::Level(int(level) + 1))) return;
    const GlideLevel& glide = descriptor->glideLevels[l];
    if (m_glideTimer < glide.minGlideDuration) {
        // The form is told how far the next ignition has come: 0.5 of a glide of 2 gives 0.25.
        form->PreIgnite(std::clamp(m_glideTimer / glide.minGlideDuration, 0.f, 1.f));
        return;
    }
    if (glide.score > 0.f) AddScore(glide.score, Localised(glide.description));
    // With a minimum of 2 and a timer of 2.1, 0.1 is carried over. The time is taken off only when
    // the ignition succeeds.
    if (cached->Ignite()) {
        // The surplus counts toward the next level.
        m_glideTimer -= glide.minGlideDuration;
        OnGlideIgnite(form, level);
    }
}

// ---------------------------------------------------------------- backflip

void Stunt_Backflip::Fields(engine::FieldVisitor& f) {
    f("mountDescriptors", mountDescriptors);
    f("defaultDescriptor", defaultDescriptor);
}

void Stunt_Backflip::OnEnable() {
    Player::OnPlayerBackflip.Add(this, &Stunt_Backflip::OnBackflip);
    Player::OnPlayerTakeDamage.Add(this, &Stunt_Backflip::OnTakeDamage);
    Player::OnPlayerLand.Add(this, &Stunt_Backflip::OnLand);
    Player::OnPlayerMount.Add(this, &Stunt_Backflip::OnMount);
}

void Stunt_Backflip::OnDisable() {
    Player::OnPlayerBackflip.Remove(this, &Stunt_Backflip::OnBackflip);
    Player::OnPlayerTakeDamage.Remove(this, &Stunt_Backflip::OnTakeDamage);
    Player::OnPlayerLand.Remove(this, &Stunt_Backflip::OnLand);
    Player::OnPlayerMount.Remove(this, &Stunt_Backflip::OnMount);
}

// Flips made while frozen are not counted, so they add nothing to the landing.
void Stunt_Backflip::OnBackflip(Player* form) {
    if (!StuntForms::IsFrozen(form)) ++m_currentCount;
}

void Stunt_Backflip::Landed(Player* form) {
    // The count is cleared before the early return, so a landing without a form still ends the
    // series and its flips can't be paid on a later one.
    const int n = m_currentCount;
    m_currentCount = 0;
    if (n <= 0 || !form) return;
    const MountDescriptor& d = ChooseMountDescriptor(mountDescriptors, defaultDescriptor, form);
    // Descriptions are stored from one flip upward, so n flips use entry n - 1. With three
    // entries, 3 flips read the last one and 4 flips give "4" followed by the multi-flip text.
    const std::string text = size_t(n) <= d.descriptions.size()
                                 ? Localised(d.descriptions[size_t(n - 1)])
                                 : fmt::format("{0} {1}", n, Localised(d.multiDescription));
    // The flips count twice, in the points and in the combo increase. Two flips at score 100 with
    // combo 1 and a cap of at least 3 raise the combo to 3, so 200 points add 600.
    AddScore(d.score * float(n), text, n);
    using L = FlamePowerup::Level;
    form->Ignite(n == 1 ? L::Yellow : n == 2 ? L::Red : L::Blue);
    OnBackflipLanded(n, form->Category());
}

// ---------------------------------------------------------------- lines

void LineContactStunt::LineDescriptor::Fields(engine::FieldVisitor& f) {
    f("colliderCategory", colliderCategory);
    f("minSpeed", minSpeed);
    f("allowTakeoff", allowTakeoff);
    f("mountDescriptors", mountDescriptors);
    f("defaultDescriptor", defaultDescriptor);
}

void LineContactStunt::OnEnable() {
    Player::OnPlayerContact.Add(this, &LineContactStunt::OnContact);
    Player::OnPlayerTakeoff.Add(this, &LineContactStunt::OnTakeoff);
}

void LineContactStunt::OnDisable() {
    Player::OnPlayerContact.Remove(this, &LineContactStunt::OnContact);
    Player::OnPlayerTakeoff.Remove(this, &LineContactStunt::OnTakeoff);
}

// Landing on top of a line only remembers it; the points come when the form leaves. Repeated
// contacts with the same line change nothing. Going straight from one line to the top of another
// replaces the remembered line without paying for the first.
void LineContactStunt::OnContact(Player* form, GeometryUtils::ContactInfo contact) {
    LineCollider* line = contact.collider.Get();
    LineCollider* last = m_lastLineCollider.Get();
    if (line && line != last && !StuntForms::IsBellyslide(form) &&
        glm::dot(contact.normal, engine::Vector3(0.f, 1.f, 0.f)) > 0.f) {
        m_lastLineCollider = line;
        return;
    }
    // Reached when the contact is with something other than the remembered line and isn't a new
    // line touched from above. A belly-slide form's contact with another line also ends up here.
    if (line != last && last) Leave(form, false);
}

// Leave forgets the line, so the contact that follows the takeoff can't pay for it a second time.
void LineContactStunt::OnTakeoff(Player* form) {
    if (m_lastLineCollider.Get()) Leave(form, true);
}

// The speed is the one at the moment of leaving, not at first contact. Descriptors are tried in
// list order, so for one category the entry with the higher minimum speed has to come first. With
// minimums 20 and 10, a speed of 15 takes the second; in the reverse order the first would never
// be reached.
void LineContactStunt::Leave(Player* form, bool takeoff) {
    const LineCollider* line = m_lastLineCollider.Get();
    m_lastLineCollider.Reset();
    if (!line || !form) return;
    const float speed = Speed(form);
    for (const LineDescriptor& d : lineDescriptors) {
        if (d.colliderCategory != line->category || d.minSpeed > speed) continue;
        // The matching descriptor decides alone: if it doesn't score on takeoff, later entries are
        // not tried.
        if (takeoff && !ScoresOnTakeoff(d)) return;
        const LineMountDescriptor& m = ChooseMountDescriptor(d.mountDescriptors, d.defaultDescriptor, form);
        AddScore(m.score, Localised(m.description));
        OnScored(form, const_cast<LineCollider*>(line));
        return;
    }
}

void Stunt_BreakLine::OnEnable() { Player::OnPlayerBreakLine.Add(this, &Stunt_BreakLine::OnBreakLine); }
void Stunt_BreakLine::OnDisable() { Player::OnPlayerBreakLine.Remove(this, &Stunt_BreakLine::OnBreakLine); }

// Takes the first entry for the line's category. Unlike the contact stunts, it doesn't look at
// speed or at how the form touched the line.
void Stunt_BreakLine::OnBreakLine(Player* form, GeometryUtils::ContactInfo contact) {
    const LineCollider* line = contact.collider.Get();
    if (!line || !form) return;
    const LineDescriptor* d = FirstMatch(lineDescriptors, &LineDescriptor::colliderCategory, line->category);
    if (!d) return;
    const LineMountDescriptor& m = ChooseMountDescriptor(d->mountDescriptors, d->defaultDescriptor, form);
    AddScore(m.score, Localised(m.description));
}

// ---------------------------------------------------------------- mount and attach

void Stunt_Mount::OnEnable() { Player::OnPlayerMount.Add(this, &Stunt_Mount::OnMount); }
void Stunt_Mount::OnDisable() { Player::OnPlayerMount.Remove(this, &Stunt_Mount::OnMount); }

void Stunt_Mount::OnMount(Player* previous, Player* next) {
    if (!next) return;
    const MountDescriptor* d = FirstMatch(mountDescriptors, &MountDescriptor::mountCategory, next->Category());
    if (!d) return;
    // Either form touching the ground makes it a ground mount, so the air scores need both to be
    // off it. A missing previous form counts as not on the ground and not mounted.
    const bool ground = StuntForms::OnGround(previous) || StuntForms::OnGround(next);
    const bool transfer = StuntForms::IsMounted(previous);
    const MountScore& s = ground ? (transfer ? d->groundTransfer : d->ground) : (transfer ? d->airTransfer : d->air);
    AddScore(s.score, Localised(s.description));
}

void Stunt_Attach::OnEnable() { Player::OnPlayerAttach.Add(this, &Stunt_Attach::OnAttach); }
void Stunt_Attach::OnDisable() { Player::OnPlayerAttach.Remove(this, &Stunt_Attach::OnAttach); }

void Stunt_Attach::OnAttach(Player*, Attachment* attachment) {
    if (!attachment) return;
    const AttachmentDescriptor* d = FirstMatch(attachmentDescriptors, &AttachmentDescriptor::attachmentCategory,
                                               StuntForms::AttachmentCategory(attachment));
    if (d) AddScore(d->score, Localised(d->description));
}

// ---------------------------------------------------------------- collect

void Stunt_Collect::Fields(engine::FieldVisitor& f) {
    f("minCountForBoost", minCountForBoost);
    f("maxDistanceBetweenCollectables", maxDistanceBetweenCollectables);
    f("chainScores", chainScores);
    f("collectEffect", collectEffect);
    f("boostCollectEffect", boostCollectEffect);
}

void Stunt_Collect::Validate(engine::FieldErrors& e) const {
    e.Require(minCountForBoost >= 1, "minCountForBoost", "must be 1 or more");
}

void Stunt_Collect::OnEnable() { Collectable::OnPlayerCollect.Add(this, &Stunt_Collect::OnCollect); }
void Stunt_Collect::OnDisable() { Collectable::OnPlayerCollect.Remove(this, &Stunt_Collect::OnCollect); }

void Stunt_Collect::ShowEffect(engine::GameObject* effect, Player* form) {
    if (effect && form) TransformUtils::Instantiate(effect, form->transform(), false, true);
}

void Stunt_Collect::OnCollect(Player* form, Collectable* collectable) {
    if (!collectable) return;
    // While a magnet exists, pick-ups neither extend nor break a chain: the count and the last
    // position stay as they were.
    if (CoinMagnet::Instance()) {
        ShowEffect(collectEffect.Get(), form);
        return;
    }
    // Such a collectable shows the boost effect but stays outside the chain and ignites nothing
    // here.
    if (!collectable->allowChains) {
        ShowEffect(boostCollectEffect.Get(), form);
        return;
    }
    const float x = collectable->transform().position().x;
    // The gap counts either way: a pick-up far behind the last one (a new run starting back at the
    // top) starts a new chain rather than continuing the old one.
    if (m_hasLastPos && std::fabs(x - m_lastPosX) < maxDistanceBetweenCollectables) {
        // With a minimum of 3, close pick-ups count 1, 2, 3 and the third boosts. The count then
        // returns to 0, so the next close one counts as 1 and two more are needed. The ignition
        // doesn't depend on a score: a category without a chain entry still boosts. The last
        // pick-up's category picks the score.
        if (++m_currentCount >= minCountForBoost) {
            if (form) form->Ignite();
            if (const ChainScore* chain = FirstMatch(chainScores, &ChainScore::category, collectable->category))
                AddScore(chain->score, Localised(chain->description));
            ShowEffect(boostCollectEffect.Get(), form);
            m_currentCount = 0;
            OnCollectableBoost(form, collectable);
        } else {
            ShowEffect(collectEffect.Get(), form);
        }
    } else {
        m_currentCount = 1;
        ShowEffect(collectEffect.Get(), form);
    }
    // Stored after a boost as well, so the next chain can carry on from the pick-up that completed
    // this one.
    m_lastPosX = x;
    m_hasLastPos = true;
}

// ---------------------------------------------------------------- door

void Stunt_PassThroughDoor::OnEnable() { DoorTrigger::OnPlayerOpenDoor.Add(this, &Stunt_PassThroughDoor::OnOpenDoor); }
void Stunt_PassThroughDoor::OnDisable() {
    DoorTrigger::OnPlayerOpenDoor.Remove(this, &Stunt_PassThroughDoor::OnOpenDoor);
}

void Stunt_PassThroughDoor::OnOpenDoor(Player* form, DoorTrigger*) {
    const SkiGameManager* gm = SkiGameManager::Instance();
    // Doors opened before the run has reached a distance of 10, or by an unmounted form, give
    // neither points nor the event.
    if (!gm || gm->CurrentDistance() < 10.f || !StuntForms::IsMounted(form)) return;
    const MountDescriptor* d =
        FirstMatch(mountDescriptors, &MountDescriptor::mountCategory, StuntForms::MountCategory(form));
    if (!d) return;
    OnPassThroughDoor(form, d);
    AddScore(d->score, Localised(d->description));
}

// ---------------------------------------------------------------- avalanche ride

void Stunt_RideAvalanche::Fields(engine::FieldVisitor& f) {
    f("rideDistance", rideDistance);
    f("escapeDistance", escapeDistance);
    f("minRideDuration", minRideDuration);
    f("score", score);
    f("description", description);
}

void Stunt_RideAvalanche::FixedUpdate() {
    Player* form = Player::Instance();
    const Avalanche* avalanche = Avalanche::Instance();
    // Losing either object, or changing to the belly-slide or sleeping form, throws away the ride
    // time gathered so far.
    if (!form || !avalanche || StuntForms::IsBellyslide(form) || StuntForms::IsSleeping(form)) {
        m_rideTimer = 0.f;
        return;
    }
    const float d = glm::distance(form->transform().position(), avalanche->transform().position());
    if (d <= rideDistance) {
        m_rideTimer += engine::Time::deltaTime();
        return;
    }
    // Between the two distances the timer is held, neither growing nor cleared, so a ride can be
    // gathered in pieces. With distances 5 and 10 and a minimum of 2, riding for 1.5, drifting to
    // 7 and riding for 0.6 more gives 2.1, which scores once the form is 10 away.
    if (d < escapeDistance) return;
    if (m_rideTimer >= minRideDuration) {
        AddScore(score, Localised(description));
        OnRideAvalanche(form);
    }
    // Cleared whether or not the ride was long enough, so each escape pays at most once and short
    // rides don't add up across escapes.
    m_rideTimer = 0.f;
}

// ---------------------------------------------------------------- hazards and effect triggers

void Stunt_SmashHazard::OnEnable() { Player::OnPlayerHitHazard.Add(this, &Stunt_SmashHazard::OnHitHazard); }
void Stunt_SmashHazard::OnDisable() { Player::OnPlayerHitHazard.Remove(this, &Stunt_SmashHazard::OnHitHazard); }

void Stunt_SmashHazard::OnHitHazard(Player* form, Hazard* hazard) {
    if (!form || !hazard) return;
    const HazardDescriptor* d = FirstMatch(hazardDescriptors, &HazardDescriptor::hazardCategory, hazard->category);
    if (!d) return;
    // The two tests are separate: an immunitiesOnly entry needs the hazard's category in the
    // form's immunity list, and any other entry needs the form to be invulnerable. Immunity alone
    // doesn't score the second kind.
    const auto& immunities = form->hazardImmunities;
    const bool immune = std::find(immunities.begin(), immunities.end(), hazard->category) != immunities.end();
    if (d->immunitiesOnly ? immune : form->IsInvulnerable()) AddScore(d->score, Localised(d->description));
}

void Stunt_TriggerEffect::Fields(engine::FieldVisitor& f) {
    f("triggerDescriptors", triggerDescriptors);
    f("isInit", isInit);
}

void Stunt_TriggerEffect::OnEnable() {
    // The keys are overwritten by their texts, so this may run only once: on a second enabling the
    // text itself would be looked up as a key.
    if (!isInit) {
        for (TriggerDescriptor& d : triggerDescriptors) d.description = Localised(d.description);
        isInit = true;
    }
    EffectTrigger::OnPlayerTriggerEffect.Add(this, &Stunt_TriggerEffect::OnTriggerEffect);
}

void Stunt_TriggerEffect::OnDisable() {
    EffectTrigger::OnPlayerTriggerEffect.Remove(this, &Stunt_TriggerEffect::OnTriggerEffect);
}

void Stunt_TriggerEffect::OnTriggerEffect(Player*, EffectTrigger* trigger) {
    if (!trigger) return;
    // Each matching entry scores, not just the first, so two entries for one category add twice
    // and raise the combo twice. The descriptions are already localised here.
    for (const TriggerDescriptor& d : triggerDescriptors)
        if (d.category == trigger->effectCategory) AddScore(d.score, d.description);
}
