#pragma once
// The sides of the end-of-run panels that the game manager sees: the results board, the high-score
// name panel and the one-shot continue button. The panels themselves live with the screens and
// derive from these.
#include "engine/Component.h"
#include "engine/Transform.h"
#include "persistence/Profile.h"

#include <functional>

class SkiGameManager;

// The results board of the equipped slope.
class LeaderboardPanel : public engine::Behaviour {
public:
    engine::Ref<SkiGameManager> gameManager;  // the manager that made the board gives itself

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Showing() const = 0;
    // The entry to highlight; none clears it.
    virtual void SetRecentEntry(Profile::Entry entry) = 0;
    // Where the board stands on screen, in viewport units, from its next show.
    virtual void SetOnScreenX(float x) = 0;
    // The node the results screen pulses; none without one.
    virtual engine::Transform* ScaleNode() = 0;
};

// The panel where a new high score gets its name. It destroys itself once it has slid out.
class HighScorePanel : public engine::Behaviour {
public:
    engine::Ref<SkiGameManager> gameManager;  // the manager that made the panel gives itself

    virtual void SetHighScoreEntry(Profile::Entry entry) = 0;
    // Stores the entry's name for next time, saves and slides out.
    virtual void Submit() = 0;
};

// A button shown with a callback that it runs once on its first click. Buttons carry it beside
// their touch side.
class ContinuePrompt {
public:
    virtual ~ContinuePrompt() = default;
    virtual void ShowWithCallback(std::function<void()> onClick) = 0;
};
