#pragma once
// The channel advert manager the launcher creates. Its advert window is opened by the Android side,
// which this build does not have, so it stays closed. While open, the pause's advert and the results'
// advert wall each take the window when it is ready and leave it resting for m_interver seconds of
// real time.
class wdjAdManager {
public:
    bool m_isOpen = false;
    bool m_isReady = true;
    int m_interver = 10;  // seconds before the advert window may open again
    int m_score = 0;      // the last high score

    void setInterver(int seconds) { m_interver = seconds; }
    void showAd();
    void showAdwall();
    void uploadScore(int score);
    void setReady();
    // Real time passing: the rest runs down and setReady follows.
    void Tick(float realSeconds);

private:
    float m_readyIn = -1.f;  // below 0: no rest running
    void TakeWindow();
};
