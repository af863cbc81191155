// The board's interrupt controller: one CPU interrupt with ten causes.
#pragma once

#include <array>
#include <functional>

#include "platform/platform.h"

namespace kest::drivers {

// The number is the cause's bit in the cause, mask and acknowledge registers, and its place in the order of service.
enum class Cause : uint8_t {
  WatchdogTimeout,
  PowerFail,
  OneMs,
  EngineSpeed0,
  EngineSpeed1,
  Misfire0,
  Misfire1,
  Failover,
  Counter1,
  Counter2,
};
inline constexpr int kCauseCount = 10;

class Interrupts {
 public:
  using Action = std::function<void()>;

  struct Counts {
    uint32_t total = 0;
    std::array<uint32_t, kCauseCount> byCause{};
  };

  explicit Interrupts(platform::Platform& platform) : platform_(platform) {}

  // Says what a cause does, at interrupt level. One with no action is only counted and acknowledged.
  void connect(Cause cause, Action action);
  void CpuIntrCallbackConnect(Action routine) { connect(Cause::OneMs, std::move(routine)); }
  void CpuIntrCallbackDisconnect() { connect(Cause::OneMs, nullptr); }

  void CpuIntrHandler();

  // Leaves only the watchdog's cause enabled, and nothing pending.
  void CpuIntrHandlerInit();
  void DisableInterrupts();
  void setEnabled(Cause cause, bool enabled);
  // Switches the controller off and on again, so that a cause which is already pending interrupts.
  void retrigger();

  void EnableOneMsIntr() { setEnabled(Cause::OneMs, true); }
  void EnableFailoverIntr() { setEnabled(Cause::Failover, true); }
  // Channel 0 or 1.
  void EnableMisfireIntr(int channel) { setMisfireEnabled(channel, true); }
  void DisableMisfireIntr(int channel) { setMisfireEnabled(channel, false); }
  // Counter 1 or 2.
  void EnableCounterIntr(int counter, int periodUs);
  void DisableCounterIntr(int counter);

  const Counts& counts() const { return CpuIntrCount; }

 private:
  void serve(Cause cause);
  void setMisfireEnabled(int channel, bool enabled);

  platform::Platform& platform_;
  std::array<Action, kCauseCount> actions_;
  Counts CpuIntrCount;
};

// The cause of a channel, where the causes of a family's channels follow one another.
constexpr Cause causeOf(Cause first, int channel) { return static_cast<Cause>(static_cast<int>(first) + channel); }

}  // namespace kest::drivers
