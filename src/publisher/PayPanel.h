#pragma once
// The desktop's payment: a panel over the game that names the product and its price and asks the
// player to pay or cancel. It answers once (paid, cancelled, or failed when it goes unanswered with
// its scene) and then goes. The escape key cancels, as the cancel button does.
#include "gui/GUIButton.h"
#include "platform/PublisherSdk.h"

#include "engine/Component.h"
#include "engine/render/TextMesh.h"

#include <functional>

class PayPanel : public engine::Behaviour {
public:
    using PayResult = platform::PublisherSdk::PayResult;
    engine::Ref<engine::TextMesh> messageText;  // "Buy {0} for {1}?"

    void Fields(engine::FieldVisitor& f) override { f("messageText", messageText); }

    void Play(const platform::PublisherSdk::PayOrder& order, std::function<void(PayResult)> done);
    void Answer(PayResult result);
    bool Waiting() const { return bool(m_done); }

protected:
    void OnDestroy() override;

private:
    std::function<void(PayResult)> m_done;
};

class PayPanelButton : public GUIButton {
public:
    engine::Ref<PayPanel> panel;
    bool pay = false;  // the pay button; the other cancels
    void Fields(engine::FieldVisitor& f) override {
        GUIButton::Fields(f);
        f("panel", panel);
        f("pay", pay);
    }
    void Click(engine::Vector3 position) override;
};
