/*
 * Holds the one shared set of publisher links, built at first use.
 */
#include "items/ItemLinks.h"

ItemLinks& ItemLinks::Get() {
    static ItemLinks links;
    return links;
}
