// What every Modbus task works with, and the waits that all of them share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "modbus/controller.h"
#include "platform/platform.h"
#include "values/value_memory.h"

namespace kest::modbus {

struct Context {
  static constexpr int32_t kSettlingMs = 2000;
  static constexpr int32_t kRunningPollMs = 100;

  platform::Platform& platform;
  Controller& controller;
  ValueMemory& values;

  void sleep(int32_t ms) const { platform.os.HVOS_SleepMillisec(static_cast<uint32_t>(std::max(ms, 0))); }

  // Gives the rate groups time to work out the port settings and fill the images.
  void awaitSettledStart() const {
    controller.awaitStart();
    sleep(kSettlingMs);
  }

  void awaitRunning() const {
    while (!controller.ApplicationRunning()) sleep(kRunningPollMs);
  }
};

}  // namespace kest::modbus
