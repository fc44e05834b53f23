#pragma once
// The channel advert manager the launcher creates. Its advert window is opened by the Android
// side, which this build does not have, so it stays closed; its advert and advert wall are links
// that nothing fills (publisher.showPauseAdvert, publisher.showAdWall).
class wdjAdManager {
public:
    bool m_isOpen = false;
    int m_score = 0;  // the last high score
};
