// All drivers of the I/O board, joined to one another.
#pragma once

#include "drivers/analog_inputs.h"
#include "drivers/board_control.h"
#include "drivers/calibration.h"
#include "drivers/current_outputs.h"
#include "drivers/discrete_io.h"
#include "drivers/engine_speed.h"
#include "drivers/front_panel.h"
#include "drivers/interrupts.h"
#include "drivers/misfire.h"
#include "drivers/turbine_speed.h"

namespace kest::drivers {

struct Drivers {
  // Connects the platform's output lock, and touches no hardware.
  explicit Drivers(platform::Platform& platform);
  Drivers(const Drivers&) = delete;

  // Loads the calibration, starts the converters and the time stamps, and sets every output to 0. False when the
  // calibration was bad and the defaults stand in for it.
  bool init_local();

  BoardControl control;
  Interrupts interrupts;
  Calibration calibration;
  CurrentOutputs outputs;
  AnalogInputs analogInputs;
  DiscreteIo discrete;
  FrontPanel panel;
  TurbineSpeed speed;
  EngineSpeed engine;
  Misfire misfire;
};

}  // namespace kest::drivers
