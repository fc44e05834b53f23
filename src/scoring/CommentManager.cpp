#include "scoring/CommentManager.h"

#include "engine/Registry.h"

ENGINE_COMPONENT(CommentManager);
