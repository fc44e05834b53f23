#pragma once
// The game's end of the host's messages: the channel's and the publisher's Android code sends a
// message by method name with one text argument (or none) to the scene object that carries this
// component. The messages switch channel features on and off, report a successful channel redeem,
// grant the channel's coin rewards and set up the sequel's promotion.
//
// Nothing proves who sent a message, so each is checked before it acts: only the twelve names below
// are taken, switches read only the exact words, numbers must be whole and inside their range, a
// link must be a web link, and the channel redeem grants once for good. A message that fails its
// check is logged and changes nothing.
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <optional>
#include <string>
#include <string_view>

class duihuanmares : public engine::Behaviour {
public:
    // The largest coin grant one message may carry, and the longest re-arm interval of the channel
    // advert manager (a day).
    static constexpr int kMaxCoinGrant = 100000;
    static constexpr int kMaxAdvertInterval = 86400;
    // An argument longer than this is not a switch, a number or a link.
    static constexpr size_t kMaxArgumentLength = 2048;

    static duihuanmares* m_instance() { return s_instance.Get(); }
    int coinnumbers = 0;  // the coin count of the last store reward message

    void Methods(engine::MethodTable& m) override;

    // The host's door: delivers one message to the receiver of the scene (argument none when the
    // host sent none). False when it was refused: an unknown name, or no receiver in the scene.
    static bool Deliver(std::string_view method, const std::optional<std::string>& argument);
    static bool IsMessage(std::string_view method);

    // ---- the messages ----
    void successRes(const std::string& ignored);
    void getHasDuihuanma(const std::string& flag);
    void getHasKT(const std::string& flag);
    void getHasDuoku(const std::string& flag);
    void KtRewardCoin(const std::string& number);
    void setWdjIsOpen(const std::string& flag);
    void setWdjTimeInterver(const std::string& seconds);
    void setWdjTimeInterverNone();
    void getPistora2Push(const std::string& which);
    void getPistora2PushNone();
    void getPistora2Url(const std::string& link);
    void YYBIsShow(const std::string& flag);
    void YYBCallBack(const std::string& coins);
    void getHasexitjptj(const std::string& flag);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<duihuanmares> s_instance;
};
