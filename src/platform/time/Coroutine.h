#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Routine;
struct Time;

/// A timed sequence: a coroutine a component starts with StartCoroutine. Awaits WaitSeconds, NextFrame,
/// WaitUntil, an AsyncOperation, or another Task.
class [[nodiscard]] Task {
public:
    struct promise_type {
        Routine* routine = nullptr;
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    Handle handle() const { return h_; }

    // Awaiting a Task runs it as a nested sequence of the same routine.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() noexcept {}

private:
    Handle h_;
};

/// What a suspended routine is waiting for.
struct WaitState {
    enum class Kind { None, Frame, GameTime, RealTime, Until } kind = Kind::None;
    double until = 0;     // for the clocks
    long afterFrame = 0;  // for Frame
    std::function<bool()> predicate;
};

/// Which of its owner's routines a routine is, so each is stopped by its own call: a timed sequence by
/// StopAllCoroutines or the owner's deactivation, a repeating call by CancelInvoke; both by destruction.
enum class RoutineKind : unsigned char { Sequence, Repeating };

/// A running timed sequence, owned by a component; the engine's scheduler resumes it.
class Routine {
public:
    std::coroutine_handle<> current;  // the innermost running frame
    Task root;
    WaitState wait;
    const void* owner = nullptr;
    RoutineKind kind = RoutineKind::Sequence;
    bool done = false;
    bool stopped = false;
    Time* time = nullptr;
};

/// Waits this many seconds of game time (frozen while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Waits this many seconds of real time, whatever the time scale.
struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the first frame in which the condition holds (checked once a frame).
struct WaitUntil {
    // Not an aggregate: g++ 12 destroys an aggregate-initialised awaitable temporary twice.
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Resumes routines once a frame, after the updates; stops those of a component or of everything.
class Scheduler {
public:
    explicit Scheduler(Time& time) : time_(time) {}
    ~Scheduler();
    Routine* Start(const void* owner, Task task, RoutineKind kind = RoutineKind::Sequence);
    void Stop(Routine* r);
    void StopOwnedBy(const void* owner, RoutineKind kind);
    void StopAll();
    /// Resumes every routine whose wait is over. Routines started during the pass wait for the next one.
    void Tick();
    size_t Count() const;

private:
    Time& time_;
    std::vector<std::unique_ptr<Routine>> routines_;
    bool ticking_ = false;
};

}  // namespace eng
