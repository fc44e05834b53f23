/*
 * Declares the concrete challenges on top of three progress bases: count, distance and time. Much
 * of the count family takes its mount category from MountCountAchievement, and two of its classes
 * add an attachment rule through MountOrAttachmentAchievement. The event-driven classes override
 * OnEnable and OnDisable and receive their facts through public handlers, while a few do their
 * work in Update or FixedUpdate. Some carry state from one event or step to the next, such as the
 * last line touched or the cave flags. Tuned values reach the engine through the Fields overrides.
 */
#pragma once
// The leaf challenges: each listens to its events while its active copy is enabled and takes a
// progress step of its kind when the event's facts match its tuned conditions.
#include "scoring/Achievement.h"

#include "world/GeometryUtils.h"

#include <string>
#include <vector>

// Forward declarations are enough here because the handlers take these types by pointer and
// LineCollider is only named in a Ref. Code that looks inside one of them has to include its
// header.
class Attachment;
class Collectable;
class DoorTrigger;
class EffectTrigger;
class Hazard;
class Hurdle;
class LineCollider;
class PlayerSkierBellyslide;
class PlayerSkierFrozen;
class PlayerSkierMounted;
class Skier;

using FlameLevel = FlamePowerup::Level;

// A count challenge that follows one form's mount category.
class MountCountAchievement : public Achievement_Count {
public:
    // A single string, so an instance names one category. Challenges that need several mounts,
    // such as Achievement_Transfer, carry a list of their own and derive from Achievement_Count
    // directly.
    std::string requiredMountCategory;
    void Fields(engine::FieldVisitor& f) override;
};

class Achievement_Backflip : public MountCountAchievement {
public:
    int requiredConsecutiveCount = 1;
    bool requiresCaves = false;
    void Fields(engine::FieldVisitor& f) override;
    // No form is passed, only the finished streak and the mount category, so the sender has to
    // settle both before raising the event. A cave condition cannot be read from these arguments.
    void OnBackflipLanded(int consecutiveCount, std::string mountCategory);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_BreakLine : public MountCountAchievement {
public:
    std::string lineColliderCategory;
    bool chain = false;
    // Achievement_HitHazard, Achievement_Ignite and Achievement_LineContact each declare this same
    // field separately. There is no shared base for it, so a change to its type or default has to
    // be repeated in all four.
    FlameLevel requiredIgnitionLevel = FlameLevel::None;
    void Fields(engine::FieldVisitor& f) override;
    // The contact arrives by value, here and in OnContact, so a handler works on its own copy.
    void OnBreakLine(Player* form, GeometryUtils::ContactInfo contact);
    void OnContact(Player* form, GeometryUtils::ContactInfo contact);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The mount-or-attachment rule of the pick-up and effect challenges.
class MountOrAttachmentAchievement : public MountCountAchievement {
public:
    std::string requiredAttachmentCategory;
    bool eitherMountOrAttachment = true;
    void Fields(engine::FieldVisitor& f) override;
    // Const for both the form and the challenge: it gives a verdict without taking a progress
    // step, which stays the handler's task.
    bool CheckMountAndAttachment(const Player* form) const;
};

class Achievement_Collect : public MountOrAttachmentAchievement {
public:
    std::string requiredCollectableCategory;
    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerCollect(Player* form, Collectable* collectable);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The event carries the leader alone, so the followers have to be looked up before they can be
// held against requiredFollowerCategories. There is no mount category, as the base is
// Achievement_Count.
class Achievement_Follow : public Achievement_Count {
public:
    std::string requiredLeaderCategory;
    std::vector<std::string> requiredFollowerCategories;
    void Fields(engine::FieldVisitor& f) override;
    void OnFollow(Player* leader);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_Freeze : public MountCountAchievement {
public:
    std::vector<std::string> requiredAttachmentCategories;
    // Starts false, the opposite of eitherMountOrAttachment in MountOrAttachmentAchievement.
    // Moving this class onto that base would therefore turn the rule around for templates that
    // leave the value unset.
    bool allowMountOrAttachment = false;
    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerFreeze(Player* previous, PlayerSkierFrozen* frozen);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_GetUp : public Achievement_Count {
public:
    bool airOnly = false;
    void Fields(engine::FieldVisitor& f) override;
    void OnGetUp(PlayerSkierBellyslide* bellyslide, Player* next);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_HitHazard : public MountCountAchievement {
public:
    std::string requiredHazardCategory;
    FlameLevel requiredIgnitionLevel = FlameLevel::None;
    void Fields(engine::FieldVisitor& f) override;
    void OnHitHazard(Player* form, Hazard* hazard);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_Hurdle : public MountCountAchievement {
public:
    std::string requiredHurdleCategory;
    bool requiresCaves = false;
    void Fields(engine::FieldVisitor& f) override;
    // The cave fact comes with the event, so requiresCaves can be judged without asking the form.
    // Achievement_PassDistanceSign takes the same three arguments, so a change to the event
    // touches both classes.
    void OnJumpHurdle(Player* form, Hurdle* hurdle, bool insideCave);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_Ignite : public MountCountAchievement {
public:
    FlameLevel requiredIgnitionLevel = FlameLevel::None;
    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerIgnite(Player* form, FlameLevel level);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Has no Fields override and so exposes just the inherited values. A setting added here would not
// be visited until the class gets an override that also calls the base's.
class Achievement_Jump : public MountCountAchievement {
public:
    void OnSkierJump(Skier* skier);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_Piledrive : public Achievement_Count {
public:
    // Both arguments are plain Player pointers, so swapping them compiles without a complaint. The
    // earlier form comes first, as in OnMount.
    void OnPlayerTakeDamage(Player* previous, Player* next);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_RideAvalanche : public MountCountAchievement {
public:
    void OnRideAvalanche(Player* form);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_PassThroughBoost : public MountCountAchievement {
public:
    void OnPlayerBoost(Player* form);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_PassThroughDoor : public MountCountAchievement {
public:
    std::string requiredDoorCategory;
    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerOpenDoor(Player* form, DoorTrigger* door);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_TriggerEffect : public MountOrAttachmentAchievement {
public:
    std::string requiredEffectCategory;
    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerTriggerEffect(Player* form, EffectTrigger* trigger);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Takes the same event as Achievement_Collect but sits on the distance base, and it matches
// against a list of categories instead of one. It has no mount setting.
class Achievement_AvoidCollect : public Achievement_Distance {
public:
    std::vector<std::string> collectableCategories;
    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerCollect(Player* form, Collectable* collectable);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_NoInputDistance : public Achievement_Distance {
public:
    // Any press clears the distance gathered so far, whichever form it came from, so progress runs
    // from the latest press: 300 covered, a press, then 200 more leaves 200, not 500.
    void OnPlayerInputPressed(Player*) { ClearDistance(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_Tumble : public Achievement_Time {
protected:
    // Replaces the base's Update, so any timing done there runs only if this override calls it.
    void Update() override;
};

// ---------------------------------------------------------------- chains and sequences

class Achievement_Mount : public MountCountAchievement {
public:
    // The values are bit flags. A further mode needs a free single bit, such as 4, and All would
    // already cover it because 255 has the low eight bits set.
    enum class Mode : int32_t { Mount = 1, Attach = 2, All = 255 };
    Mode mode = Mode::Mount;
    bool airOnly = false;
    bool chain = false;
    bool firstOnly = false;
    bool isFirst = true;
    void Fields(engine::FieldVisitor& f) override;
    void OnMount(Player* previous, Player* mounted);
    void OnAttach(Player* form, Attachment* attachment);
    void OnPlayerSpawn(Player* form);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // True when the two values share a bit: All with Attach is 255 & 2 = 2, so true, while Mount
    // with Attach is 1 & 2 = 0, so false. Pass one bit at a time, since Has(Mode::All) is true for
    // Mount alone.
    bool Has(Mode bit) const { return (int32_t(mode) & int32_t(bit)) != 0; }
};

class Achievement_Transfer : public Achievement_Count {
public:
    std::vector<std::string> mountCategories;
    bool airOnly = false;
    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    void OnMount(Player* previous, Player* mounted);
    void OnDismount(PlayerSkierMounted* left, Player* next);
    void OnPlayerSpawn(Player* form);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // A pointer, so it can also say that no category is expected; test it before reading the
    // string.
    const std::string* Expected() const;
};

class Achievement_Taxi : public MountCountAchievement {
public:
    // Unlike Achievement_Mount::Mode these are plain alternatives, not bits. Compare them with ==,
    // because masking with AllTogether, which is 0, gives 0 for both.
    enum class AttachmentMode : int32_t { AllTogether = 0, CountEachAttachment = 1 };
    std::vector<std::string> requiredAttachmentCategories;
    AttachmentMode attachmentMode = AttachmentMode::AllTogether;
    void Fields(engine::FieldVisitor& f) override;
    void CheckPlayer(Player* form);
    bool IsRequiredAttachment(const std::string& category) const;
    void OnMount(Player* previous, Player* mounted);
    void OnAttach(Player* form, Attachment* attachment);
    // A spawned form goes through CheckPlayer directly, so one that starts out meeting the
    // conditions needs no mount or attach event to be judged.
    void OnSpawn(Player* form) { CheckPlayer(form); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_EveryMount : public MountCountAchievement {
public:
    void CheckPlayer(Player* form);
    void OnMount(Player* previous, Player* mounted);
    void OnAttach(Player* form, Attachment* attachment);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_LineContact : public MountCountAchievement {
public:
    std::string lineColliderCategory;
    bool allowTakeoff = true;
    bool resetOnLand = false;
    FlameLevel requiredIgnitionLevel = FlameLevel::None;
    void Fields(engine::FieldVisitor& f) override;
    void OnContact(Player* form, GeometryUtils::ContactInfo contact);
    void OnTakeoff(Player* form);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Kept between events so that a contact can be compared with the line touched before it.
    engine::Ref<LineCollider> m_lastLineCollider;
};

class Achievement_Credits : public MountCountAchievement {
public:
    bool HasBasicRequirements() const override;
    void OnPlayerSpawn(Player* form);
    bool Running() const { return m_running; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool m_running = false;
};

class Achievement_PassThroughCave : public MountCountAchievement {
public:
    // One physics step with the form (none between runs).
    void Step(const Player* form);

protected:
    void FixedUpdate() override;

private:
    // Both flags describe the previous step. Entering or leaving a cave shows only as a difference
    // between two steps: true before and false now means the form has come out.
    bool m_wasInCave = false;
    bool m_wasOnCorrectMount = false;
};

class Achievement_PassDistanceSign : public Achievement_Count {
public:
    // Starts at -1, which no real distance can equal. Achievement_SecondChance uses the same
    // default.
    float requiredMaxDistance = -1.f;
    std::string requiredHurdleCategory;
    bool requiresCaves = false;
    bool isNotAlone = true;
    void Fields(engine::FieldVisitor& f) override;
    bool HasOtherRequirements() const;
    void OnJumpHurdle(Player* form, Hurdle* hurdle, bool insideCave);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Achievement_SecondChance : public Achievement_Count {
public:
    float requiredMaxDistance = -1.f;
    void Fields(engine::FieldVisitor& f) override;
    bool HasBasicRequirements() const override;
    void OnSecondChance(Player* form);

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool RunRequirements() const;
};

// Inherits the handler, the event hooks and the distance limit, and replaces only the basic
// requirements and the validation. A change to OnSecondChance in the base therefore reaches this
// class too.
class Achievement_SecondChance_new : public Achievement_SecondChance {
public:
    bool HasBasicRequirements() const override;
    void Validate(engine::FieldErrors& e) const override;
};

// The macro is given the enumerators by name, so a new one has to be added both here and in the
// enum.
ENGINE_ENUM(Achievement_Mount::Mode, Mount, Attach, All)
ENGINE_ENUM(Achievement_Taxi::AttachmentMode, AllTogether, CountEachAttachment)
