#include "app/AutoPlayer.h"

#include "app/FrontEnd.h"
#include "core/SkiGameManager.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

#include <cmath>
#include <memory>

namespace app {

using State = SkiGameManager::State;

void AutoPlayer::Press(bool down) {
    if (down == m_pressed) return;
    m_pressed = down;
    // The middle of the screen: away from every button of the run.
    const engine::Vector2 at(400.f, 300.f);
    if (down)
        engine::Input::PointerDown(engine::Input::kMousePointer, at);
    else
        engine::Input::PointerUp(engine::Input::kMousePointer, at);
}

void AutoPlayer::Report() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return;
    ++m_runsDone;
    char line[256];
    std::snprintf(line, sizeof line, "run %d: distance %.0f m, score %.0f, coins %d, ended: %s", m_runsDone,
                  double(gm->CurrentDistance()), double(gm->CurrentScore()), gm->CoinGetPlaying,
                  m_endedByPlayer ? "stopped by the automatic player" : "caught by the avalanche");
    m_lastLine = line;
    std::fprintf(m_out, "%s\n", line);
    std::fflush(m_out);
}

void AutoPlayer::OnFrame() {
    engine::Input::BeginFrame();
    if (m_done) return;
    SkiGameManager* gm = SkiGameManager::Instance();
    if (engine::Time::realtimeSinceStartup() > m_settings.giveUpAfter) {
        std::fprintf(m_out, "autoplay: gave up waiting after %.0f s in state %s\n", m_settings.giveUpAfter,
                     gm ? SkiGameManager::StateName(gm->state()) : "none");
        m_done = true;
        engine::Application::Quit();
        return;
    }
    if (!gm) return;
    const double now = engine::Time::time();
    const State state = gm->state();

    switch (state) {
        case State::Title:
            // The return key clicks the start button, as a touch on it would.
            if (!m_inRun && gm->StateTimer() > 0.6f) {
                if (m_keyHeld) {
                    engine::Input::KeyUp(engine::KeyCode::Return);
                    m_keyHeld = false;
                } else if (gm->StateTimer() > 2.f) {
                    // No start button answered: start the run directly.
                    m_inRun = true;
                    m_endedByPlayer = false;
                    gm->StartSkiing();
                } else {
                    engine::Input::KeyDown(engine::KeyCode::Return);
                    m_keyHeld = true;
                }
            }
            break;
        case State::Spawning:
            if (m_keyHeld) {
                engine::Input::KeyUp(engine::KeyCode::Return);
                m_keyHeld = false;
            }
            if (!m_inRun) {
                m_inRun = true;
                m_endedByPlayer = false;
            }
            break;
        case State::Playing:
            if (m_lastState != int(State::Playing)) {
                m_runStart = now;
                m_nextTap = now + m_settings.tapInterval;
            }
            if (m_pressed && now >= m_releaseAt) Press(false);
            if (!m_pressed && now >= m_nextTap) {
                Press(true);
                m_releaseAt = now + m_settings.tapLength;
                m_nextTap = now + m_settings.tapInterval;
            }
            if (now - m_runStart >= m_settings.runTimeLimit) {
                Press(false);
                m_endedByPlayer = true;
                gm->toFinish();
            }
            break;
        case State::Paused:
            gm->SetPaused(false);
            break;
        case State::ShowingLeaderboard:
            if (m_inRun) {
                Press(false);
                Report();
                m_inRun = false;
                if (m_runsDone >= m_settings.runs) {
                    m_done = true;
                    engine::Application::Quit();
                    break;
                }
                m_resultsShownAt = engine::Time::realtimeSinceStartup();
            }
            // The results' restart button answers the return key; without one, restart directly.
            if (!m_done && engine::Time::realtimeSinceStartup() - m_resultsShownAt > 0.8) {
                if (m_keyHeld) {
                    engine::Input::KeyUp(engine::KeyCode::Return);
                    m_keyHeld = false;
                } else if (engine::Time::realtimeSinceStartup() - m_resultsShownAt > 2.5) {
                    gm->Restart(SkiGameManager::RestartMode::QuickSki);
                } else {
                    engine::Input::KeyDown(engine::KeyCode::Return);
                    m_keyHeld = true;
                }
            }
            break;
        default:
            if (m_keyHeld) {
                engine::Input::KeyUp(engine::KeyCode::Return);
                m_keyHeld = false;
            }
            break;
    }
    m_lastState = int(gm->state());
}

void InstallAutoPlayer(const Options& options) {
    AutoPlayer::Settings settings;
    settings.runs = options.runs;
    auto player = std::make_shared<AutoPlayer>(settings);
    SetHeadlessObserver([player](int) { player->OnFrame(); });
}

}  // namespace app
