#pragma once
// The skip of a challenge for a rewarded video, from its row on the challenges screen: a watched
// video completes the challenge, twice a day at most.
#include <string>

namespace ChallengeSkipOffer {

// Offers the video for the named active challenge.
void Start(const std::string& challengeName);
// The video's answer: a watched one completes the challenge when the day's skips allow it.
void OnVideo(const std::string& challengeName, bool watched);

}  // namespace ChallengeSkipOffer
