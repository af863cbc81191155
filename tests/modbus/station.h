// The Modbus service on a host CPU with real sockets and a pseudo-terminal, under the virtual clock.
#pragma once

#include "fake_controller.h"
#include "modbus/modbus.h"
#include "support/modbus_peers.h"
#include "support/rig.h"

namespace kest::modbus {

using namespace std::chrono_literals;
using support::Wire;

class Station : public testing::Test {
 protected:
  Station() {
    rig.run([&] { devices.init_devs(); });
  }
  ~Station() override { rig.stopTasks(); }

  template <class T>
  Handle<T> add(T value) {
    const Handle<T> handle{slotsUsed_++};
    values[handle] = value;
    return handle;
  }

  const Wire serialLine = Wire::terminal();
  support::Rig rig{{.network = true, .serialDevice = serialLine.terminalPath()}};
  platform::Devices& devices = rig.platform().devices;
  FakeController controller;
  ValueMemory values{MemoryLayout{SlotCounts{100}, SlotCounts{100}, SlotCounts{100}}};
  std::array<uint32_t, 6> loopers{};
  Modbus service{{rig.platform(), controller, values}, loopers};

 private:
  uint32_t slotsUsed_ = 0;
};

}  // namespace kest::modbus
