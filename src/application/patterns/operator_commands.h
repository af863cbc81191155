// How the operator's commands reach a latch: from a contact's edges, from Modbus and from tools.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

// A spare input of a list of commands or resets: a setting that is off unless a tool turns it on.
inline Bool spareSetting() { return tunable(false); }

// The Modbus write command of that number.
inline Bool modbusCommand(int number) { return fmt("MOD_BW.BW_CMD.SEL_{}", number); }

// True for one pass on a rising edge. An edge that comes while one of `unless` is true is lost.
inline Bool onRise(const Sheet& sheet, Name name, const Bool& in, const Bools& unless = {},
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.B_ACTION(name, {.on = {in}, .unless = unless, .qualifier = kPulse});
}

struct ContactEdges {
  Bool closed;
  Bool opened;
};

// BI_ON and BI_OFF, with a suffix where a sheet has two contacts. Contacts command nothing in remote operation.
inline ContactEdges contactEdges(const Sheet& sheet, const Bool& closed, const Bool& open,
                                 const std::string& suffix = {}, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bools remote{"REMOTE.REMOTE.B_NAME"};
  return {onRise(sheet, "BI_ON" + suffix, closed, remote), onRise(sheet, "BI_OFF" + suffix, open, remote)};
}

}  // namespace kest::application
