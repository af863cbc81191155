// How an I/O channel is given its function, range and inversion. A choice can be made at any time, but is adopted only
// while configuration is enabled.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

// Function 1 of every list means that the channel is not used.
inline constexpr int kNotUsed = 1;

// A choice is adopted on a rising edge of the pulse, while the window is enabled.
struct ConfigurationWindow {
  Bool enabled = "MASTER.IO_LOCK_OR_PWR.B_NAME";
  Bool pulse = "CALMODE.CFG_SAMPL_OK.B_NAME";
};

// The channel's own copies of the window: the block `enableName`, and SAMPLE_PULSE.
ConfigurationWindow copyWindow(const Sheet& channel, Name enableName, Where call = Where::caller());

// The switch between the channel's own choice and the wizard's, with its copies WIZ_ENA and WIZ_FUNCT.
Int offerFunction(const Sheet& channel, Name switchName, const Int& chosen, const Int& byWizard,
                  Where call = Where::caller());

// The block that holds the adopted number. `saved` is its TUNE, whose limits clamp what is offered.
Int adoptNumber(const Sheet& channel, Name name, const ConfigurationWindow& window, const Int& offered,
                const Int& saved, const Bool& entryEnabled = False, Where call = Where::caller());

// The same for one end of a range.
Real adoptValue(const Sheet& channel, Name name, const ConfigurationWindow& window, const Real& offered,
                const Real& saved, Where call = Where::caller());

// The latch INVERTED, which follows the request while configuration is enabled, and holds otherwise. With it come
// ENA_CNFG_NOT, INV_NOT, ENBL_RST and INV_INH.
Bool adoptInversion(const Sheet& channel, const Bool& requested, const Bool& enabled, Where call = Where::caller());

}  // namespace kest::application
