#pragma once
// What a publisher window opened from the title's menu puts away first: the other-games panel, the
// leaderboard, the challenges screen, the about panel and the tutorials.
void CloseMenuScreens();
