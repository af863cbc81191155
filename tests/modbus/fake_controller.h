// A controller that is always running, and notes what is sent to the partner CPU.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "modbus/controller.h"
#include "modbus/frame.h"
#include "support/modbus_bytes.h"

namespace kest::modbus {

struct FakeController : Controller {
  using Message = std::array<uint32_t, 4>;

  void awaitStart() override {}
  bool ApplicationRunning() const override { return running; }
  bool RedundantCpusExpected() const override { return pair; }
  int32_t BackupCpuStatus() const override { return backupStatus; }
  bool SendSysMessage(const platform::PairSysMessage& message) override {
    sent.push_back({static_cast<uint32_t>(message.kind), message.index, message.value1, message.value2});
    return accepts;
  }

  bool running = true;
  bool pair = false;
  int32_t backupStatus = 1;
  bool accepts = true;
  std::vector<Message> sent;
};

// The rest of the buffer is full of what an earlier frame might have left.
inline ModbusFrame frameOf(const std::string& hex) {
  const auto bytes = support::fromHex(hex);
  ModbusFrame frame{.length = bytes.size()};
  frame.buffer.fill(0xFF);
  std::ranges::copy(bytes, frame.buffer.begin());
  return frame;
}

}  // namespace kest::modbus
