/*
 * Shows a score and a short-lived stunt label, both driven by countdown timers. SetScore and
 * AddStyle write the texts and start the timers; Update runs them down, blending the highlight
 * away, fading the stunt name and finally sending its points off. m_lastAddedPoints and
 * m_lastCombo describe the stunt on display: they decide whether a new one may replace it and what
 * its points are multiplied by.
 */
#include "gui/GUIScore.h"

#include "gui/GUINumberText.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

using engine::Tween;
using engine::Vector3;

void GUIScore::Fields(engine::FieldVisitor& f) {
    f("scoreText", scoreText);
    f("scoreTextNormalColor", scoreTextNormalColor);
    f("scoreTextHighlightColor", scoreTextHighlightColor);
    f("scoreTextHighlightDuration", scoreTextHighlightDuration);
    f("styleTextDisplayDuration", styleTextDisplayDuration);
    f("styleScoreStartPos", styleScoreStartPos);
    f("styleScoreMoveAmount", styleScoreMoveAmount);
    f("comboColorStart", comboColorStart);
    f("comboColorEnd", comboColorEnd);
    f("maxComboLevels", maxComboLevels);
    f("styleText", styleText);
    f("styleScoreText", styleScoreText);
}

void GUIScore::Awake() { s_instance = this; }

void GUIScore::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUIScore::Start() {
    for (GUIDropShadowText* text : {scoreText.Get(), styleText.Get(), styleScoreText.Get()})
        if (text) text->init();
    if (auto* style = styleText.Get())
        if (auto* renderer = style->GetComponent<engine::MeshRenderer>()) {
            // The fade runs between the material's own colour and the same colour at zero alpha;
            // without a renderer the white defaults from the header apply.
            m_styleTextStartColor = renderer->material()->GetColor("_Color");
            m_styleTextEndColor = m_styleTextStartColor;
            m_styleTextEndColor.a = 0.f;
        }
    Hide();
}

void GUIScore::SetScore(float score, bool highlight) {
    const double whole = std::floor(double(score));
    // 1234.7 floors to 1234 and shows as 1230; an infinite score or one that is not a number shows
    // as 0. The starting -1 is no multiple of ten, so even a first score of 0 is written.
    const int64_t shown = std::isfinite(whole) ? int64_t(whole) / 10 * 10 : 0;
    if (shown != m_shownScore) {
        m_shownScore = shown;
        if (auto* text = scoreText.Get()) text->SetText(GroupedWholeNumber(double(shown)));
    }
    if (highlight) m_scoreTextHighlightTimer = scoreTextHighlightDuration;
}

// With 500 points on display, 300 under another name is dropped, while 300 under the same name or
// 500 under any name goes through. A dropped stunt leaves the timer and combo alone.
void GUIScore::AddStyle(float points, int combo, const std::string& description) {
    GUIDropShadowText* style = styleText.Get();
    // A smaller stunt does not replace a bigger one on display; the same stunt may update itself.
    if (s_suppressStyleText || (points < m_lastAddedPoints && (!style || description != style->Text()))) return;
    if (style) style->SetText(description);
    GUIDropShadowText* points_ = styleScoreText.Get();
    if (points_) points_->SetText("+" + GroupedWholeNumber(double(points)));
    m_styleTextTimer = styleTextDisplayDuration;
    if (style) style->transform().SetLocalScale(Vector3(1.f));
    if (points_) points_->transform().SetLocalPosition(styleScoreStartPos);
    m_lastAddedPoints = points;
    m_lastCombo = combo;
    m_currentPoints = points;
    // The last stunt's fly-off may still be fading this object, so it is stopped before the alpha
    // is set back to opaque.
    if (points_) Tween::Stop(points_->gameObject());
    if (style) Tween::PunchScale(style->gameObject(), Vector3(0.1f), 0.5f);
    if (points_) Tween::SetAlpha(points_->gameObject(), 1.f);
}

void GUIScore::ClearStyle() {
    m_lastCombo = 0;
    m_lastAddedPoints = 0.f;
    m_styleTextTimer = 0.f;
    if (auto* t = styleText.Get()) t->SetText("");
    if (auto* t = styleScoreText.Get()) t->SetText("");
}

// The texts stay and the timer runs on, but a smaller stunt may now replace the one shown, whose
// points otherwise leave unmultiplied.
void GUIScore::BreakCombo() {
    m_lastCombo = 0;
    m_lastAddedPoints = 0.f;
}

void GUIScore::Hide() {
    m_lastCombo = 0;
    m_lastAddedPoints = 0.f;
    // Makes the next SetScore write its text even when the number has not changed.
    m_shownScore = -1;
    for (GUIDropShadowText* text : {scoreText.Get(), styleText.Get(), styleScoreText.Get()})
        if (text) text->SetText("");
}

void GUIScore::Update() {
    const float dt = engine::Time::deltaTime();
    if (m_scoreTextHighlightTimer > 0.f) {
        m_scoreTextHighlightTimer = std::max(0.f, m_scoreTextHighlightTimer - dt);
        if (auto* text = scoreText.Get())
            text->SetColor(engine::math::Lerp(scoreTextNormalColor, scoreTextHighlightColor,
                                              m_scoreTextHighlightTimer / scoreTextHighlightDuration));
    }
    if (m_styleTextTimer <= 0.f) return;
    if (s_suppressStyleText) {
        ClearStyle();
        return;
    }
    m_styleTextTimer -= dt;
    // With the default 3 seconds, 2 left gives a factor of 1.33, capped to 1, and 0.75 left gives
    // 0.5.
    if (m_styleTextTimer > 0.f) {
        // Opaque for the first half of the display, fading out in the second.
        if (auto* style = styleText.Get())
            style->SetColor(engine::math::Lerp(m_styleTextEndColor, m_styleTextStartColor,
                                               std::min(1.f, 2.f * m_styleTextTimer / styleTextDisplayDuration)));
        return;
    }
    if (auto* style = styleText.Get()) style->SetText("");
    // A stunt worth 200 at combo 3 leaves as +600; after BreakCombo the combo is 0 and it leaves
    // as +200. The faded text stays set until AddStyle resets its place and alpha or the texts are
    // cleared.
    if (GUIDropShadowText* points = styleScoreText.Get()) {
        Tween::MoveBy(points->gameObject(), styleScoreMoveAmount, 0.5f, engine::TweenOptions().Local());
        Tween::FadeTo(points->gameObject(), 0.f, 0.25f);
        // The points fly off multiplied by the combo they scored at.
        if (m_lastCombo > 0) points->SetText("+" + GroupedWholeNumber(double(float(m_lastCombo) * m_currentPoints)));
    }
    m_lastCombo = 0;
    m_lastAddedPoints = 0.f;
}
