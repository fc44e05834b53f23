#pragma once
// One remark of the commentator: a template with a trigger and the messages it shows. Once it has
// spoken it rests for a random number of runs (counted in the device preferences under its id), and
// it keeps quiet above its rank level.
#include "core/CommentatorMessage.h"

#include "engine/Component.h"
#include "engine/Fields.h"

#include <string>
#include <vector>

class Comment : public engine::Behaviour {
public:
    std::string id;
    std::vector<CommentatorMessage> messages;
    int minRunsForReplay = 2;
    int maxRunsForReplay = 10;
    int maxLevel = 15;  // negative: no limit

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // Resting, or the player's rank above the limit, keeps it from being loaded.
    bool CanActivate() const;
    // Speaks (unless the credits roll, when it stays live to speak later) and retires.
    void ShowMessagesAndComplete();
    void Complete();
    void Reset();
    void IncrementRuns();

    int RestCounter() const;
};
