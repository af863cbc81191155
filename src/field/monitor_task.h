// The life of a task that looks after slow hardware four times a second.
#pragma once

#include <functional>
#include <string_view>

#include "executive/system_state.h"
#include "platform/os.h"

namespace kest::field {

// The task begins a second after the start, and ends by itself once the application no longer runs. Nobody deletes it,
// since it may be in the middle of an SPI transfer.
inline void startMonitorTask(platform::Os& os, const executive::SystemState& state, std::string_view name,
                             std::function<void()> pass) {
  constexpr uint32_t kStackBytes = 8192;
  constexpr int kPriority = 40;
  constexpr uint32_t kStartDelayMs = 1000;
  constexpr uint32_t kPeriodMs = 250;

  auto body = [&os, &state, pass = std::move(pass)] {
    os.HVOS_WaitSemaphore(state.app_inited);
    os.HVOS_SleepMillisec(kStartDelayMs);
    while (state.ApplicationRunning) {
      pass();
      os.HVOS_SleepMillisec(kPeriodMs);
    }
  };
  os.HVOS_CreateProcess(std::move(body), kStackBytes, kPriority, name);
}

}  // namespace kest::field
