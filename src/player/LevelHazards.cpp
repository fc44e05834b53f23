/*
 * Compares the player's position with simple shapes and turns contact into a call on the player: a
 * hit, a freeze or a snowball ride. Circles count the body's radius while boxes and water look at
 * the position alone, and both repeat the call in every update for as long as the overlap lasts.
 * Hurdles instead follow the path between fixed steps: crossing the first line opens an attempt, a
 * landing cancels it, and crossing the second line raises the jump event.
 */
#include "player/LevelHazards.h"

#include "player/Player.h"
#include "world/GeometryUtils.h"
#include "world/Terrain.h"


#include <cmath>

using engine::Vector3;

namespace {
// Whether `point` lies in the box of half sizes around `centre`, edges included.
bool InBox(const Vector3& centre, float halfWidth, float halfHeight, const Vector3& point) {
    // Depth is ignored, and so are the rotation and scale of the object.
    const Vector3 d = centre - point;
    return std::abs(d.x) <= halfWidth && std::abs(d.y) <= halfHeight;
}

void RequireSize(engine::FieldErrors& e, float width, float height) {
    e.Require(width >= 0.f, "width", "must not be negative");
    e.Require(height >= 0.f, "height", "must not be negative");
}
}  // namespace

// ---------------------------------------------------------------- circle and box hazards

void Hazard_Circle::Fields(engine::FieldVisitor& f) {
    Hazard::Fields(f);
    f("radius", radius);
}

void Hazard_Circle::Validate(engine::FieldErrors& e) const { e.Require(radius >= 0.f, "radius", "must not be negative"); }

void Hazard_Circle::Update() {
    Player* player = Player::Instance();
    const CircleCollider* body = player ? player->Collider() : nullptr;
    if (!body) return;
    const Vector3 d = transform().position() - player->transform().position();
    const float reach = radius + body->radius;
    // Comparing squares avoids a root. With radii 1 and 0.5 the squared distance must be below
    // 2.25, so circles that just touch do not count.
    if (d.x * d.x + d.y * d.y < reach * reach) player->Hit(*this);
}

void Hazard_Rect::Fields(engine::FieldVisitor& f) {
    Hazard::Fields(f);
    f("width", width);
    f("height", height);
}

void Hazard_Rect::Validate(engine::FieldErrors& e) const { RequireSize(e, width, height); }

void Hazard_Rect::Awake() {
    // Taken once here; a width or height changed later does not alter the box that is tested.
    m_halfWidth = width * 0.5f;
    m_halfHeight = height * 0.5f;
}

bool Hazard_Rect::Contains(const Vector3& point) const {
    return InBox(transform().position(), m_halfWidth, m_halfHeight, point);
}

void Hazard_Rect::Update() {
    Player* player = Player::Instance();
    // The reaction is virtual, so the derived triggers replace what happens inside the box and
    // share this test.
    if (player && Contains(player->transform().position())) HitPlayer(*player);
}

void Hazard_Rect::HitPlayer(Player& player) { player.Hit(*this); }

void FreezeTrigger::HitPlayer(Player& player) { player.Freeze(); }

void SnowballTrigger::OnEnable() {
    // The base call hides the replacement object and must stay in the override.
    Hazard_Rect::OnEnable();
    s_enabled.push_back(this);
}

void SnowballTrigger::OnDisable() { std::erase(s_enabled, this); }

void SnowballTrigger::HitPlayer(Player& player) {
    // A refused snowball falls back to an ordinary hit.
    if (!player.Snowball(*this)) Hazard_Rect::HitPlayer(player);
}

// ---------------------------------------------------------------- water

void Water::Fields(engine::FieldVisitor& f) {
    f("width", width);
    f("height", height);
}

void Water::Validate(engine::FieldErrors& e) const { RequireSize(e, width, height); }

void Water::Awake() {
    m_halfWidth = width * 0.5f;
    m_halfHeight = height * 0.5f;
}

void Water::Update() {
    Player* player = Player::Instance();
    if (player && InBox(transform().position(), m_halfWidth, m_halfHeight, player->transform().position())) player->Freeze();
}

// ---------------------------------------------------------------- hurdles

void Hurdle::Fields(engine::FieldVisitor& f) {
    f("category", category);
    f("canBeInsideCaves", canBeInsideCaves);
    f("line1Start", line1Start);
    f("line1End", line1End);
    f("line2Start", line2Start);
    f("line2End", line2End);
    f("needAir", needAir);
    f("hurdledistance", hurdledistance);
}

void Hurdle::OnEnable() {
    // The lines are fixed in world space at this moment. A hurdle moved while enabled keeps its
    // old lines until it is enabled again.
    const engine::Transform& t = transform();
    line1Start_world = t.TransformPoint(line1Start);
    line1End_world = t.TransformPoint(line1End);
    line2Start_world = t.TransformPoint(line2Start);
    line2End_world = t.TransformPoint(line2End);
}

void Hurdle::StartProgress(bool playerInCave) {
    // Repeated starts are ignored, so there is one landing subscription per attempt and
    // StopProgress has just that one to remove.
    if (m_inProgress) return;
    m_insideCave = playerInCave;
    m_inProgress = true;
    Player::OnPlayerLand.Add(this, [this](Player* p) { OnLand(p); });
}

void Hurdle::StopProgress() {
    if (!m_inProgress) return;
    m_inProgress = false;
    Player::OnPlayerLand.Remove(this);
}

void Hurdle::OnLand(Player*) { StopProgress(); }

void Hurdle::FixedUpdate() {
    Player* player = Player::Instance();
    if (!player) {
        StopProgress();
        m_lastPos = Vector3(0.f);
        return;
    }
    const Vector3 p = player->transform().position();
    Vector3 hit;
    // Only movement to the right is tested, and nothing is tested while nobody listens for jumps.
    if (OnJump.HasSubscribers() && p.x > m_lastPos.x) {
        if (m_inProgress) {
            if (GeometryUtils::LinePointIntersection2D(m_lastPos, p, line2Start_world, line2End_world, hit)) {
                // The attempt is closed before the event goes out, so listeners already see it as
                // finished.
                StopProgress();
                OnJump(player, this, m_insideCave);
            }
        } else {
            const CircleCollider* body = player->Collider();
            const bool grounded = body && body->OnGround();
            // With needAir set, a player on the ground cannot open an attempt, even when crossing
            // the first line.
            bool skip = needAir && grounded;
            bool inCave = false;
            if (!skip && canBeInsideCaves) {
                const Terrain* game = Terrain::GetTerrainForLayer(TerrainLayer::Game);
                inCave = game && game->IsPointInCave(p);
                const bool hurdleInCave = game && game->IsPointInCave(transform().position());
                // Player and hurdle must both be inside a cave or both outside it. This keeps a
                // player on the surface from scoring a hurdle in the cave below.
                skip = inCave != hurdleInCave;
            }
            if (!skip && GeometryUtils::LinePointIntersection2D(m_lastPos, p, line1Start_world, line1End_world, hit))
                StartProgress(inCave);
        }
    }
    m_lastPos = p;
}

