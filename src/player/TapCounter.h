#pragma once
// Taps on a form that waits for the player: each press counts once, and at most once per delay.
struct TapCounter {
    float timer = 0.f;  // time until the next press may count
    bool pressing = false;

    void Reset() { *this = TapCounter{}; }
    void Step(float dt) {
        if (timer > 0.f) timer -= dt;
    }
    // The lift input was written with `value`: true when this is a press that counts.
    bool Counts(float value, float delayBetweenTaps) {
        if (value != 1.f) {
            pressing = false;
            return false;
        }
        if (pressing) return false;
        pressing = true;
        if (timer > 0.f) return false;
        timer = delayBetweenTaps;
        return true;
    }
};
