// The two pulse channels for reciprocating engines. Each captures the period of a group of teeth and interrupts; a ring
// of those periods covers the wheel.
#pragma once

#include <array>

#include "drivers/interrupts.h"
#include "drivers/speed_probe.h"

namespace kest::drivers {

class EngineSpeed {
 public:
  static constexpr int kMaxSlots = 50;

  struct Setup {
    int pulses;  // per revolution
    int factor;  // revolutions that the ring covers
    ProbeType probeType;
    int slots;
    int averagingCount;  // recent slots that are summed; 1 selects the last slot with its correction
    int timeoutDivisor;  // the data go stale after 2500 / this calls of IsSpeedNew
    bool uneven;         // pulses that are left over go to the first slots, one each
  };

  enum class Freshness { Fresh = 1, NothingNew = 0, Reset = -1, ResetWithSample = -2 };

  struct OpenWireCheck {
    bool open;
    float volts;
  };

  EngineSpeed(platform::Platform& platform, Interrupts& interrupts) : platform_(platform), interrupts_(interrupts) {}

  // Refuses a channel that does not exist, and a count or divisor below 1.
  bool InitSpeedInput(int channel, const Setup& setup);
  void InitPPWA(int channel, uint16_t mode, uint16_t option, uint16_t count);
  void UpdateTPUCount(uint16_t count, int channel);

  // The action of a channel's interrupt.
  void ReadSpeed(int channel);

  // Call at a steady rate: it empties the ring when the captures stop.
  Freshness IsSpeedNew(int channel);
  // Lets the last slot's correction follow its error of tooth spacing, by the share `gain` at each call.
  void AdaptiveAlgorythmUpdate(int channel, float gain);

  // Both in pulses per second.
  float ReadSpeedInput(int channel);
  float ReadRawSpeed(int channel);
  float ReadKestEngSpeedPhase(float speed) { return readProbePhase(platform_.bus, speed); }
  // These channels measure no acceleration.
  static float ReadDerivativeInput() { return 0.0f; }

  // Latches the probe monitor, for the check that follows. An open wire stays reported until it is suppressed.
  void ReadOpenWireIn(int channel);
  OpenWireCheck CheckOpenWire(bool wasOpen, bool suppress, ProbeType type, int channel);

 private:
  static constexpr uint32_t kNoInterval = 0xFFFF;

  struct RingSlot {
    uint32_t period = reg::kNoPulse;  // counts
    int32_t pulses = 0;
    int32_t correction = 0;  // counts
  };

  struct Channel {
    int n = 0;  // slots in use; 0 until the channel is set up
    int averagingCount = 0;
    int totalPulses = 0;
    int pulsesPerSlot = 0;
    int remainder = 0;
    bool newSample = false;
    uint32_t interval = kNoInterval;  // calls of IsSpeedNew between the last two samples
    uint32_t calls = 0;               // since the last sample
    uint32_t timeout = 0;             // in calls
    int position = 0;  // the next to be filled; n after a reset, which discards the first, partial capture
    std::array<RingSlot, kMaxSlots + 1> slots;

    RingSlot& recent(int age) { return slots[(position + n - 1 - age % n) % n]; }
    void empty();
  };

  Channel* inUse(int channel);

  platform::Platform& platform_;
  Interrupts& interrupts_;
  std::array<Channel, kProbeInputs> channels_;
  std::array<uint32_t, kProbeInputs> OpenWireRawData{};
  std::array<ProbeType, kProbeInputs> LastProbeType{};
};

}  // namespace kest::drivers
