#pragma once
// List helpers on the game's random source.
#include "engine/Random.h"

#include <functional>
#include <utility>
#include <vector>

class ListUtils {
public:
    // Fisher-Yates from the end; lists of 0 or 1 elements draw no random number.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        int n = int(list.size());
        while (n > 1) {
            int k = engine::Random::Range(0, n);
            --n;
            using std::swap;
            swap(list[size_t(k)], list[size_t(n)]);
        }
    }
    template <class T>
    static void ForEach(std::vector<T>* array, const std::function<void(T&)>& action) {
        if (!array || array->empty()) return;
        for (auto& e : *array)
            if (action) action(e);
    }
};
