/*
 * Switches between a body's own stack and that of whoever enters it, using Boost.Context. The
 * first enter() allocates the stack and starts the body; later ones resume it where leave() left
 * off. self_ and caller_ hold the suspended side, and each switch uses one up and fills the other.
 * AddressSanitizer is told before a switch and again on arrival.
 */
#include "host/kernel/fiber.h"

#include <sanitizer/asan_interface.h>

#include <boost/context/protected_fixedsize_stack.hpp>

namespace kest::host {
namespace {

namespace context = boost::context;

constexpr size_t kStackSize = 256 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__clang__)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

void announceSwitch(void** savedFrames, const void* bottom, size_t size) {
  if constexpr (kSanitized) __sanitizer_start_switch_fiber(savedFrames, bottom, size);
}

void completeSwitch(void* savedFrames, const void** formerBottom, size_t* formerSize) {
  if constexpr (kSanitized) __sanitizer_finish_switch_fiber(savedFrames, formerBottom, formerSize);
}

// Stacks with a guard page. The frames that never return would leave their poison to the next user of the pages.
struct StackAllocator : context::protected_fixedsize_stack {
  StackAllocator() : context::protected_fixedsize_stack(kStackSize) {}

  void deallocate(context::stack_context& stack) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(stack.sp) - stack.size, stack.size);
    context::protected_fixedsize_stack::deallocate(stack);
  }
};

}  // namespace

Fiber::Fiber(std::function<void()> body) : body_(std::move(body)) {}

void Fiber::enter() {
  if (!begun_) begin();
  void* frames = nullptr;
  announceSwitch(&frames, stack_.bottom, stack_.size);
  // Comes back holding the body's new point of suspension, or empty once the body has returned,
  // which is what finished() tests.
  self_ = std::move(self_).resume();
  completeSwitch(frames, nullptr, nullptr);
}

void Fiber::leave() {
  void* frames = nullptr;
  announceSwitch(&frames, callerStack_.bottom, callerStack_.size);
  caller_ = std::move(caller_).resume();
  // Records the caller's stack anew, since this time another fiber may have entered.
  completeSwitch(frames, &callerStack_.bottom, &callerStack_.size);
}

void Fiber::begin() {
  StackAllocator allocator;
  const context::stack_context stack = allocator.allocate();
  // Boost gives the top of the stack, which grows down, while the sanitizer wants the lowest
  // address.
  stack_ = {static_cast<char*>(stack.sp) - stack.size, stack.size};
  begun_ = true;
  // The stack is allocated beforehand because enter() must announce its bounds before the first
  // switch.
  self_ = context::fiber(std::allocator_arg, context::preallocated(stack.sp, stack.size, stack), allocator,
                         [this](context::fiber&& caller) {
                           completeSwitch(nullptr, &callerStack_.bottom, &callerStack_.size);
                           caller_ = std::move(caller);
                           body_();
                           // Null in place of a slot for the frames tells the sanitizer that this
                           // fiber ends here.
                           announceSwitch(nullptr, callerStack_.bottom, callerStack_.size);
                           return std::move(caller_);
                         });
}

}  // namespace kest::host
