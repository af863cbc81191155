// The two auxiliary loops are drawn by the same functions. They differ in the names of their sheets, in their tasks,
// and in the few things that are chosen with either().
#pragma once

#include <array>

#include "application/patterns/operator_commands.h"
#include "application/patterns/working_limits.h"

namespace kest::application {

class AuxiliaryLoop {
 public:
  AuxiliaryLoop(Diagram& diagram, bool second) : diagram_(&diagram), second_(second) {}

  template <class T>
  T either(T ofFirst, T ofSecond) const {
    return second_ ? ofSecond : ofFirst;
  }

  // A name with "AUX" or "AUX2" in place of its "{}".
  std::string name(std::string_view pattern) const { return fmt(pattern, second_ ? "AUX2" : "AUX"); }

  // A sheet of the loop, in the task of the first loop or in that of the second.
  Sheet sheet(std::string_view pattern, RateGroup group, int taskOfFirst, int taskOfSecond) const {
    return diagram_->sheet(name(pattern)).in(group, either(taskOfFirst, taskOfSecond));
  }

  // The loop's interface sheets, in the task of `beside`.
  Sheet inputs(const Sheet& beside, Where call = Where::caller()) const {
    const CalledFrom scope(call);
    return beside.sheet(name("IFACE_IN_{}"));
  }
  Sheet outputs(const Sheet& beside, Where call = Where::caller()) const {
    const CalledFrom scope(call);
    return beside.sheet(name("IFACE_OUT_{}"));
  }

  // A flag or a value of the input sheet.
  Bool flag(std::string_view block) const { return name("IFACE_IN_{}.") + fmt("{}.B_NAME", block); }
  Real value(std::string_view block) const { return name("IFACE_IN_{}.") + fmt("{}.A_NAME", block); }

  Bool used() const { return flag("USE_AUX"); }
  Bool isController() const { return flag("AUX_CTRL_EN"); }  // else it is a limiter, which is always enabled
  Bool inverted() const { return flag("INVERT_AUX"); }
  Bool selected() const { return flag(selectedBlock()); }  // by the valve select
  const char* selectedBlock() const { return second_ ? "ACT_LSS_SEL" : "ACT_LSS_SEL_2"; }
  std::string valveSelectFlag() const { return fmt("IFACE_OUT_VLV.ACT_LSS_SEL_{}.B_NAME", either(2, 3)); }
  const char* inhibitBlock() const { return second_ ? "AUX_IH" : "INHIBITED"; }
  Limits setpointRange() const { return {value("MIN_AUX_SETPT"), value("MAX_AUX_SETPT")}; }

  // The setpoint range as the working limits of a tuned value.
  Limits rangeUnlessLocked(const Sheet& sheet, const char* lowBlock, const char* highBlock,
                           Where call = Where::caller()) const {
    const CalledFrom scope(call);
    return {lowWorkingLimit(sheet, lowBlock, setpointRange().low),
            highWorkingLimit(sheet, highBlock, setpointRange().high)};
  }

  // A Modbus command, by its number for the first loop. Those of the second are 50 higher.
  Bool modbusCommand(int number) const { return application::modbusCommand(either(number, number + 50)); }

 private:
  Diagram* diagram_;
  bool second_;
};

enum AuxiliaryCommand { kAuxDisable = 32, kAuxLower, kAuxRaise, kAuxRemoteDisable = 36 };

inline std::array<AuxiliaryLoop, 2> auxiliaryLoops(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return {{{diagram, false}, {diagram, true}}};
}

}  // namespace kest::application
