#pragma once
// What the stunts ask of a player form's kind: whether it is the belly-slide, frozen, sleeping or a
// mounted form, the mount's category, and an attachment's category. One place, so the stunts read
// the forms the same way.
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

}  // namespace StuntForms
