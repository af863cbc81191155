// What the sheets of the isolated process controller share. That loop drives an analog output of its own, and not the
// turbine's valve.
#pragma once

#include "application/patterns/operator_commands.h"

namespace kest::application::isolated {

// The display's buttons DISPL_TOGCMD and RSE_LWR, by number.
enum Command { kTrackOn = 1, kTrackOff, kManualOn, kManualOff, kRemoteOn, kRemoteOff, kTuningOn, kTuningOff };
enum Key { kRaiseValve = 1, kLowerValve, kRaiseSetpoint, kLowerSetpoint };

inline Bool pressed(Command command) { return fmt("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_{}", int{command}); }
inline Bool pressed(Key key) { return fmt("IFACE_IN_ISOL.RSE_LWR.OUT_{}", int{key}); }

// A flag or a value of the input sheet.
inline Bool flag(const char* block) { return fmt("IFACE_IN_ISOL.{}.B_NAME", block); }
inline Real value(const char* block) { return fmt("IFACE_IN_ISOL.{}.A_NAME", block); }
inline Bool used() { return flag("ISO_USED"); }

}  // namespace kest::application::isolated
