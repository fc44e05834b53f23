#pragma once
// The developers' gift: while the player has a problem-report id, this button fetches the gift file
// named by it every 5 seconds over HTTPS, shows itself when one is there, and on a tap merges it into
// the game state (as another device's profile merges) and forgets the id.
#include "gui/GUIButton.h"

#include "engine/audio/AudioClip.h"
#include "engine/render/TextMesh.h"
#include "platform/HttpRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GUIDownloadDeveloperGift : public GUIButton {
public:
    enum class State : int32_t { Disabled = 0, LoadingUrl = 1, WaitingForClick = 2, ShowResponse = 3, HideResponse = 4 };

    static constexpr float kPollSeconds = 5.f;
    static constexpr float kShowSeconds = 4.f;
    static constexpr float kFadeSeconds = 0.5f;
    // A profile record is a few kilobytes; anything near this is not a gift.
    static constexpr size_t kMaxGiftBytes = 256u * 1024u;

    engine::Ref<engine::GameObject> sprite;
    engine::Ref<engine::GameObject> successSprite;
    engine::Ref<engine::GameObject> coinSprite;
    engine::Ref<engine::TextMesh> coinCount;
    engine::Ref<engine::GameObject> challengeSprite;
    engine::Ref<engine::TextMesh> challengeCount;
    engine::Ref<engine::TextMesh> text;
    engine::Ref<engine::TextMesh> infoText;
    std::string baseUrl = "https://gifts.ski-game.example/";  // the report id is appended directly
    engine::AudioClipRef errorSound;
    engine::AudioClipRef successSound;
    engine::Ref<engine::GameObject> successEffect;
    std::vector<engine::Ref<engine::GameObject>> disableObjects;
    long requestTimeoutSeconds = 30;  // a fetch that takes longer is dropped until the next poll

    void Fields(engine::FieldVisitor& f) override;

    void CheckForGift();
    void Load();
    void Disable();
    void SetState(State state);
    State CurrentState() const { return m_state; }

    void OnActivate() override;
    void Click(engine::Vector3 position) override;

protected:
    void Update() override;

private:
    void UpdateLoading();
    void ShowMessage(const std::string& message);
    static void ShowGain(const engine::Ref<engine::GameObject>& icon, const engine::Ref<engine::TextMesh>& count, std::string gain);
    static void Punch(engine::GameObject& go);

    State m_state = State::Disabled;
    float m_stateTimer = 0.f;
    std::shared_ptr<platform::HttpRequest> m_request;
    std::string m_lastRefusal;  // a refusal is logged once, not at every poll
};
