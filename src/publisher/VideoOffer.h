#pragma once
// The road every rewarded-video offer takes: ask whether a video is ready, show it, and hear once
// whether it was watched to the end. The offer grants on a watched video; the player hears why
// nothing came otherwise.
#include <functional>

namespace VideoOffer {

// Shows a video when one is ready and calls `watched` with true only for one watched to the end;
// answers false, after telling the player, when there is none to show.
bool Show(std::function<void(bool watched)> watched);

// The two reasons an offer gives nothing, told to the player.
void TellNoVideo();
void TellNotWatched();

}  // namespace VideoOffer
