// A digital valve positioner on a CAN bus: it follows the commanded position and reports it at every SYNC.
#pragma once

#include <algorithm>
#include <map>

#include "host/can/can_bus.h"

namespace kest::support {

// Shares no code with the controller's stack, so that a fault there is not mirrored here.
class SimulatedPositioner : public host::CanNode {
 public:
  // Bits of `status`.
  static constexpr uint8_t kInternalShutdown = 1 << 3;
  static constexpr uint8_t kAlarm = 1 << 4;
  // Bits of `commandBits`.
  static constexpr uint8_t kGoToShutdown = 1 << 0;
  static constexpr uint8_t kReset = 1 << 2;
  static constexpr uint8_t kAnalogPrimary = 1 << 3;
  static constexpr uint8_t kAnalogBackup = 1 << 4;

  SimulatedPositioner(host::CanBus& bus, uint8_t nodeId) : CanNode(bus), nodeId_(nodeId) {}

  // What it does.
  bool silent = false;       // as if unplugged
  float slewRate = 1000.0f;  // %/s
  uint8_t status = 0;
  std::array<float, 7> measurements{};  // temperature, input current, two voltages, two readbacks, drive current
  std::array<uint16_t, 12> statusWords{};
  std::map<uint8_t, uint32_t> identity;  // by sub-index of object 0x1018; any other is aborted

  // What it was told.
  bool operational = false;
  uint16_t demandCode = kZeroCode;
  uint8_t commandBits = 0;
  uint8_t autoDetect = 0;
  float trackingAlarmLimit = 0.0f;     // %
  float trackingShutdownLimit = 0.0f;  // %
  int commands = 0;

  float position = 0.0f;  // %
  float demand() const { return static_cast<float>(demandCode - kZeroCode) / kCodesPerPercent; }

  void receive(const host::CanFrame& frame) override {
    if (silent) return;
    const std::span data(frame.data);
    if (frame.id == 0 && data[0] == 0x01 && (data[1] == 0 || data[1] == nodeId_)) operational = true;
    if (frame.id == 0x600u + nodeId_) answerSdo(frame);
    if (!operational) return;

    if (frame.id == 0x80) report();
    if (frame.id == 0x200u + nodeId_) {
      demandCode = loadLittle<uint16_t>(data);
      commandBits = data[2];
      autoDetect = data[3];
      ++commands;
    }
    if (frame.id == 0x300u + nodeId_) {
      trackingAlarmLimit = loadLittle<float>(data);
      trackingShutdownLimit = loadLittle<float>(data.subspan(4));
    }
  }

  void tick() override {
    const float step = slewRate * 0.005f;
    const float target = (commandBits & kGoToShutdown) != 0 ? 0.0f : demand();
    position = std::clamp(target, position - step, position + step);
  }

 private:
  static constexpr int kZeroCode = 2500;
  static constexpr float kCodesPerPercent = 600.0f;
  static constexpr uint16_t kNoCurrentCode = 32500;

  template <class T>
  void sendWords(uint32_t base, std::initializer_list<T> words) {
    host::CanFrame frame{base + nodeId_, 8};
    for (size_t offset = 0; const T word : words) {
      storeLittle(std::span(frame.data).subspan(offset), word);
      offset += sizeof word;
    }
    send(frame);
  }

  // The position, and one of the seven slow PDOs in turn.
  void report() {
    const auto code = static_cast<uint16_t>(position * kCodesPerPercent + kZeroCode + 0.5f);
    sendWords<uint16_t>(0x180, {code, kNoCurrentCode, status});

    constexpr std::array<uint32_t, 7> kBases{0x280, 0x380, 0x480, 0x1E0, 0x2E0, 0x3E0, 0x4E0};
    const size_t k = slowPdo_++ % kBases.size();
    if (k < 4) return sendWords(kBases[k], {measurements[2 * k], k < 3 ? measurements[2 * k + 1] : 0.0f});
    const auto words = std::span(statusWords).subspan(4 * (k - 4));
    sendWords(kBases[k], {words[0], words[1], words[2], words[3]});
  }

  void answerSdo(const host::CanFrame& request) {
    const auto header = loadLittle<uint32_t>(request.data);
    const auto entry = identity.find(request.data[3]);
    const bool known = (header & 0xFFFFFF) == 0x101840 && entry != identity.end();
    sendWords<uint32_t>(0x580, {(header & ~0xFFu) | (known ? 0x43 : 0x80), known ? entry->second : 0x06090011});
  }

  uint8_t nodeId_;
  size_t slowPdo_ = 0;
};

}  // namespace kest::support
