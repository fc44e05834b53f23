#pragma once
// The base of every stunt: a component that watches the player's events, decides that a stunt was
// done and what it is worth, and hands the points to the stunt manager that made it.
#include "engine/Component.h"

#include <string>

class Player;
class StuntManager;

class Stunt : public engine::Behaviour {
public:
    StuntManager* Manager() const { return m_manager; }
    void SetManager(StuntManager* manager) { m_manager = manager; }

    // Between runs: a stunt that counts across several events forgets its count.
    virtual void OnReset() {}

protected:
    // Subscribing and unsubscribing follow enabling, so a disabled stunt never scores.
    void OnEnable() override = 0;
    void OnDisable() override = 0;

    // Adds through the manager; nothing when the manager is gone.
    void AddScore(float points, const std::string& description, int comboIncrease = 1);
    // The player's text for a description key: empty for an empty key, "[key]" for a missing one.
    static std::string Localised(const std::string& key);

private:
    // The manager owns its copies and outlives them: they are its children.
    StuntManager* m_manager = nullptr;
};
