#pragma once
// The coin magnet while it is active: at most one at a time.
#include "engine/Component.h"

class CoinMagnet : public engine::Behaviour {
public:
    static CoinMagnet* Instance() { return s_instance.Get(); }

protected:
    void OnEnable() override { s_instance = this; }
    void OnDisable() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<CoinMagnet> s_instance;
};
