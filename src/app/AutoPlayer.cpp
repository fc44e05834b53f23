#include "app/AutoPlayer.h"

#include "app/FrontEnd.h"
#include "core/SkiGameManager.h"
#include "player/Player.h"
#include "publisher/GUIPlayingBUFF.h"
#include "publisher/UCLauncher.h"
#include "world/SpawnManager.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"
#include "player/PlayerFlyer.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSkier.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/LevelHazards.h"
#include "world/LineCollider.h"
#include "scoring/LevelManager.h"
#include "scoring/StuntManager.h"
#include "world/Terrain.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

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
    const RunResult& run = m_runEnd;
    m_results.push_back(run);
    char line[512];
    std::snprintf(line, sizeof line,
                  "run %d: distance %.0f m, score %.0f, stunt points %.0f, coins %d, objects spawned %lld, forms taken: %s, "
                  "rail grinds %d, ended: %s, rank level %d",
                  m_runsDone, double(run.distance), double(run.score), double(run.stuntPoints),
                  gm->CoinGetPlaying, static_cast<long long>(SpawnManager::TotalSpawned() - m_spawnedAtStart),
                  forms.empty() ? "none" : forms.c_str(), m_railGrinds,
                  m_endedByPlayer ? "stopped by the automatic player" : "caught by the avalanche",
                  LevelManager::Instance() ? LevelManager::Instance()->CurrentLevel() : 1);
    m_lastLine = line;
    std::fprintf(m_out, "%s\n", line);
    std::fflush(m_out);
}

void AutoPlayer::NoteRunEnd(const SkiGameManager& gm) {
    const StuntManager* stunts = StuntManager::Instance();
    m_runEnd = {gm.CurrentDistance(), gm.CurrentScore(), stunts ? stunts->RunPoints() : 0.f};
}

void AutoPlayer::NoteForm() {
    if (const Player* p = Player::Instance()) {
        const std::string category = p->Category();
        if (std::find(m_formsTaken.begin(), m_formsTaken.end(), category) == m_formsTaken.end()) {
            m_formsTaken.push_back(category);
            // A plain line: with --verbose it says when to look at a form.
            engine::Debug::Log(fmt::format("autoplay: run {} takes the {} form at {:.0f} m, frame {}", m_runsDone + 1, category,
                                           double(p->transform().position().x), engine::Time::frameCount()));
        }
    }
}

void AutoPlayer::NoteRail() {
    const Player* p = Player::Instance();
    const CircleCollider* body = p ? p->Collider() : nullptr;
    const LineCollider* line = body && body->OnGround() ? body->GroundContactInfo().collider.Get() : nullptr;
    const bool onRail = line && line->category == "rail";
    if (onRail && !m_onRail) {
        ++m_railGrinds;
        engine::Debug::Log(fmt::format("autoplay: run {} grinds a rail at {:.0f} m, frame {}", m_runsDone + 1,
                                       double(p->transform().position().x), engine::Time::frameCount()));
    }
    m_onRail = onRail;
}

void AutoPlayer::EquipForRun() {
    m_equipped = true;
    ItemManager* items = ItemManager::Instance();
    if (!items) return;
    // As a tester would, whether the item is owned or not: the title signs offer only owned ones.
    if (ItemSet* slopes = m_settings.slope.empty() ? nullptr : items->GetItemSet(ItemManager::kSlopeSet)) {
        const int i = slopes->IndexOf(m_settings.slope);
        if (i < 0)
            std::fprintf(m_out, "autoplay: there is no slope '%s'\n", m_settings.slope.c_str());
        else
            slopes->SetCurrentIndex(i);
    }
    if (ItemSet* skiers = m_settings.everyStartingSkier ? items->GetItemSet(ItemManager::kStartingSkierSet) : nullptr) {
        const int n = int(skiers->items.size());
        if (n > 0) skiers->SetCurrentIndex(m_runsDone % n);
    }
}

// Taps at the cadence the waiting forms count (one press per 0.2 s), as a player hammering the screen.
bool AutoPlayer::TapFree(double now) {
    Player* form = Player::Instance();
    if (!dynamic_cast<PlayerSkierFrozen*>(form) && !dynamic_cast<PlayerPiledrive*>(form) &&
        !dynamic_cast<PlayerSkierBellyslide*>(form))
        return false;
    if (now >= m_nextWaitTap) {
        Press(!m_pressed);
        m_nextWaitTap = now + 0.11;
    }
    return true;
}

bool AutoPlayer::Glide() {
    auto* form = dynamic_cast<PlayerFlyer*>(Player::Instance());
    CircleCollider* body = form ? form->Collider() : nullptr;
    if (!body) return false;
    const float z = form->transform().EulerZ();
    const float pitch = z > 180.f ? z - 360.f : z;
    // Nose up while sinking, but never into a stall; an updraft does the climbing.
    Press(body->velocity.y < -1.f && pitch < 25.f);
    return true;
}

namespace {

struct Flight {
    bool lands = false;
    float time = 0.f;       // until the body meets the slope
    float speedInto = 0.f;  // into the slope at the landing
    float slope = 0.f;      // the rotation, in degrees, of skis lying on the slope there
};

// The ballistic path of a body from `p` with velocity `v` until it meets the game layer's slope.
Flight PredictFlight(engine::Vector3 p, engine::Vector3 v, float gravity, float radius) {
    const Terrain* game = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    if (!game) return {};
    const float dt = 1.f / 30.f;
    for (float t = dt; t < 6.f; t += dt) {
        v.y += gravity * dt;
        p += v * dt;
        float h = 0.f;
        if (!game->GetHeight(p.x, h)) return {};
        if (p.y - radius > h) continue;
        float left = h, right = h;
        game->GetHeight(p.x - 0.5f, left);
        game->GetHeight(p.x + 0.5f, right);
        const engine::Vector3 n = glm::normalize(engine::Vector3(left - right, 1.f, 0.f));
        return {true, t, -glm::dot(v, n), std::atan2(n.y, n.x) * engine::math::kRad2Deg - 90.f};
    }
    return {};
}

// Whether a jump from `p` with velocity `v` comes down on a rail: a player jumps for a rail they see.
bool JumpLandsOnRail(engine::Vector3 p, engine::Vector3 v, float gravity, float radius) {
    std::vector<const LineColliderLine*> near;
    // Every enabled line collider stands in its layer's terrain's list (its lines are empty otherwise).
    for (int layer = 0; layer < kTerrainLayerCount; ++layer) {
        const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer(layer));
        if (!terrain) continue;
        for (const auto& ref : terrain->StaticLineColliders()) {
            const LineCollider* c = ref.Get();
            if (!c || c->category != "rail") continue;
            for (const auto& line : c->Lines())
                if (line->pointB.x > p.x && line->pointA.x < p.x + 40.f) near.push_back(line.get());
        }
    }
    if (near.empty()) return false;
    const float dt = 1.f / 30.f;
    for (float t = dt; t < 3.f; t += dt) {
        const engine::Vector3 last = p;
        v.y += gravity * dt;
        p += v * dt;
        if (v.y >= 0.f) continue;
        for (const LineColliderLine* line : near) {
            const engine::Vector3 a = line->pointA, b = line->pointB;
            if (p.x < a.x + 1.f || p.x > b.x - 2.f) continue;  // well inside the rail, not at its ends
            const float y = a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x);
            if (last.y - radius >= y && p.y - radius < y + 0.2f) return true;
        }
    }
    return false;
}

// Whether a snow drift lies on the slope between `from` and `to`: a player rides into one to roll up.
bool DriftAhead(float from, float to) {
    for (const SnowballTrigger* drift : SnowballTrigger::Enabled()) {
        const float x = drift->transform().position().x;
        if (x > from && x < to) return true;
    }
    return false;
}

// Degrees the rider turns with the input held for `t` seconds from a standing start of the turn.
float TurnIn(float t, const Skier& skier) {
    const float ramp = skier.inputRotationSpeedRampDuration;
    const float a = skier.minInputRotationSpeed, b = skier.maxInputRotationSpeed;
    if (t <= ramp) return a * t + 0.5f * (b - a) * t * t / std::max(ramp, 1e-3f);
    return 0.5f * (a + b) * ramp + (t - ramp) * b;
}

// Seconds the rider needs, with the input held from now, to come round from `z` degrees to 300,
// where the flip has counted and the skis meet the snow.
float FlipTime(float z, const Skier& skier) {
    const float ramp = skier.inputRotationSpeedRampDuration;
    const float rampAngle = 0.5f * (skier.minInputRotationSpeed + skier.maxInputRotationSpeed) * ramp;
    const float remaining = std::max(0.f, 300.f - (z > 300.f ? z - 360.f : z) - rampAngle);
    return ramp + remaining / skier.maxInputRotationSpeed;
}

}  // namespace

// Jumps only where the landing will not be hard, holds through a backflip when the flight is long
// enough to come round, and lets go once the rider is upright again.
void AutoPlayer::PlayStunts(double now) {
    auto* form = dynamic_cast<PlayerSkier*>(Player::Instance());
    CircleCollider* body = form ? form->Collider() : nullptr;
    Skier* skier = form ? form->skier() : nullptr;
    if (!body || !skier) {
        Press(false);
        return;
    }
    const float margin = 0.2f;
    const float z = form->transform().EulerZ();
    if (body->OnGround()) {
        if (m_airborne) {
            m_landedAt = now;
            m_flipping = false;
            m_overRotate = false;
        }
        m_airborne = false;
        if (m_pressed) {
            // The jump comes at the next physics step; a press still held after that, or held from
            // the air, is let go.
            if (now - m_pressedAt > 0.25) {
                Press(false);
                m_flipping = false;
            }
            return;
        }
        if (now - m_landedAt < 0.3) return;
        const float r = engine::math::Clamp01(glm::dot(form->transform().right(), body->velocity) / body->maxSpeed);
        const float impulse = engine::math::Lerp(skier->minJumpImpulse, skier->maxJumpImpulse, r);
        const Flight f = PredictFlight(form->transform().position(), body->velocity + engine::Vector3(0.f, impulse, 0.f),
                                       body->gravity, body->radius);
        const engine::Vector3 launch = body->velocity + engine::Vector3(0.f, impulse, 0.f);
        // Stay on the snow into a drift that the jump would clear: a player rides into one to roll up.
        const float x = form->transform().position().x;
        if (DriftAhead(x, x + launch.x * (f.lands ? f.time : 3.f) + 5.f)) return;
        if (JumpLandsOnRail(form->transform().position(), launch, body->gravity, body->radius)) {
            // Up onto the rail, skis level: no flip.
            Press(true);
            m_pressedAt = now;
            m_flipping = false;
            return;
        }
        if (f.lands && f.time > FlipTime(0.f, *skier) + margin && f.speedInto < form->hardLandingSpeed * 0.8f) {
            Press(true);
            m_pressedAt = now;
            m_flipping = true;
            m_passedHalf = false;
            // Now and then a flip is held too long, as a player's is, and comes down on the head.
            m_overRotate = std::uniform_int_distribution<int>(0, 9)(m_mistakes) == 0;
        }
        return;
    }
    if (!m_airborne) {
        // Now and then a flip is begun too late on a long, steep flight, as a player's is.
        m_headFirst = std::uniform_int_distribution<int>(0, 3)(m_mistakes) == 0;
    }
    m_airborne = true;
    const Flight f = PredictFlight(form->transform().position(), body->velocity, body->gravity, body->radius);
    if (m_headFirst && !m_flipping && f.lands && f.speedInto > form->piledriveSpeed) {
        // Held from now, the rider is upside down against the slope when it meets it, fast enough to stick.
        const float landing = z + TurnIn(f.time, *skier);
        if (std::abs(engine::math::DeltaAngle(landing, f.slope + 180.f)) < 15.f) {
            m_flipping = true;
            m_overRotate = true;
            m_passedHalf = false;
        } else {
            Press(engine::math::DeltaAngle(z, f.slope) > 4.f);
            return;
        }
    }
    // A long flight is a chance for a flip, whether it began with a jump or off a crest.
    if (!m_flipping && f.lands && f.time > FlipTime(z, *skier) + margin && (z < 60.f || z > 300.f)) {
        m_flipping = true;
        m_passedHalf = false;
    }
    if (m_flipping) {
        if (z > 180.f && z < 270.f) m_passedHalf = true;
        if (m_passedHalf && (z >= 300.f || z < 30.f)) {
            // Round again: another flip if the flight still allows one, else the skis go level.
            if (f.lands && f.time > FlipTime(0.f, *skier) + margin)
                m_passedHalf = false;
            else
                m_flipping = false;
        } else if (!m_passedHalf && z < 120.f && f.lands && f.time < FlipTime(z, *skier)) {
            // Not yet past the top and the slope is coming too soon: give up the flip.
            m_flipping = false;
        }
        if (m_flipping || m_overRotate) {
            Press(true);
            return;
        }
    }
    // Skis level with the slope where they will land: hold to lift the tips, let go to drop them.
    Press(f.lands && engine::math::DeltaAngle(z, f.slope) > 4.f);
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
    if (!gm) {
        // The start screen: the automatic player agrees to the documents, as a player would, and starts.
        if (UCLauncher* start = UCLauncher::Instance(); start && start->LoginsAsked() == 0) {
            if (!UCLauncher::IsReadPolicyAndTerms()) start->OnToggleValueChange(true);
            start->StartGameButtonDelegate();
        }
        return;
    }
    const double now = engine::Time::time();
    const State state = gm->state();
    // The buff offer stops the run at its start; the automatic player skis on without it.
    if (GUIPlayingBUFF* buff = GUIPlayingBUFF::Instance(); buff && buff->IsShowing()) {
        buff->Close();
        return;
    }

    switch (state) {
        case State::Title:
            if (!m_inRun && !m_equipped && gm->StateTimer() > 0.3f) EquipForRun();
            // The return key clicks the start button, as a touch on it would.
            if (!m_inRun && gm->StateTimer() > 0.6f) {
                // A locked slope's start button opens the shop on it; a tester skis it all the same.
                const auto unlocked = ManagerLinks::Get().items.slopeUnlocked();
                if ((gm->StateTimer() > 2.f && !m_keyHeld) || (unlocked && !*unlocked)) {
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
                m_railGrinds = 0;
                m_onRail = false;
            }
            break;
        case State::Playing:
            ReleaseReturn();
            NoteForm();
            NoteRail();
            if (m_lastState != int(State::Playing)) {
                m_runStart = now;
                m_nextTap = now + m_settings.tapInterval;
            }
            if (m_settings.style == Style::Stunts) {
                if (!TapFree(now) && !Glide()) PlayStunts(now);
            } else if (m_settings.style == Style::Timer) {
                if (m_pressed && now >= m_releaseAt) Press(false);
                if (!m_pressed && now >= m_nextTap) {
                    Press(true);
                    m_releaseAt = now + m_settings.tapLength;
                    m_nextTap = now + m_settings.tapInterval;
                }
            }
            if (m_settings.runTimeLimit > 0.f && now - m_runStart >= m_settings.runTimeLimit) {
                Press(false);
                m_endedByPlayer = true;
                NoteRunEnd(*gm);
                gm->toFinish();
            }
            break;
        case State::Paused:
            gm->SetPaused(false);
            break;
        case State::Revive:
            // The revive offer's close button comes when its count-down is over and answers the
            // return key: the run ends as it would without the offer.
            Press(false);
            if (gm->StateTimer() > 5.5f)
                TapReturn();
            else
                ReleaseReturn();
            break;
        case State::Finished:
            // The run's figures as it ends: the challenges screen that may follow starts the stunts afresh.
            if (m_lastState != int(State::Finished)) NoteRunEnd(*gm);
            Press(false);
            ReleaseReturn();
            break;
        case State::LevelUp:
            // The challenges screen collects its stars, then its continue button answers the return key.
            Press(false);
            if (gm->StateTimer() > 1.f)
                TapReturn();
            else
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
                // The next run may start from here, without the title.
                EquipForRun();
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
    settings.slope = options.slope;
    settings.seed = options.seed;
    settings.everyStartingSkier = options.everyStartingSkier;
    g_installed = std::make_shared<AutoPlayer>(settings);
    SetHeadlessObserver([player = g_installed](int) { player->OnFrame(); });
}

bool AutoPlayerGaveUp() { return g_installed && g_installed->GaveUp(); }

}  // namespace app
