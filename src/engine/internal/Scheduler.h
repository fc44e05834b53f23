#pragma once
// Delayed calls by method name and running routines.
#include "engine/internal/EngineOnly.h"

#include "engine/Methods.h"
#include "engine/World.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

struct World::Scheduler {
    // Delayed calls due together run in the order they were made; a call made while the
    // scheduler runs waits for the next step, so a zero delay fires at the next step even at time scale 0.
    void Invoke(Component* c, std::string_view method, float delay, float rate);
    void Cancel(const Component* c, std::string_view method, bool all);
    bool IsInvoking(const Component* c, std::string_view method, bool any) const;
    void RunDueCalls();

    RoutineId Start(Component* c, Routine routine, std::string_view name);
    void Stop(const Component* c, std::string_view name, RoutineId id);
    void StopAll(const Component* c);
    void ResumeDueRoutines();

    void Clear();
    ~Scheduler() { Clear(); }

private:
    struct Call {
        double due;
        uint64_t seq;
        Handle component;
        const MethodTable::Entry* entry;
        float rate;  // < 0: once
        bool cancelled;
    };
    struct Later {
        bool operator()(const Call& a, const Call& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };
    std::vector<Call> m_calls;  // a heap
    uint64_t m_nextSeq = 1;

    struct Running {
        Handle component;
        std::string name;
        Routine::Handle h;
        uint64_t id;
        bool stopped;
        bool running;
    };
    std::vector<Running> m_routines;
    uint64_t m_nextRoutineId = 1;
    void Finish(Running& r);
    void Compact();
    int m_resuming = 0;
};

}  // namespace engine
