#pragma once
// The run's score, with the name and "+N" points of the latest stunt beside it. The game manager
// sets the score and adds the stunts; the commentator silences the stunt names while it speaks.
#include "gui/GUIDropShadowText.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <string>

class GUIScore : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> scoreText;
    engine::Color scoreTextNormalColor{1.f, 1.f, 1.f, 1.f};
    engine::Color scoreTextHighlightColor{1.f, 0.92f, 0.016f, 1.f};
    float scoreTextHighlightDuration = 0.5f;
    float styleTextDisplayDuration = 3.f;
    engine::Vector3 styleScoreStartPos{0.f};
    engine::Vector3 styleScoreMoveAmount{0.f};
    engine::Color comboColorStart{0.f}, comboColorEnd{0.f};  // carried; the thermometer uses its own
    int maxComboLevels = 12;
    engine::Ref<GUIDropShadowText> styleText;
    engine::Ref<GUIDropShadowText> styleScoreText;

    void Fields(engine::FieldVisitor& f) override;

    static GUIScore* Instance() { return s_instance.Get(); }
    static bool SupressStyleText() { return s_suppressStyleText; }
    static void SetSupressStyleText(bool on) { s_suppressStyleText = on; }

    // Shows the largest multiple of 10 not above the whole score, with thousands separators.
    void SetScore(float score, bool highlight);
    void AddStyle(float points, int combo, const std::string& description);
    void ClearStyle();
    void BreakCombo();
    void Hide();

    float StyleTextTimer() const { return m_styleTextTimer; }

protected:
    void Awake() override;
    void OnEnable() override { ClearStyle(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUIScore> s_instance;
    static inline bool s_suppressStyleText = false;

    float m_scoreTextHighlightTimer = 0.f;
    engine::Color m_styleTextStartColor{1.f}, m_styleTextEndColor{1.f, 1.f, 1.f, 0.f};
    float m_styleTextTimer = 0.f;
    float m_currentPoints = 0.f;
    int m_lastCombo = 0;
    float m_lastAddedPoints = 0.f;
    int64_t m_shownScore = -1;  // what the score text shows, so an unchanged score writes nothing
};
