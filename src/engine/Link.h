#pragma once
// A call from a lower layer into a higher one that the lower layer cannot include. The lower layer
// declares the link with its name and the answer it gets while nothing provides it; the program fills
// it once at start-up (src/app/Wiring.cpp). Calling a link that nothing filled logs one warning naming
// it and answers that fallback, so a feature that is not built yet says so instead of going quiet.
#include "engine/Log.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// What every link is, whatever its signature: a name and whether anything provides it. Each link
// knows where it lives, so a links struct can list its own without a hand-kept list.
class LinkBase {
public:
    const char* Name() const { return m_name; }
    // Whether a provider is set; unlike Provided(), asking warns nothing.
    virtual bool Filled() const = 0;

protected:
    explicit LinkBase(const char* name);
    LinkBase(const LinkBase& other);
    LinkBase& operator=(const LinkBase& other);
    virtual ~LinkBase();

    const char* m_name;
};

// The links that live inside the object at [begin, begin + size), in declaration order.
std::vector<const LinkBase*> LinksWithin(const void* begin, std::size_t size);
template <class Links>
std::vector<const LinkBase*> LinksOf(const Links& links) {
    return LinksWithin(&links, sizeof(Links));
}

template <class Signature>
class Link;

template <class R, class... A>
class Link<R(A...)> final : public LinkBase {
public:
    using Function = std::function<R(A...)>;
    using Fallback = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

    explicit Link(const char* name, Fallback fallback = Fallback()) : LinkBase(name), m_fallback(std::move(fallback)) {}

    Link& operator=(Function provider) {
        m_provider = std::move(provider);
        return *this;
    }

    // For callers whose behaviour depends on whether the feature exists at all; asking about a link
    // that nothing provides warns once, as calling it would.
    bool Provided() const {
        if (!m_provider) WarnMissing();
        return bool(m_provider);
    }
    bool Filled() const override { return bool(m_provider); }

    R operator()(A... args) const {
        if (m_provider) return m_provider(std::forward<A>(args)...);
        WarnMissing();
        if constexpr (!std::is_void_v<R>) return m_fallback;
    }

    // As a call, answering `fallback` in place of the declared one when nothing provides the link:
    // for answers that depend on the arguments (a default the caller passes along).
    R OrElse(Fallback fallback, A... args) const
        requires(!std::is_void_v<R>)
    {
        if (m_provider) return m_provider(std::forward<A>(args)...);
        WarnMissing();
        return fallback;
    }

private:
    void WarnMissing() const {
        if (m_warned) return;
        m_warned = true;
        Debug::LogWarningF("Nothing provides {} yet: the call is skipped", m_name);
    }

    Fallback m_fallback;
    Function m_provider;
    mutable bool m_warned = false;
};

}  // namespace engine
