/*
 * Queues delayed method calls and coroutines for components and runs them when game time or the
 * frame count reaches them. Calls sit in a heap ordered by due time and leave it in RunDueCalls;
 * routines sit in a flat list, run at once in Start and continue in ResumeDueRoutines. Both refer
 * to their component by handle and are dropped once it no longer resolves. Code run from here can
 * call back in, so m_resuming holds off removal from the routine list while a routine is on the
 * stack.
 */
#include "engine/World.h"
#include "engine/internal/Scheduler.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <algorithm>
#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing the current exception lets the handlers below sort it by type. Both swallow
        // it, so the routine counts as finished and the loop that resumed it carries on.
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Routine: ") + e.what());
    } catch (...) {
        Debug::LogException("Routine: unknown exception");
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // Both conditions must hold before the routine resumes. A 0.5 second wait begun at time 2.0 in
    // frame 120 needs time 2.5 and frame 121, so even a zero wait lasts until the next frame.
    h.promise().wakeTime = Time::time() + double(seconds);
    h.promise().wakeFrame = Time::frameCount() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wakeTime = 0;
    h.promise().wakeFrame = Time::frameCount() + 1;
}

// ---- delayed calls ----

void World::Scheduler::Invoke(Component* c, std::string_view method, float delay, float rate) {
    const auto* e = MethodsOf(*c).Find(method);
    if (!e || !e->call) {
        Debug::LogErrorF("Invoke: method '{}' not found on {}", method, c->name());
        return;
    }
    // Written as a negated test so that NaN also becomes 0, not just negative delays.
    if (!(delay >= 0.f)) delay = 0.f;
    m_calls.push_back({Time::time() + double(delay), m_nextSeq++, c->handle(), e, rate, false});
    std::push_heap(m_calls.begin(), m_calls.end(), Later{});
}

// Calls are marked, not erased, which leaves the heap order intact; RunDueCalls discards them when
// they reach the front.
void World::Scheduler::Cancel(const Component* c, std::string_view method, bool all) {
    for (auto& call : m_calls)
        if (call.component == c->handle() && (all || call.entry->name == method)) call.cancelled = true;
}

bool World::Scheduler::IsInvoking(const Component* c, std::string_view method, bool any) const {
    // A one-shot call has left the heap before its method runs, so from inside that method it no
    // longer counts; a repeating one does.
    for (auto& call : m_calls)
        if (!call.cancelled && call.component == c->handle() && (any || call.entry->name == method)) return true;
    return false;
}

void World::Scheduler::RunDueCalls() {
    const double now = Time::time();
    // Calls queued during this pass get a number at or above the limit and wait for the next pass.
    // Without it, a method that invokes itself with no delay would loop here forever.
    const uint64_t limit = m_nextSeq;
    while (!m_calls.empty()) {
        const Call& top = m_calls.front();
        if (top.due > now || top.seq >= limit) break;
        std::pop_heap(m_calls.begin(), m_calls.end(), Later{});
        // Copied out because the method called below may queue more calls and move the storage.
        Call call = m_calls.back();
        m_calls.pop_back();
        if (call.cancelled) continue;
        auto* c = static_cast<Component*>(Object::Resolve(call.component));
        if (!c) continue;
        // A negative rate means one shot; zero repeats once per pass.
        if (call.rate >= 0.f) {
            // Put the next repeat in first, so the call itself can cancel it.
            Call next = call;
            next.due = call.due + double(call.rate > 0.f ? call.rate : 0.f);
            // Missed repeats are not made up. With due 1.0 and rate 0.5, a pass at 1.2 sets 1.5,
            // but a pass at 2.0 raises 1.5 to 2.0.
            if (next.due < now) next.due = now;
            next.seq = m_nextSeq++;
            m_calls.push_back(next);
            std::push_heap(m_calls.begin(), m_calls.end(), Later{});
        }
        World::Get().Call(c, call.entry->call, call.entry->name);
    }
}

// ---- routines ----

RoutineId World::Scheduler::Start(Component* c, Routine routine, std::string_view name) {
    if (!routine) return {};
    if (!c->gameObject().activeInHierarchy()) {
        Debug::LogWarningF("Routine '{}' could not start: {} is inactive", name, c->name());
        return {};
    }
    Routine::Handle h = routine.Release();
    uint64_t id = m_nextRoutineId++;
    // Listed before its first resume, so the routine can already be stopped by name from its own
    // body. From here the record owns the coroutine frame.
    m_routines.push_back({c->handle(), std::string(name), h, id, false, true});
    size_t index = m_routines.size() - 1;
    ++m_resuming;
    h.resume();  // runs up to its first wait, as routines do
    --m_resuming;
    // The vector may have grown while it ran.
    for (size_t i = index; i < m_routines.size(); ++i)
        if (m_routines[i].id == id) {
            m_routines[i].running = false;
            if (h.done() || m_routines[i].stopped) Finish(m_routines[i]);
            break;
        }
    if (m_resuming == 0) Compact();
    // The id is returned even if the routine has already finished; ids are not reused, so a stale
    // one matches nothing in Stop.
    return {id};
}

// A coroutine may be destroyed only while suspended. One that stops itself is therefore just
// marked here, and whoever resumed it calls Finish again once it has yielded.
void World::Scheduler::Finish(Running& r) {
    r.stopped = true;
    if (r.h && !r.running) {
        r.h.destroy();
        r.h = {};
    }
}

void World::Scheduler::Stop(const Component* c, std::string_view name, RoutineId id) {
    // A set id picks one routine; otherwise all of the component's routines with that name stop.
    for (auto& r : m_routines)
        if (!r.stopped && r.component == c->handle() && (id ? r.id == id.id : r.name == name)) Finish(r);
    if (m_resuming == 0) Compact();
}

void World::Scheduler::StopAll(const Component* c) {
    for (auto& r : m_routines)
        if (!r.stopped && r.component == c->handle()) Finish(r);
    if (m_resuming == 0) Compact();
}

void World::Scheduler::ResumeDueRoutines() {
    const uint64_t frame = Time::frameCount();
    const double now = Time::time();
    // Routines started during this pass have already run to their first wait, so they are left
    // out. Indexing, unlike iterators, survives the list growing during a resume.
    const size_t n = m_routines.size();
    ++m_resuming;
    for (size_t i = 0; i < n; ++i) {
        if (m_routines[i].stopped) continue;
        if (!Object::Resolve(m_routines[i].component)) {
            Finish(m_routines[i]);
            continue;
        }
        auto& p = m_routines[i].h.promise();
        if (frame < p.wakeFrame) continue;
        if (now < p.wakeTime) continue;
        Routine::Handle h = m_routines[i].h;
        m_routines[i].running = true;
        h.resume();
        m_routines[i].running = false;
        if (h.done() || m_routines[i].stopped) Finish(m_routines[i]);
    }
    --m_resuming;
    Compact();
}

// Erasing shifts later records, which would break the indexes held by a Start or ResumeDueRoutines
// further up the stack.
void World::Scheduler::Compact() {
    if (m_resuming != 0) return;
    std::erase_if(m_routines, [](const Running& r) { return r.stopped && !r.h; });
}

// Destroys frames without checking the running flag, so it must not be called from inside a
// routine.
void World::Scheduler::Clear() {
    m_calls.clear();
    for (auto& r : m_routines)
        if (r.h) r.h.destroy();
    m_routines.clear();
}

}  // namespace engine
