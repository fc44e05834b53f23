#pragma once
// A simple automatic player for headless runs: it starts a run, taps on a timer, ends the run when
// the run has gone on long enough (nothing catches the skier until the avalanche comes), restarts,
// and prints one line per run.
#include "app/Options.h"

#include <cstdio>
#include <string>

namespace app {

class AutoPlayer {
public:
    struct Settings {
        int runs = 1;
        float tapInterval = 1.5f;    // seconds of game time between presses
        float tapLength = 0.35f;     // how long each press is held
        float runTimeLimit = 60.f;   // game seconds after which the player ends a run itself
        float giveUpAfter = 600.f;   // real seconds after which it stops waiting for the game
    };

    explicit AutoPlayer(Settings settings, std::FILE* out = stdout) : m_settings(settings), m_out(out) {}

    // Called after each frame: reads the game manager and feeds the next frame's input.
    void OnFrame();
    int RunsDone() const { return m_runsDone; }
    bool Done() const { return m_done; }
    const std::string& LastLine() const { return m_lastLine; }

private:
    Settings m_settings;
    std::FILE* m_out;
    int m_runsDone = 0;
    bool m_done = false;
    bool m_inRun = false;
    bool m_endedByPlayer = false;
    bool m_pressed = false;
    bool m_keyHeld = false;
    double m_resultsShownAt = 0.0;
    double m_runStart = 0.0;
    double m_nextTap = 0.0;
    double m_releaseAt = 0.0;
    int m_lastState = -1;
    std::string m_lastLine;

    void Press(bool down);
    void Report();
};

// Drives the headless loop with an automatic player for `options.runs` runs, then quits.
void InstallAutoPlayer(const Options& options);

}  // namespace app
