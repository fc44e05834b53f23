#pragma once
// An automatic player for headless runs: it starts a run from the title, skis until the avalanche
// catches the skier, confirms the name of a new high score, restarts from the results and prints one
// line per run. By default it jumps where the landing will be soft and backflips when the flight is
// long enough to come round, rides into snow drifts rather than over them, and now and then mistimes a
// flip; it can also tap on a timer, or never touch the screen.
#include "app/Options.h"

#include <cstdio>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class SkiGameManager;

namespace app {

class AutoPlayer {
public:
    enum class Style {
        Stunts,  // jumps that land softly, backflips when the flight allows
        Timer,   // a tap every tapInterval
        Idle,    // never touches the screen during a run
    };
    struct Settings {
        int runs = 1;  // 0: no end of its own
        Style style = Style::Stunts;
        float tapInterval = 1.5f;    // seconds of game time between presses
        float tapLength = 0.35f;     // how long each press is held
        float runTimeLimit = 0.f;    // above 0: game seconds after which the player ends a run itself
        float giveUpAfter = 1800.f;  // real seconds after which it stops waiting for the game
        std::string slope;           // equipped before the first run, when set
        bool everyStartingSkier = false;  // run n sets off with the n-th starting skier, in turn
        uint64_t seed = 1;                // of the player's own mistakes
    };

    explicit AutoPlayer(Settings settings, std::FILE* out = stdout)
        : m_settings(settings), m_out(out), m_mistakes(uint32_t(settings.seed)) {}

    // Called after each frame: reads the game manager and feeds the next frame's input.
    void OnFrame();
    int RunsDone() const { return m_runsDone; }
    // The distance, score and stunt points of each finished run, as they stood when it ended.
    struct RunResult {
        float distance = 0.f;
        float score = 0.f;
        float stuntPoints = 0.f;
    };
    const std::vector<RunResult>& Results() const { return m_results; }
    bool Done() const { return m_done; }
    // It stopped waiting before the runs were played.
    bool GaveUp() const { return m_gaveUp; }
    const std::string& LastLine() const { return m_lastLine; }

private:
    Settings m_settings;
    std::FILE* m_out;
    int m_runsDone = 0;
    bool m_done = false;
    bool m_gaveUp = false;
    bool m_inRun = false;
    bool m_endedByPlayer = false;
    bool m_pressed = false;
    bool m_keyHeld = false;
    double m_runStart = 0.0;
    double m_nextTap = 0.0;
    double m_releaseAt = 0.0;
    int m_lastState = -1;
    std::string m_lastLine;
    int64_t m_spawnedAtStart = 0;
    std::vector<std::string> m_formsTaken;  // in the order first taken this run
    int m_railGrinds = 0;                   // rides on a rail begun this run
    bool m_onRail = false;
    bool m_equipped = false;                // the slope and starting skier of the next run are chosen
    double m_nextWaitTap = 0.0;             // the next press on a form that waits for taps
    std::vector<RunResult> m_results;
    RunResult m_runEnd;  // read when the run ended
    // The stunt pilot.
    double m_pressedAt = 0.0;
    double m_landedAt = 0.0;
    bool m_airborne = false;
    bool m_flipping = false;
    bool m_passedHalf = false;
    bool m_overRotate = false;     // this flip is held through the landing
    bool m_headFirst = false;      // this flight's flip is begun too late and comes down on the head
    std::minstd_rand m_mistakes;  // apart from the game's random source, so the game's draws stay as they were

    void PlayStunts(double now);
    // A frozen, piledriven or fallen rider taps its way out; true when the form is one of those.
    bool TapFree(double now);
    // A glider keeps its height, climbing where an updraft lifts it.
    bool Glide();
    void EquipForRun();

    void Press(bool down);
    // Return goes down on one frame and up on the next.
    void TapReturn();
    void ReleaseReturn();
    void Report();
    void NoteForm();
    void NoteRunEnd(const SkiGameManager& gm);
    void NoteRail();
};

// Drives the headless loop with an automatic player for `options.runs` runs, then quits; with `--frames`
// and no `--runs` it plays until the frames are done.
void InstallAutoPlayer(const Options& options);
// The installed automatic player gave up before its runs were played.
bool AutoPlayerGaveUp();

}  // namespace app
