/*
 * Declares the stunts as classes that share one shape: public tables and limits listed by key in
 * Fields, and private handlers that receive the player's form and, where needed, the thing it
 * touched. Where an event changes the form, the handler gets the previous and the next one and
 * picks which to judge or to start again from. Progress that has to last between events or fixed
 * steps sits in private members next to the handlers. Stunt_LineSlide and Stunt_CeilingTap share
 * their tracking in LineContactStunt and differ through two virtual hooks.
 */
#pragma once
// The twelve stunt kinds. Each watches some of the player's events, looks up what the event is worth
// in descriptor tables from scene data (by the category of the mount, line, hazard, attachment or
// trigger) and scores through the stunt manager. Six raise an event of their own for the
// statistics, challenges and commentator.
#include "scoring/Stunt.h"

#include "player/FlamePowerup.h"
#include "world/GeometryUtils.h"

#include "engine/Event.h"
#include "engine/GameObject.h"

#include <string>
#include <vector>

// These classes are used below through pointers or Ref alone, so their names suffice here and the
// definitions of the handlers need the full headers. FlamePowerup.h and GeometryUtils.h are
// included because the declarations name Level and ContactInfo from inside them.
class Attachment;
class Collectable;
class DoorTrigger;
class EffectTrigger;
class Hazard;
class LineCollider;
class PlayerSkierMounted;
class Skier;

// A per-mount descriptor list with a default: the entry for the form's mount when the form rides
// one and an entry matches, else the default.
template <class D>
const D& ChooseMountDescriptor(const std::vector<D>& descriptors, const D& fallback, const Player* form);

class Stunt_Glide : public Stunt {
public:
    struct GlideLevel {
        float minGlideDuration = 3.f;
        std::string description = "Re-entry!";
        float score = 200.f;
        // The string keys tie the values to scene data, not the member names: a member can be
        // renamed freely, while a renamed key has to be changed in the data as well.
        void Fields(engine::FieldVisitor& f) {
            f("minGlideDuration", minGlideDuration);
            f("description", description);
            f("score", score);
        }
    };
    struct MountDescriptor {
        std::string mountCategory;
        std::vector<GlideLevel> glideLevels;  // one per flame level, from None up
        void Fields(engine::FieldVisitor& f) {
            f("mountCategory", mountCategory);
            f("glideLevels", glideLevels);
        }
    };

    std::vector<MountDescriptor> mountDescriptors;
    // Has the same type as the table entries so that both can be used alike; its mountCategory
    // plays no part in a match, because it stands in when no entry fits.
    MountDescriptor defaultDescriptor;
    // Tolerance for a gap in the glide, timed by m_glideMissTimer apart from m_glideTimer, so that
    // a brief break can be told from a real end.
    float glideMissToleranceDuration = 0.25f;

    // The level is the one before the ignition.
    static inline engine::Event<Player*, FlamePowerup::Level> OnGlideIgnite;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    float m_glideTimer = 0.f;
    float m_glideMissTimer = 0.f;
    const MountDescriptor* CurrentMountDescriptor() const;
    // Held as an index, so the choice survives a reallocation of the table, but not a reordering
    // or removal of its entries.
    int m_currentMountDescriptor = -1;  // into mountDescriptors; -1 the default
    engine::Ref<Player> m_currentPlayer;

    // Takes the form the player continues with. Landing keeps the same form, while damage and
    // dismounting pass the next one, so the reset works from the form just entered and not from
    // the one left behind.
    void ResetGlide(Player* form);
    void OnLand(Player* form) { ResetGlide(form); }
    void OnTakeDamage(Player*, Player* next) { ResetGlide(next); }
    void OnMount(Player* previous, Player* next);
    void OnDismount(PlayerSkierMounted*, Player* next) { ResetGlide(next); }
    void OnIgnoreFreeze(Player* form);
    void OnSkierJump(Skier* skier);
};

// Gathers the flips of one jump in m_currentCount and settles them together when the jump ends.
// Landing and mounting both end it through Landed, so jumping onto a mount closes the count just
// as touching the ground does.
class Stunt_Backflip : public Stunt {
public:
    struct MountDescriptor {
        std::string mountCategory;
        // One flip belongs to entry 0, so a count of n belongs to entry n - 1; a list of two
        // entries has none for three flips.
        std::vector<std::string> descriptions;  // for 1, 2, ... flips
        std::string multiDescription = "Backflips!";
        float score = 50.f;
        void Fields(engine::FieldVisitor& f) {
            f("mountCategory", mountCategory);
            f("descriptions", descriptions);
            f("multiDescription", multiDescription);
            f("score", score);
        }
    };

    std::vector<MountDescriptor> mountDescriptors;
    MountDescriptor defaultDescriptor;

    // The flips of the jump, and the landing form's category.
    static inline engine::Event<int, std::string> OnBackflipLanded;

    void Fields(engine::FieldVisitor& f) override;
    void OnReset() override { m_currentCount = 0; }
    int CurrentCount() const { return m_currentCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_currentCount = 0;

    void OnBackflip(Player* form);
    // Flips made before a hit are dropped without going through Landed, so they can't be added to
    // those of the next jump.
    void OnTakeDamage(Player*, Player*) { m_currentCount = 0; }
    void OnLand(Player* form) { Landed(form); }
    // The previous form made the flips, so it is the one judged, not the mount it has just become.
    void OnMount(Player* previous, Player*) { Landed(previous); }
    void Landed(Player* form);
};

// The descriptors shared by the line stunts.
struct LineMountDescriptor {
    std::string mountCategory;
    std::string description = "Slide!";
    float score = 50.f;
    // LineContactStunt and Stunt_BreakLine both nest this struct, so a key added here enters the
    // tables of three stunts.
    void Fields(engine::FieldVisitor& f) {
        f("mountCategory", mountCategory);
        f("description", description);
        f("score", score);
    }
};

// Sliding along a line (a rail, a rope) and leaving it: Stunt_LineSlide and Stunt_CeilingTap.
class LineContactStunt : public Stunt {
public:
    // The lookup has two steps: the line's colliderCategory selects an entry, then the form's
    // mount selects one of its mountDescriptors. The default belongs to the line entry and not to
    // the stunt, so two kinds of line can pay an unlisted mount differently.
    struct LineDescriptor {
        std::string colliderCategory;
        float minSpeed = 20.f;
        bool allowTakeoff = true;  // read by Stunt_LineSlide only
        std::vector<LineMountDescriptor> mountDescriptors;
        LineMountDescriptor defaultDescriptor;
        void Fields(engine::FieldVisitor& f);
    };

    std::vector<LineDescriptor> lineDescriptors;

    void Fields(engine::FieldVisitor& f) override { f("lineDescriptors", lineDescriptors); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Tells whether jumping off the given line still counts as a finished contact. It is pure
    // because the line stunts disagree: Stunt_LineSlide asks the line's allowTakeoff,
    // Stunt_CeilingTap accepts any takeoff.
    virtual bool ScoresOnTakeoff(const LineDescriptor& line) const = 0;
    // Does nothing by default, so a line stunt that raises no event of its own needs no override.
    virtual void OnScored(Player*, LineCollider*) {}

private:
    // The line has to be remembered here because OnTakeoff receives just the form and can't tell
    // which line is being left.
    engine::Ref<LineCollider> m_lastLineCollider;

    void OnContact(Player* form, GeometryUtils::ContactInfo contact);
    void OnTakeoff(Player* form);
    // The takeoff flag separates a jump off the line from other ways of leaving it, as only the
    // jump is subject to ScoresOnTakeoff.
    void Leave(Player* form, bool takeoff);
};

class Stunt_LineSlide : public LineContactStunt {
public:
    // One event for the whole class rather than one per instance: a listener needs no pointer to
    // the stunt, but has to unsubscribe itself, since the event outlives any single object.
    static inline engine::Event<Player*, LineCollider*> OnLineSlide;

protected:
    bool ScoresOnTakeoff(const LineDescriptor& line) const override { return line.allowTakeoff; }
    void OnScored(Player* form, LineCollider* line) override { OnLineSlide(form, line); }
};

// Ignores the line descriptor, so setting allowTakeoff to false in a ceiling's entry changes
// nothing for this stunt.
class Stunt_CeilingTap : public LineContactStunt {
protected:
    bool ScoresOnTakeoff(const LineDescriptor&) const override { return true; }
};

// Has a LineDescriptor of its own, separate from the one in LineContactStunt, without a speed or
// takeoff condition. A break is a single moment, so there is no line to remember between events.
class Stunt_BreakLine : public Stunt {
public:
    struct LineDescriptor {
        std::string colliderCategory;
        std::vector<LineMountDescriptor> mountDescriptors;
        LineMountDescriptor defaultDescriptor;
        void Fields(engine::FieldVisitor& f) {
            f("colliderCategory", colliderCategory);
            f("mountDescriptors", mountDescriptors);
            f("defaultDescriptor", defaultDescriptor);
        }
    };

    std::vector<LineDescriptor> lineDescriptors;

    void Fields(engine::FieldVisitor& f) override { f("lineDescriptors", lineDescriptors); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBreakLine(Player* form, GeometryUtils::ContactInfo contact);
};

class Stunt_Mount : public Stunt {
public:
    struct MountScore {
        std::string description = "Mounted!";
        float score = 100.f;
        void Fields(engine::FieldVisitor& f) {
            f("description", description);
            f("score", score);
        }
    };
    struct MountDescriptor {
        std::string mountCategory;
        // Each way of mounting has its own text and score, so changing the reward for one leaves
        // the other three as they are.
        MountScore ground, groundTransfer, air, airTransfer;
        void Fields(engine::FieldVisitor& f) {
            f("mountCategory", mountCategory);
            f("ground", ground);
            f("groundTransfer", groundTransfer);
            f("air", air);
            f("airTransfer", airTransfer);
        }
    };

    // There is no default descriptor here, unlike in the glide and backflip stunts, so a mount
    // category without an entry has nothing to fall back on.
    std::vector<MountDescriptor> mountDescriptors;

    void Fields(engine::FieldVisitor& f) override { f("mountDescriptors", mountDescriptors); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMount(Player* previous, Player* next);
};

// Keyed by the attachment's category alone: neither the form's mount nor a default entry takes
// part in the tables.
class Stunt_Attach : public Stunt {
public:
    struct AttachmentDescriptor {
        std::string attachmentCategory;
        std::string description = "Taxi!";
        float score = 100.f;
        void Fields(engine::FieldVisitor& f) {
            f("attachmentCategory", attachmentCategory);
            f("description", description);
            f("score", score);
        }
    };

    std::vector<AttachmentDescriptor> attachmentDescriptors;

    void Fields(engine::FieldVisitor& f) override { f("attachmentDescriptors", attachmentDescriptors); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAttach(Player* form, Attachment* attachment);
};

class Stunt_Collect : public Stunt {
public:
    struct ChainScore {
        std::string category = "ground";
        std::string description = "Gold rush!";
        float score = 50.f;
        void Fields(engine::FieldVisitor& f) {
            f("category", category);
            f("description", description);
            f("score", score);
        }
    };

    // The chain's length and the largest gap within it are separate limits. The gap applies from
    // one pick-up to the next, so a chain of six at the default 2 can stretch over as much as 10.
    int minCountForBoost = 6;
    float maxDistanceBetweenCollectables = 2.f;
    std::vector<ChainScore> chainScores;
    engine::Ref<engine::GameObject> collectEffect;
    engine::Ref<engine::GameObject> boostCollectEffect;

    // The pick-up that completed the chain.
    static inline engine::Event<Player*, Collectable*> OnCollectableBoost;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    int CurrentCount() const { return m_currentCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_currentCount = 0;
    // Just x is kept, so the gap between pick-ups ignores height: from 10 to 11.5 is within the
    // default limit of 2, from 10 to 12.5 is not.
    float m_lastPosX = 0.f;
    // Needed beside m_lastPosX because 0 is a valid position and can't stand for "no pick-up yet".
    bool m_hasLastPos = false;

    void OnCollect(Player* form, Collectable* collectable);
    void ShowEffect(engine::GameObject* effect, Player* form);
};

class Stunt_PassThroughDoor : public Stunt {
public:
    struct MountDescriptor {
        std::string mountCategory;
        std::string description = "Mounted!";
        float score = 100.f;
        void Fields(engine::FieldVisitor& f) {
            f("mountCategory", mountCategory);
            f("description", description);
            f("score", score);
        }
    };

    std::vector<MountDescriptor> mountDescriptors;

    // The descriptor is passed by pointer and stays the stunt's property. A listener should copy
    // what it needs during the call, because a kept pointer would dangle once the table changes or
    // the stunt is destroyed.
    static inline engine::Event<Player*, const MountDescriptor*> OnPassThroughDoor;

    void Fields(engine::FieldVisitor& f) override { f("mountDescriptors", mountDescriptors); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnOpenDoor(Player* form, DoorTrigger* door);
};

class Stunt_RideAvalanche : public Stunt {
public:
    float rideDistance = 10.f;
    float escapeDistance = 10.f;
    float minRideDuration = 0.5f;
    float score = 400.f;
    std::string description = "White Powder Rush!";

    static inline engine::Event<Player*> OnRideAvalanche;

    void Fields(engine::FieldVisitor& f) override;

protected:
    // Nothing to subscribe to: this stunt polls in FixedUpdate instead of reacting to events, so
    // both hooks are deliberately empty.
    void OnEnable() override {}
    void OnDisable() override {}
    void FixedUpdate() override;

private:
    // Ride time has to be carried from one fixed step to the next; with steps of 0.02, the default
    // minRideDuration of 0.5 takes 25 of them.
    float m_rideTimer = 0.f;
};

// Chosen by the hazard's category with no default entry, and it raises no event of its own, so its
// result shows through the score alone.
class Stunt_SmashHazard : public Stunt {
public:
    struct HazardDescriptor {
        std::string hazardCategory;
        std::string description = "Smashing!";
        float score = 100.f;
        bool immunitiesOnly = false;
        void Fields(engine::FieldVisitor& f) {
            f("hazardCategory", hazardCategory);
            f("description", description);
            f("score", score);
            f("immunitiesOnly", immunitiesOnly);
        }
    };

    std::vector<HazardDescriptor> hazardDescriptors;

    void Fields(engine::FieldVisitor& f) override { f("hazardDescriptors", hazardDescriptors); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnHitHazard(Player* form, Hazard* hazard);
};

class Stunt_TriggerEffect : public Stunt {
public:
    struct TriggerDescriptor {
        // The defaults describe a complete entry, so a descriptor whose category is left unset
        // stands for snowman_hat and not for an empty category.
        std::string category = "snowman_hat";
        std::string description = "Hat Trick!";
        float score = 200.f;
        void Fields(engine::FieldVisitor& f) {
            f("category", category);
            f("description", description);
            f("score", score);
        }
    };

    std::vector<TriggerDescriptor> triggerDescriptors;
    bool isInit = false;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTriggerEffect(Player* form, EffectTrigger* trigger);
};
