#pragma once
// The challenges put together: the game manager's calls into them, theirs into their screens, and
// theirs and the promotion's into the item catalog.
#include "core/ManagerLinks.h"

namespace app {

void WireChallenges(ManagerLinks::Scoring& scoring);

}  // namespace app
