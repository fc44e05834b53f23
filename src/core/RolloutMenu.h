#pragma once
// The side of the title's rolling main menu that the game manager sees: it hides the menu while
// another screen takes over and brings it back on the title. The menu is a button (the tab that
// rolls it out and in), so this is an interface beside its button base.
class RolloutMenu {
public:
    virtual ~RolloutMenu() = default;
    // Back from off screen to the rolled-in place, with a slide or at once.
    virtual void Show() = 0;
    virtual void SnapShow() = 0;
    // Off screen; with `deactivate` the object goes inactive once it has slid away.
    virtual void Hide(bool deactivate) = 0;
    virtual void SnapHide() = 0;
    virtual void Expand() = 0;
};
