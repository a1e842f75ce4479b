#pragma once
// Routines: C++20 coroutines that the frame loop resumes.
//
//   Routine Blink() { Show(); co_await WaitSeconds{1.0f}; Hide(); }
//   StartRoutine(Blink());
//
// A Routine is created suspended; Component::StartRoutine runs its first part
// at once, inside the call, up to its first wait. Each later part runs in a
// later frame of the routine phase:
//   WaitSeconds{s}  once s seconds of frame time have passed since the wait
//                   began, and never in the frame in which it began;
//   NextFrame{}     in the next frame;
//   WaitUntil{f}    in the first later frame in which f() holds (tested once
//                   a frame).
// A routine belongs to the object of the component that started it; when that
// object or one of its ancestors is switched off, the routine stops for good.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace zembrio {

struct WaitSeconds {
    float seconds = 0;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class WaitKind { None, Seconds, Frame, Until };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitStart = 0;      // frame time when the wait began
        float waitSeconds = 0;
        long long waitFrame = 0;   // frame number when the wait began
        std::function<bool()> condition;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

}  // namespace zembrio
