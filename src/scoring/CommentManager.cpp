#include "scoring/CommentManager.h"


