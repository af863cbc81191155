/*
 * Joins the drivers and brings the board to its starting state. The constructor only makes
 * connections; `init_local` then does the work on the hardware.
 */
#include "drivers/drivers.h"

namespace kest::drivers {

Drivers::Drivers(platform::Platform& platform)
    : control(platform.bus),
      interrupts(platform),
      calibration(platform),
      outputs(platform, control, calibration),
      analogInputs(platform),
      discrete(platform, interrupts),
      panel(platform),
      speed(platform),
      engine(platform, interrupts),
      misfire(platform, interrupts) {
  // These actions hold `this`, so the object must stay where it is and outlive their use.
  platform.outputLock.io_lock = [this](uint16_t code) { control.io_lock(code); };
  for (int channel = 0; channel < kProbeInputs; ++channel) {
    interrupts.connect(causeOf(Cause::EngineSpeed0, channel), [this, channel] { engine.ReadSpeed(channel); });
    interrupts.connect(causeOf(Cause::Misfire0, channel), [this, channel] { misfire.RunMisfire(channel); });
  }
}

bool Drivers::init_local() {
  discrete.KestTimeStampEn = true;
  // A failed load is only remembered, so that the rest of the board is still set up.
  const bool calibrated = calibration.load();
  analogInputs.InitKestAnalogInsFpga(0);
  outputs.InitKestReadbacksFpga();
  panel.InitKestBackLight();
  for (int actuator = 0; actuator < kActuators; ++actuator) outputs.InitKestActOut(channelOfActuator(actuator));
  for (int probe = 0; probe < kProbeInputs; ++probe) speed.InitKestProxVThresh(probe);
  for (int relay = 0; relay < kRelays; ++relay) discrete.InitBooleanOutput(relay);
  // Analog outputs count from 1, unlike the channels, probes and relays above.
  for (int output = 1; output <= kAnalogOutputs; ++output) outputs.InitAnalogOut(output);
  return calibrated;
}

}  // namespace kest::drivers
