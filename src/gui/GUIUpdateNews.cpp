/*
 * Plays the update news popups, each as a list of timed steps. Start shrinks the popup to nothing,
 * lets Restart reset its pieces and starts the coroutine Animate, which gets the list from Steps()
 * and runs each action followed by its wait. The yeti popups share the opening in
 * GUIUpdateNewsYeti::Steps and append their own part through AddOwnSteps. After the last step
 * Animate either waits for the close button or calls Gift; in both cases it then destroys the
 * popup and asks for the tutorials. m_continue and m_readyToHide are the flags the coroutine waits
 * on.
 */
#include "gui/GUIUpdateNews.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "gui/GUITransitionAnimator.h"
#include "persistence/GameState.h"
#include "player/Booster.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

#include <cmath>

using engine::Tween;
using engine::Vector3;

// ---------------------------------------------------------------- the base

void GUIUpdateNews::Fields(engine::FieldVisitor& f) {
    f("version", version);
    f("m_initialDelay", m_initialDelay);
    f("gameManager", gameManager);
}

void GUIUpdateNews::Awake() {
    const SkiGameManager* gm = gameManager.Get();
    // The configured delay holds only while the game is still starting, or when no game manager is
    // set; a popup made later waits one second.
    if (gm && !gm->Initialising()) m_initialDelay = 1.f;
}

void GUIUpdateNews::Start() {
    // Scale zero keeps the popup out of sight through the initial delay, until its first step
    // calls ScaleTo(1).
    transform().SetLocalScale(Vector3(0.f));
    Restart();
    if (GUIButton* close = Close()) close->OnClick.Add(this, [this] { Hide(); });
    m_readyToHide = false;
    m_continue = false;
    StartCoroutine(Animate());
}

void GUIUpdateNews::Play(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance(); sound && clip) sound->PlaySound(clip.Get());
}

void GUIUpdateNews::Activate(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* go = o.Get()) go->SetActive(on);
}

void GUIUpdateNews::ScaleTo(float s, float time) { Tween::ScaleTo(gameObject(), Vector3(s), time); }

// Brings a piece in from the side to the place it already has: MoveFrom starts at the offset and
// ends where the piece now stands. At local x 1 with amount -2, it starts at -1 and slides to 1 in
// half a second while fading in.
void GUIUpdateNews::SlideFadeElement(const engine::Ref<engine::GameObject>& obj, float amount) {
    engine::GameObject* go = obj.Get();
    if (!go) return;
    go->SetActive(true);
    const Vector3 at = go->transform().localPosition();
    Tween::MoveFrom(*go, at + Vector3(amount, 0.f, 0.f), 0.5f, engine::TweenOptions().Local());
    Tween::FadeFrom(*go, 0.f, 0.5f);
}

void GUIUpdateNews::PunchElement(const engine::Ref<engine::GameObject>& obj, const engine::AudioClipRef& sound) {
    engine::GameObject* go = obj.Get();
    // Without the object its sound is skipped too.
    if (!go) return;
    go->SetActive(true);
    Tween::PunchScale(*go, Vector3(0.25f), 0.5f);
    Play(sound);
}

// Adds one step per object, 0.15 seconds apart, while each grows for half a second, so the growths
// overlap. With four objects the last one starts about 0.45 seconds after the first, and the next
// step follows 0.15 seconds later, before that object is full size.
void GUIUpdateNews::AddGrowing(std::vector<Step>& steps, const std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& ref : objects)
        steps.push_back({[ref] {
                             if (engine::GameObject* go = ref.Get()) {
                                 go->SetActive(true);
                                 Tween::ScaleFrom(*go, Vector3(0.f), 0.5f);
                             }
                         },
                         0.15f});
}

// The flag is cleared inside the action, as a popup may use several of these steps and an earlier
// press must not count for the next. m_continueButton has to be set before the step plays, because
// its callback is what ends the wait.
GUIUpdateNews::Step GUIUpdateNews::ContinueStep() {
    return {[this] {
                m_continue = false;
                if (GUIContinueButton* button = m_continueButton.Get()) button->Show([this] { m_continue = true; });
            },
            0.f, true};
}

engine::Routine GUIUpdateNews::Animate() {
    co_await engine::WaitForSeconds(m_initialDelay);
    // The list returned by Steps() lives as long as the loop, across the suspensions. A step
    // without an action is a plain pause.
    for (const Step& step : Steps()) {
        if (step.act) step.act();
        if (step.awaitContinue)
            while (!m_continue) co_await engine::NextFrame();
        // A wait of zero does not yield, so the next step acts in the same frame.
        if (step.wait > 0.f) co_await engine::WaitForSeconds(step.wait);
    }
    if (ending() == Ending::CloseButton) {
        GUIButton* close = Close();
        if (close) PunchElement(engine::Ref<engine::GameObject>(&close->gameObject()), PunchSound());
        // The close button breathes until it is pressed.
        float t = 0.f;
        while (!m_readyToHide) {
            t += engine::Time::deltaTime();
            // The scale swings between 0.9 and 1.1, once about every 2.1 seconds (2 pi / 3); at t
            // = 0.52 it is near 1.1.
            if (close) close->transform().SetLocalScale(Vector3(1.f + 0.1f * std::sin(3.f * t)));
            co_await engine::NextFrame();
        }
        if (close) close->gameObject().SetActive(false);
        ScaleTo(0.f, 0.5f);
        const engine::Camera* camera = GUITransitionAnimator::CameraFor(gameObject().layer());
        // With no hide position or no camera for this layer the popup shrinks where it stands;
        // otherwise the viewport point is turned into a world position and the popup flies there
        // as it shrinks.
        if (const Vector3* to = HidePosition(); to && camera)
            Tween::MoveTo(gameObject(), camera->ViewportToWorldPoint(*to), 0.5f);
        // Matches the length of both tweens, so the popup is destroyed only after they have had
        // their time.
        co_await engine::WaitForSeconds(0.5f);
        if (SynchronisesAtEnd()) GameState::Synchronise();
        engine::World::Get().Destroy(&gameObject());
        ManagerLinks::Get().screens.updateTutorialsAutoShow();
    } else {
        // There is no closing tween here: GUIUpdateNews3_1 shrinks itself in its last step, before
        // its gift is given.
        Gift();
        engine::World::Get().Destroy(&gameObject());
        // Unless the tutorials come next, the gift hands over to the title's menu.
        const bool tutorialsNext = ManagerLinks::Get().screens.updateTutorialsAutoShow();
        const SkiGameManager* gm = gameManager.Get();
        if (RolloutMenu* menu = gm ? gm->Rollout() : nullptr; menu && !tutorialsNext) menu->Expand();
    }
}

// ---------------------------------------------------------------- the yeti's opening

void GUIUpdateNewsYeti::Fields(engine::FieldVisitor& f) {
    GUIUpdateNews::Fields(f);
    f("yetiContent", yetiContent);
    f("yetiSpeechBubble", yetiSpeechBubble);
    f("yetiSilentIcon", yetiSilentIcon);
    f("yetiTalkingIcon", yetiTalkingIcon);
    f("yetiSound", yetiSound);
    f("dynamicContent", dynamicContent);
    f("closeButton", closeButton);
    f("punchSound", punchSound);
}

// Switching a group off and on again puts every piece under it back as the scene has it.
void GUIUpdateNewsYeti::Restart() {
    for (const auto* group : {&dynamicContent, &yetiContent}) {
        Activate(*group, false);
        Activate(*group, true);
    }
}

// Counted from the end of the initial delay, the popup grows at 0 seconds, the silent icon punches
// at 1, the talking icon and the bubble come at 1.5, and the yeti group goes off at 3.5. The
// popup's own steps follow in that same frame, since the last wait is zero.
std::vector<GUIUpdateNews::Step> GUIUpdateNewsYeti::Steps() {
    std::vector<Step> steps = {
        {[this] { ScaleTo(1.f, 0.5f); }, 1.f},
        {[this] { PunchElement(yetiSilentIcon); }, 0.5f},
        {[this] {
             Activate(yetiTalkingIcon);
             PunchElement(yetiSpeechBubble, yetiSound);
         },
         2.f},
        {[this] { Activate(yetiContent, false); }, 0.f},
    };
    AddOwnSteps(steps);
    return steps;
}

// ---------------------------------------------------------------- the five popups

void GUIUpdateNews1::Fields(engine::FieldVisitor& f) {
    GUIUpdateNewsYeti::Fields(f);
    f("starsSound", starsSound);
    f("stars", stars);
    f("challengesBackground", challengesBackground);
    f("challengesText", challengesText);
    f("challengesSound", challengesSound);
    f("shopBackground", shopBackground);
    f("shopText", shopText);
    f("shopIcon", shopIcon);
    f("costumesText", costumesText);
    f("costumesIcon", costumesIcon);
    f("costumesSound", costumesSound);
    f("gizmosText", gizmosText);
    f("gizmosIcon", gizmosIcon);
    f("gizmosSound", gizmosSound);
    f("powerupsText", powerupsText);
    f("powerupsIcon", powerupsIcon);
    f("powerupsSound", powerupsSound);
    f("slopeBackground", slopeBackground);
    f("slopeText", slopeText);
    f("slopeSound", slopeSound);
    f("moreText", moreText);
}

void GUIUpdateNews1::AddOwnSteps(std::vector<Step>& s) {
    // A step of its own with no wait, so the sound plays once, together with the first star, and
    // not once per star.
    s.push_back({[this] { Play(starsSound); }, 0.f});
    AddGrowing(s, stars);
    s.push_back({[this] {
                     SlideFadeElement(challengesText, 4.f);
                     Activate(challengesBackground);
                     Play(challengesSound);
                 },
                 1.f});
    s.push_back({[this] { PunchElement(shopIcon, punchSound); }, 0.25f});
    s.push_back({[this] {
                     SlideFadeElement(shopText, 2.f);
                     Activate(shopBackground);
                 },
                 1.f});
    s.push_back({[this] { SlideFadeElement(costumesText, -2.f); }, 0.25f});
    s.push_back({[this] { PunchElement(costumesIcon, costumesSound); }, 1.f});
    s.push_back({[this] { SlideFadeElement(gizmosText, 2.f); }, 0.25f});
    s.push_back({[this] { PunchElement(gizmosIcon, gizmosSound); }, 1.f});
    s.push_back({[this] { SlideFadeElement(powerupsText, -2.f); }, 0.25f});
    s.push_back({[this] { PunchElement(powerupsIcon, powerupsSound); }, 2.f});
    s.push_back({[this] {
                     SlideFadeElement(slopeText, -2.f);
                     Activate(slopeBackground);
                 },
                 0.25f});
    s.push_back({[this] { Play(slopeSound); }, 0.25f});
    s.push_back({[this] { SlideFadeElement(moreText, 2.f); }, 2.f});
}

void GUIUpdateNews2::Fields(engine::FieldVisitor& f) {
    GUIUpdateNewsYeti::Fields(f);
    f("slopeBackground", slopeBackground);
    f("slopeText", slopeText);
    f("slopeNameText", slopeNameText);
    f("slopeGlow", slopeGlow);
    f("slopeIcon", slopeIcon);
    f("slopeSound", slopeSound);
    f("shopBackground", shopBackground);
    f("costumesText", costumesText);
    f("costumesIcon", costumesIcon);
    f("costumesSound", costumesSound);
    f("upgradesText", upgradesText);
    f("upgradesIcon", upgradesIcon);
    f("upgradesSound", upgradesSound);
    f("snowmobilesText", snowmobilesText);
    f("snowmobilesIcon", snowmobilesIcon);
    f("snowmobilesSound", snowmobilesSound);
    f("starsSound", starsSound);
    f("stars", stars);
    f("starEffectNode", starEffectNode);
    f("starEffectPrefab", starEffectPrefab);
    f("challengesBackground", challengesBackground);
    f("challengesText", challengesText);
    f("challengesSound", challengesSound);
    f("moreText", moreText);
    f("moreSound", moreSound);
}

// Pairs text and icon as GUIUpdateNews1 does, but begins with the slope and brings the stars just
// before the challenges. The waits sum to 13 seconds plus 0.15 per star, so 13.6 with four.
void GUIUpdateNews2::AddOwnSteps(std::vector<Step>& s) {
    s.push_back({[this] {
                     SlideFadeElement(slopeText, -2.f);
                     Activate(slopeBackground);
                 },
                 1.f});
    s.push_back({[this] { SlideFadeElement(slopeNameText, 2.f); }, 0.25f});
    s.push_back({[this] {
                     PunchElement(slopeGlow);
                     PunchElement(slopeIcon, slopeSound);
                 },
                 2.f});
    s.push_back({[this] {
                     Activate(shopBackground);
                     SlideFadeElement(costumesText, -2.f);
                 },
                 0.25f});
    s.push_back({[this] { PunchElement(costumesIcon, costumesSound); }, 1.5f});
    s.push_back({[this] { SlideFadeElement(upgradesText, -2.f); }, 0.25f});
    s.push_back({[this] { PunchElement(upgradesIcon, upgradesSound); }, 1.5f});
    s.push_back({[this] { SlideFadeElement(snowmobilesText, 2.f); }, 0.25f});
    s.push_back({[this] { PunchElement(snowmobilesIcon, snowmobilesSound); }, 2.f});
    s.push_back({[this] { Play(starsSound); }, 0.f});
    AddGrowing(s, stars);
    s.push_back({[this] {
                     engine::GameObject* node = starEffectNode.Get();
                     // The effect is made a child of the node and then given its world position
                     // and rotation, so it sits on the node whatever placement the prefab has.
                     // Without a prefab or node only the effect is left out; the challenge text
                     // below still comes.
                     if (engine::GameObject* prefab = starEffectPrefab.Get(); prefab && node) {
                         engine::GameObject* effect = engine::Instantiate(*prefab, &node->transform());
                         effect->transform().SetPosition(node->transform().position());
                         effect->transform().SetRotation(node->transform().rotation());
                     }
                     SlideFadeElement(challengesText, 4.f);
                     Activate(challengesBackground);
                     Play(challengesSound);
                 },
                 2.f});
    s.push_back({[this] {
                     SlideFadeElement(moreText, -2.f);
                     Play(moreSound);
                 },
                 2.f});
}

void GUIUpdateNews3::Fields(engine::FieldVisitor& f) {
    GUIUpdateNews::Fields(f);
    f("showSound", showSound);
    f("punchSound", punchSound);
    f("closeButton", closeButton);
    f("hidePos", hidePos);
}

void GUIUpdateNews3::Restart() {
    // Out of sight until Animate punches it in after the last step.
    if (GUIButton* close = closeButton.Get()) close->gameObject().SetActive(false);
}

std::vector<GUIUpdateNews::Step> GUIUpdateNews3::Steps() {
    // The three seconds include the half-second growth, so the popup stands at full size for about
    // 2.5 seconds before the close button comes.
    return {{[this] {
                 Play(showSound);
                 ScaleTo(1.f, 0.5f);
             },
             3.f}};
}

void GUIUpdateNews3_1::Fields(engine::FieldVisitor& f) {
    GUIUpdateNewsYeti::Fields(f);
    f("introducingTextBackground", introducingTextBackground);
    f("introducingText", introducingText);
    f("bugTextBackground", bugTextBackground);
    f("bugText", bugText);
    f("bugIcon", bugIcon);
    f("bugSound", bugSound);
    f("reportInfoGroup", reportInfoGroup);
    f("reportInfoBackground", reportInfoBackground);
    f("reportInfoText", reportInfoText);
    f("reportProcedureGroup", reportProcedureGroup);
    f("reportProcedureBackground", reportProcedureBackground);
    f("reportProcedureObjects", reportProcedureObjects);
    f("giveCoinsGroup", giveCoinsGroup);
    f("giveCoinsSound", giveCoinsSound);
    f("continueButton", continueButton);
}

void GUIUpdateNews3_1::AddOwnSteps(std::vector<Step>& s) {
    // Steps calls this before the first step plays, so ContinueStep finds the button set.
    m_continueButton = continueButton;
    s.push_back({[this] {
                     SlideFadeElement(introducingText, -2.f);
                     Activate(introducingTextBackground);
                 },
                 1.f});
    s.push_back({[this] {
                     PunchElement(bugIcon, bugSound);
                     SlideFadeElement(bugText, -2.f);
                     Activate(bugTextBackground);
                 },
                 2.f});
    s.push_back({[this] { Activate(reportInfoBackground); }, 0.f});
    // Each line is its own step, one second long; three lines take three seconds, and the empty
    // step after them adds one more before the continue button.
    for (const auto& line : reportInfoText) s.push_back({[line] { SlideFadeElement(line, 2.f); }, 1.f});
    s.push_back({{}, 1.f});
    s.push_back({[this] {
                     if (GUIContinueButton* button = continueButton.Get())
                         if (GUITransitionAnimator* panel = button->transitionAnimator.Get()) panel->SnapHide();
                 },
                 0.f});
    s.push_back(ContinueStep());
    s.push_back({[this] {
                     Activate(reportInfoGroup, false);
                     Activate(reportProcedureBackground);
                 },
                 0.f});
    for (const auto& piece : reportProcedureObjects) s.push_back({[piece] { SlideFadeElement(piece, 2.f); }, 0.5f});
    s.push_back({{}, 1.f});
    s.push_back(ContinueStep());
    s.push_back({[this] {
                     Activate(reportProcedureGroup, false);
                     // Only shows the gift; the coins are added by Gift once all the steps are
                     // over.
                     PunchElement(giveCoinsGroup, giveCoinsSound);
                 },
                 2.f});
    s.push_back(ContinueStep());
    // The wait equals the shrink time, so the popup has vanished when Animate goes on to the gift.
    s.push_back({[this] {
                     if (GUIContinueButton* button = continueButton.Get()) button->gameObject().SetActive(false);
                     ScaleTo(0.f, 0.5f);
                 },
                 0.5f});
}

// Without a game state nothing is given. Synchronise follows the increment, so that it takes in
// the new coin count.
void GUIUpdateNews3_1::Gift() {
    if (!GameState::IsInstantiated()) return;
    GameState::IncrementCoinCount(kGiftCoins);
    GameState::Synchronise();
}

void GUIUpdateNews4::Fields(engine::FieldVisitor& f) {
    GUIUpdateNewsYeti::Fields(f);
    f("elfIcon", elfIcon);
    f("elfSound", elfSound);
    f("continueButton", continueButton);
    f("pocketRockets", pocketRockets);
    f("pocketRocketCount", pocketRocketCount);
    f("superBlueBoosts", superBlueBoosts);
    f("superBlueBoostCount", superBlueBoostCount);
}

void GUIUpdateNews4::AddOwnSteps(std::vector<Step>& s) {
    m_continueButton = continueButton;
    s.push_back({{}, 0.5f});
    // No wait here, so the continue button is shown in the same frame as the elf is punched.
    s.push_back({[this] { PunchElement(elfIcon, elfSound); }, 0.f});
    s.push_back(ContinueStep());
    s.push_back({[this] {
                     if (GUIContinueButton* button = continueButton.Get()) button->gameObject().SetActive(false);
                     // The boosters are granted after the press, on top of what the player holds:
                     // 3 in stock and a count of 2 give 5. An unset booster is skipped, and one
                     // Synchronise after both covers them.
                     if (Booster* rockets = pocketRockets.Get()) rockets->SetCurrentCount(rockets->CurrentCount() + pocketRocketCount);
                     if (Booster* blue = superBlueBoosts.Get()) blue->SetCurrentCount(blue->CurrentCount() + superBlueBoostCount);
                     if (GameState::IsInstantiated()) GameState::Synchronise();
                     ScaleTo(0.f, 0.5f);
                 },
                 0.5f});
}
