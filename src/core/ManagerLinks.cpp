/*
 * Holds the single ManagerLinks that callers share, built on first use.
 */
#include "core/ManagerLinks.h"

ManagerLinks& ManagerLinks::Get() {
    static ManagerLinks links;
    return links;
}
