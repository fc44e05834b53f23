#include "app/AutoPlayer.h"

#include "app/FrontEnd.h"
#include "core/SkiGameManager.h"
#include "player/Player.h"
#include "world/SpawnManager.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace app {

using State = SkiGameManager::State;

namespace {
std::shared_ptr<AutoPlayer> g_installed;
}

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

void AutoPlayer::TapReturn() {
    if (m_keyHeld)
        engine::Input::KeyUp(engine::KeyCode::Return);
    else
        engine::Input::KeyDown(engine::KeyCode::Return);
    m_keyHeld = !m_keyHeld;
}

void AutoPlayer::ReleaseReturn() {
    if (!m_keyHeld) return;
    engine::Input::KeyUp(engine::KeyCode::Return);
    m_keyHeld = false;
}

void AutoPlayer::Report() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return;
    ++m_runsDone;
    std::string forms;
    for (const auto& f : m_formsTaken) forms += (forms.empty() ? "" : " ") + f;
    char line[512];
    std::snprintf(line, sizeof line,
                  "run %d: distance %.0f m, score %.0f, coins %d, objects spawned %lld, forms taken: %s, ended: %s",
                  m_runsDone, double(gm->CurrentDistance()), double(gm->CurrentScore()), gm->CoinGetPlaying,
                  static_cast<long long>(SpawnManager::TotalSpawned() - m_spawnedAtStart),
                  forms.empty() ? "none" : forms.c_str(),
                  m_endedByPlayer ? "stopped by the automatic player" : "caught by the avalanche");
    m_lastLine = line;
    std::fprintf(m_out, "%s\n", line);
    std::fflush(m_out);
}

void AutoPlayer::NoteForm() {
    if (const Player* p = Player::Instance()) {
        const std::string category = p->Category();
        if (std::find(m_formsTaken.begin(), m_formsTaken.end(), category) == m_formsTaken.end())
            m_formsTaken.push_back(category);
    }
}

void AutoPlayer::OnFrame() {
    engine::Input::BeginFrame();
    if (m_done) return;
    SkiGameManager* gm = SkiGameManager::Instance();
    if (engine::Time::realtimeSinceStartup() > m_settings.giveUpAfter) {
        std::fprintf(m_out, "autoplay: gave up waiting after %.0f s in state %s\n", m_settings.giveUpAfter,
                     gm ? SkiGameManager::StateName(gm->state()) : "none");
        m_done = true;
        m_gaveUp = true;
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
                if (gm->StateTimer() > 2.f && !m_keyHeld) {
                    // No start button answered: start the run directly.
                    m_inRun = true;
                    m_endedByPlayer = false;
                    gm->StartSkiing();
                } else {
                    TapReturn();
                }
            }
            break;
        case State::Spawning:
            ReleaseReturn();
            if (!m_inRun) {
                m_inRun = true;
                m_endedByPlayer = false;
            }
            if (m_lastState != int(State::Spawning)) {
                m_spawnedAtStart = SpawnManager::TotalSpawned();
                m_formsTaken.clear();
            }
            break;
        case State::Playing:
            ReleaseReturn();
            NoteForm();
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
            if (m_settings.runTimeLimit > 0.f && now - m_runStart >= m_settings.runTimeLimit) {
                Press(false);
                m_endedByPlayer = true;
                gm->toFinish();
            }
            break;
        case State::Paused:
            gm->SetPaused(false);
            break;
        case State::Finished:
        case State::LevelUp:
            Press(false);
            ReleaseReturn();
            break;
        case State::NameEntry:
            // The continue button comes after a second and answers the return key; without it the
            // name is confirmed directly.
            if (gm->StateTimer() > 4.f && !m_keyHeld)
                gm->FinishNameEntry();
            else if (gm->StateTimer() > 1.1f)
                TapReturn();
            break;
        case State::ShowingLeaderboard:
            if (m_inRun) {
                ReleaseReturn();
                Report();
                m_inRun = false;
                if (m_settings.runs > 0 && m_runsDone >= m_settings.runs) {
                    m_done = true;
                    engine::Application::Quit();
                    break;
                }
            }
            // The results' restart button answers the return key; without one, restart directly.
            if (gm->StateTimer() > 2.5f && !m_keyHeld)
                gm->Restart(SkiGameManager::RestartMode::QuickSki);
            else if (gm->StateTimer() > 0.8f)
                TapReturn();
            break;
        default:
            ReleaseReturn();
            break;
    }
    m_lastState = int(gm->state());
}

void InstallAutoPlayer(const Options& options) {
    AutoPlayer::Settings settings;
    settings.runs = options.runs.value_or(options.frames ? 0 : 1);
    // Each run lasts until the avalanche catches the skier; a game that stops moving is given up on.
    // Without a number of runs the frame count ends the session.
    settings.giveUpAfter = settings.runs > 0 ? 1800.f * float(settings.runs) : std::numeric_limits<float>::infinity();
    g_installed = std::make_shared<AutoPlayer>(settings);
    SetHeadlessObserver([player = g_installed](int) { player->OnFrame(); });
}

bool AutoPlayerGaveUp() { return g_installed && g_installed->GaveUp(); }

}  // namespace app
