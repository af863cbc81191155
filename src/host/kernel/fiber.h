// A function with a stack of its own, which can be left and entered again.
#pragma once

#include <boost/context/fiber.hpp>
#include <cstddef>
#include <functional>

namespace kest::host {

class Fiber {
 public:
  explicit Fiber(std::function<void()> body);
  // The body must have returned or never begun.
  ~Fiber() = default;

  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs the body until it leaves or returns. May be called from another fiber.
  void enter();
  // From within the body: goes back to whoever entered it.
  void leave();

  bool begun() const { return begun_; }
  bool finished() const { return begun_ && !self_; }

 private:
  // AddressSanitizer has to be told of every change of stack.
  struct Stack {
    const void* bottom = nullptr;
    size_t size = 0;
  };

  void begin();

  std::function<void()> body_;
  boost::context::fiber self_;    // while the body is not running
  boost::context::fiber caller_;  // while it is
  Stack stack_;
  Stack callerStack_;
  bool begun_ = false;
};

}  // namespace kest::host
