#pragma once
// The channel advert manager the launcher creates. Its advert window is opened by the Android
// side, which this build does not have, so it stays closed and shows nothing.
class wdjAdManager {
public:
    bool m_isOpen = false;
    bool m_isReady = true;
    int m_interver = 10;  // seconds between adverts
    int m_score = 0;      // the last high score

    void showAd() {}
    void showAdwall() {}
    void setReady() { m_isReady = true; }
};
