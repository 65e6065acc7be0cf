// Timed sequences: C++20 coroutines that a component runs across frames.
//
//   Sequence Blink() {
//     for (;;) { lamp->setActive(!lamp->activeSelf()); co_await waitSeconds(0.5f); }
//   }
//   ... startSequence(Blink());
//
// A sequence runs at once, in the call to Component::startSequence, up to its first co_await.
// It then resumes, once per frame at most, in the frame order's places:
//   waitSeconds(s)  step 4, after the per-frame handlers, once s seconds of game time (scaled)
//                   have passed; never in the frame it was asked in; held while the game is paused;
//   waitRealSeconds(s)  the same in real (unscaled) seconds: a pause does not hold it (the UI's
//                   own timing: notices, menus);
//   nextFrame()     step 4 of the next frame;
//   endOfFrame()    step 7 of this frame, after everything was drawn (screenshots).
// A sequence belongs to its component and is stopped (its frame destroyed, locals run their
// destructors) when the component or its object is destroyed, when the object is deactivated in
// the hierarchy, or by Component::stopSequence / stopAllSequences. Disabling only the component
// does not stop it. Sequences may take arguments; take them by value, since the coroutine
// outlives the caller's temporaries.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace ravo {

enum class SequenceWait { None, Seconds, RealSeconds, NextFrame, EndOfFrame };

// What a suspended sequence waits for; written by the awaitables below.
struct SequenceWaitState {
  SequenceWait kind = SequenceWait::None;
  double seconds = 0;  // for Seconds and RealSeconds: how long from the moment of the await
};

class Sequence {
 public:
  struct promise_type {
    SequenceWaitState wait;
    std::exception_ptr failure;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }  // the scheduler takes ownership

 private:
  Handle handle_;
};

struct SequenceAwaiter {
  SequenceWaitState wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};

inline SequenceAwaiter waitSeconds(double seconds) { return {{SequenceWait::Seconds, seconds}}; }
inline SequenceAwaiter waitRealSeconds(double seconds) { return {{SequenceWait::RealSeconds, seconds}}; }
inline SequenceAwaiter nextFrame() { return {{SequenceWait::NextFrame, 0}}; }
inline SequenceAwaiter endOfFrame() { return {{SequenceWait::EndOfFrame, 0}}; }

// Names a running sequence so its owner can stop it; default-constructed names none.
struct SequenceId {
  uint64_t value = 0;
  bool isValid() const { return value != 0; }
  bool operator==(const SequenceId&) const = default;
};

}  // namespace ravo
