#pragma once
// What the stunts and challenges ask of a player form: whether it is the belly-slide, frozen, sleeping
// or a mounted form, the mount's category, an attachment's category, and whether it is on the ground
// or in the air. One place, so they all read the forms the same way.
#include <string>

class Player;
class Attachment;

namespace StuntForms {

bool IsBellyslide(const Player* form);
bool IsFrozen(const Player* form);
bool IsSleeping(const Player* form);
bool IsMounted(const Player* form);
// The mount's category of a mounted form; empty for any other form.
std::string MountCategory(const Player* form);
std::string AttachmentCategory(const Attachment* attachment);
// A form without a body is neither on the ground nor in the air.
bool OnGround(const Player* form);
bool InAir(const Player* form);

}  // namespace StuntForms
