// A form that trails the player in a chain.
#include "player/Follower.h"
#include "player/AttachNode.h"
#include "player/Player.h"

void Follower::Fields(engine::FieldVisitor& f) {
    f("followerCategory", followerCategory);
    f("sprite", sprite);
    f("leaderPrefab", leaderPrefab);
    f("detachedPrefab", detachedPrefab);
    f("followDistance", followDistance);
    f("chainVisualNode", chainVisualNode);
    f("attachNodes", attachNodes);
}
