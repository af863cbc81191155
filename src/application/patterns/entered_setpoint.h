// How the setpoint of a process loop is sent to a value that was typed in or written over Modbus.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

struct SetpointRequest {
  Bool pulse;
  Bool pending;  // until the setpoint arrives, or something else takes it over
  Real value;
};

struct ModbusSetpoint {
  Real written;  // the register of the last pass, in the units of the setpoint
  Limits range;
  Real settleTime;  // s
  Bool goTo;
  Bool permitted;
  Bool rescaling;
  Bool linkFailed;
};

// A written value is gone to once it has settled, or at once on the go-to command. `early` is the sheet in the task
// that takes the value, which it does on the caller's SMPL_M1.
SetpointRequest writtenOverModbus(const Sheet& early, const Sheet& entry, const ModbusSetpoint& modbus,
                                  Where call = Where::caller());

struct TypedSetpoint {
  std::string block;
  Real setting;
  Limits range;
  Bool goTo;
};

// An entry outside the range cannot be accepted, and after a while gives way to the last one that was.
SetpointRequest typedIn(const Sheet& entry, const TypedSetpoint& typed, Where call = Where::caller());

struct RequestEnds {
  Bool both;  // the setpoint has arrived, or something else claims it
  Bool linkFailed;
  int spareInput;  // the number of the spare setting that ends the typed request
};

// Besides these reasons, each request ends the other.
void endRequests(const Sheet& entry, const SetpointRequest& modbus, const SetpointRequest& typed,
                 const RequestEnds& ends, Where call = Where::caller());

// True once neither command's pulse lasts, so that the setpoint's being at its target means that it has arrived.
Bool commandsOver(const Sheet& entry, const SetpointRequest& modbus, const SetpointRequest& typed,
                  Where call = Where::caller());

}  // namespace kest::application
