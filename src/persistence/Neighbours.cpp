/*
 * Holds one current item catalog, challenge catalog and score service for the game state to find
 * through their base classes. Registering replaces the earlier holder.
 */
#include "persistence/Neighbours.h"

#include "persistence/GameState.h"

namespace {
engine::Ref<ItemCatalog> g_items;
engine::Ref<ChallengeCatalog> g_challenges;
engine::Ref<ScoreService> g_scores;
int (*g_channel)() = nullptr;
}  // namespace

ItemCatalog* ItemCatalog::Registered() { return g_items.Get(); }
void ItemCatalog::Register() {
    g_items = this;
    GameState::OnItemCatalogRegistered(*this);
}
void ItemCatalog::Unregister() {
    // A late Unregister from a replaced catalog must not clear its successor, so only the current
    // holder empties the slot.
    if (g_items.Get() == this) g_items.Reset();
}

ChallengeCatalog* ChallengeCatalog::Registered() { return g_challenges.Get(); }
void ChallengeCatalog::Register() { g_challenges = this; }
void ChallengeCatalog::Unregister() {
    if (g_challenges.Get() == this) g_challenges.Reset();
}

ScoreService* ScoreService::Registered() { return g_scores.Get(); }
void ScoreService::Register() { g_scores = this; }
void ScoreService::Unregister() {
    if (g_scores.Get() == this) g_scores.Reset();
}

int BuildChannel::Number() { return g_channel ? g_channel() : 0; }
void BuildChannel::SetProvider(int (*provider)()) { g_channel = provider; }
