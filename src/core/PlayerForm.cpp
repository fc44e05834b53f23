/*
 * Gives the default look-at point, the form's own position.
 */
#include "core/PlayerForm.h"

#include "engine/GameObject.h"

engine::Vector3 PlayerForm::LookAtPos() const { return transform().position(); }
