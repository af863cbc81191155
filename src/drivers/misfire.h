// Misfire detection on one of the two engine channels: joins the model to the tooth interrupt and to a task.
#pragma once

#include "drivers/interrupts.h"
#include "drivers/misfire_model.h"

namespace kest::drivers {

class Misfire {
 public:
  struct Setup {
    uint8_t configuration = 0;
    uint8_t channel = 0;
    uint16_t teeth = 120;  // per engine cycle
    uint16_t cylinders = 16;
    float clock = 64e6f;  // see MisfireModel
  };

  Misfire(platform::Platform& platform, Interrupts& interrupts) : platform_(platform), interrupts_(interrupts) {}

  // Changes nothing while a channel is active, or when the model cannot describe such an engine.
  void TriggerMisfireActivation(const Setup& setup);
  void TriggerMisfireDeActivation(int channel);
  bool MisfireEnabled(int channel) const { return channel != kNoChannel && channel == MisfireEnabledChannel; }

  // The action of a channel's interrupt.
  void RunMisfire(int channel);

  // The task's entry. True when there were new buckets; only then is `output` set to the misfire indicator, or to 0
  // without `calculate`. It is 0 for a channel that is not the active one.
  bool MisfireUpdate(float& output, bool calculate, bool enable, int channel);

  const MisfireModel& model() const { return model_; }

 private:
  static constexpr int kNoChannel = 3;

  void MisfireInit();
  void MisfireISR(uint32_t period);

  platform::Platform& platform_;
  Interrupts& interrupts_;
  int MisfireEnabledChannel = kNoChannel;
  Setup MisfireChannelData;
  bool BEnableGlobal = false;
  MisfireModel model_{MisfireChannelData.teeth, MisfireChannelData.cylinders, MisfireChannelData.clock};
};

}  // namespace kest::drivers
