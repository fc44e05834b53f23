#pragma once
// What stands for a form that joined a leader's chain: it walks the leader's recorded path at its
// follow distance, carries sockets of its own, and knows the form to restore when the chain loses
// its leader.
#include "world/AnimatedSprite.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <string>
#include <vector>

class Player;
class AttachNode;

class Follower : public engine::Behaviour {
public:
    std::string followerCategory;
    engine::Ref<AnimatedSprite> sprite;  // plays the rider's animations too
    engine::Ref<Player> leaderPrefab;
    engine::Ref<engine::GameObject> detachedPrefab;
    float followDistance = 2.f;
    engine::Ref<engine::GameObject> chainVisualNode;
    std::vector<engine::Ref<AttachNode>> attachNodes;

    void Fields(engine::FieldVisitor& f) override;
};
