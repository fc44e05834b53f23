#pragma once
// Blocks the size of one T, let go and kept for the next T instead of going back to the heap, up to
// `Bound` of them: for objects made and ended many times a run. A kept block stays poisoned under
// the address sanitizer, which still catches a use after its end.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <new>
#include <vector>

namespace engine {

template <class T, std::size_t Bound>
class KeptBlocks {
public:
    static void* Take() {
        auto& kept = List();
        if (kept.empty()) return ::operator new(sizeof(T));
        void* p = kept.back();
        kept.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(p, sizeof(T));
        return p;
    }
    static void Give(void* p) noexcept {
        auto& kept = List();
        if (kept.size() >= Bound) {
            ::operator delete(p);
            return;
        }
        ASAN_POISON_MEMORY_REGION(p, sizeof(T));
        kept.push_back(p);
    }

private:
    // Made once with its room and never destroyed, so that blocks given back during exit still find it.
    static std::vector<void*>& List() {
        static auto* kept = [] {
            auto* v = new std::vector<void*>;
            v->reserve(Bound);
            return v;
        }();
        return *kept;
    }
};

}  // namespace engine
