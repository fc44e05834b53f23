/*
 * Keeps a registry of live links by address: constructors insert, the destructor erases, and
 * LinksWithin selects those inside a byte range.
 */
#include "engine/Link.h"

#include <cstdint>
#include <set>

namespace engine {

namespace {
// Every link alive, by address: a struct's links are the ones inside its bytes.
std::set<const LinkBase*>& AllLinks() {
    // Built on first use, so links constructed during static initialisation find it ready.
    static std::set<const LinkBase*> links;
    return links;
}
}  // namespace

LinkBase::LinkBase(const char* name) : m_name(name) { AllLinks().insert(this); }
LinkBase::LinkBase(const LinkBase& other) : m_name(other.m_name) { AllLinks().insert(this); }
LinkBase& LinkBase::operator=(const LinkBase& other) {
    m_name = other.m_name;
    return *this;
}
LinkBase::~LinkBase() { AllLinks().erase(this); }

std::vector<const LinkBase*> LinksWithin(const void* begin, std::size_t size) {
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    std::vector<const LinkBase*> inside;
    for (const LinkBase* link : AllLinks()) {
        const auto at = reinterpret_cast<std::uintptr_t>(link);
        // Comparing first keeps the unsigned subtraction from wrapping. The set's address order
        // becomes the result's order.
        if (at >= first && at - first < size) inside.push_back(link);
    }
    return inside;
}

}  // namespace engine
