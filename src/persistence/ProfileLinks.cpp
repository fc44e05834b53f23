/*
 * Builds the single ProfileLinks instance on the first call to Get().
 */
#include "persistence/ProfileLinks.h"

ProfileLinks& ProfileLinks::Get() {
    static ProfileLinks links;
    return links;
}
