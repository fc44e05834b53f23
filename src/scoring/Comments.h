#pragma once
// The commentator's triggers: each live comment listens to one kind of event and speaks when its
// condition holds.
#include "scoring/Comment.h"

#include "player/FlamePowerup.h"

#include <string>
#include <vector>

class Attachment;
class Hazard;
class Player;
class PlayerSkierFrozen;
class PlayerSkierMounted;

// Welcomes a run a moment after it starts, if its item is worn (and, with noSoundOnly, when the game is
// silent).
class Comment_Intro : public Comment {
public:
    float delay = 2.f;
    std::string requiredItem;  // an item's name; empty: none needed
    bool noSoundOnly = false;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStateChanged(int state);
    void ShowDelayedMessage() { ShowMessagesAndComplete(); }
};

class Comment_Backflip : public Comment {
public:
    int requiredConsecutiveCount = 1;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBackflipLanded(int consecutiveCount, std::string mountCategory);
};

class Comment_Glide : public Comment {
public:
    FlamePowerup::Level requiredLevel = FlamePowerup::Level::None;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGlideIgnite(Player* form, FlamePowerup::Level level);
};

class Comment_Freeze : public Comment {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerFreeze(Player* previous, PlayerSkierFrozen* frozen);
};

// The skier fell onto its belly: a hint to tap back up.
class Comment_TapToRecover : public Comment {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerTakeDamage(Player* previous, Player* next);
};

// A mount of the category tired and threw its rider.
class Comment_Tired : public Comment {
public:
    std::string category = "penguin";
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMountDetach(PlayerSkierMounted* mount);
};

class Comment_Follow : public Comment {
public:
    std::string category = "reindeer";
    int minFollowers = 0;
    int maxFollowers = 1;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerFollow(Player* leader);
};

class Comment_Mount : public Comment {
public:
    std::string category = "penguin";
    bool groundOnly = false;
    bool airOnly = false;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerMount(Player* previous, Player* mounted);
};

// Rocks hit on skis: from the count past minCount on, each further hit speaks with the given chance.
class Comment_HitHazard : public Comment {
public:
    std::string category = "rock";
    float chance = 0.25f;
    bool skierOnly = true;
    int minCount = 1;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_count = 0;
    void OnPlayerHitHazard(Player* form, Hazard* hazard);
};

class Comment_Attach : public Comment {
public:
    std::vector<std::string> categories;
    int requiredAttachmentCount = 1;
    std::string requiredMountCategory;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerAttach(Player* form, Attachment* attachment);
    void OnPlayerMount(Player* previous, Player* mounted);
    void Check(Player* form);
};
