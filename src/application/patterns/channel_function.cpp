// How an I/O channel is given its function, range and inversion.
#include "application/patterns/channel_function.h"

namespace kest::application {

// Both results are blocks of the channel's own, fed by the master signals that a default
// ConfigurationWindow names. The adopting functions below take this pair as their window.
ConfigurationWindow copyWindow(const Sheet& channel, Name enableName, Where call) {
  const CalledFrom scope(call);
  const ConfigurationWindow master;
  return {channel.B_NAME(enableName, master.enabled), channel.B_NAME("SAMPLE_PULSE", master.pulse)};
}

// While WIZ_ENA is true the wizard's number is offered, otherwise the channel's own. Nothing is
// adopted here: the result becomes effective only through a block such as adoptNumber builds.
Int offerFunction(const Sheet& channel, Name switchName, const Int& chosen, const Int& byWizard, Where call) {
  const CalledFrom scope(call);
  auto wizardActive = channel.B_NAME("WIZ_ENA", "CNFG_WIZ.WIZARD.B_NAME");
  return channel.I_SW(switchName, wizardActive, {.on = channel.I_NAME("WIZ_FUNCT", byWizard), .off = chosen});
}

Int adoptNumber(const Sheet& channel, Name name, const ConfigurationWindow& window, const Int& offered,
                const Int& saved, const Bool& entryEnabled, Where call) {
  const CalledFrom scope(call);
  return channel.when(window.enabled)
      .SAMP_ITUNE(name, saved, {.sample = window.pulse, .value = offered, .entryEnabled = entryEnabled});
}

Real adoptValue(const Sheet& channel, Name name, const ConfigurationWindow& window, const Real& offered,
                const Real& saved, Where call) {
  const CalledFrom scope(call);
  return channel.when(window.enabled).SAMP_TUNE(name, saved, {.sample = window.pulse, .value = offered});
}

// Set and reset need opposite states of the request, so they are not asked for together. With
// configuration enabled, a true request sets the latch and a false one resets it through ENBL_RST.
// With it disabled both paths are blocked, and a changed request waits.
Bool adoptInversion(const Sheet& channel, const Bool& requested, const Bool& enabled, Where call) {
  const CalledFrom scope(call);
  auto invert = channel.B_ACTION("INV_INH", {.on = {requested}, .unless = {channel.NOT("ENA_CNFG_NOT", enabled)}});
  auto restore = channel.AND("ENBL_RST", {channel.NOT("INV_NOT", requested), enabled});
  return channel.LATCH("INVERTED", {.set = invert, .reset = restore});
}

}  // namespace kest::application
