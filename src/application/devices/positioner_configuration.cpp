// Which valve positioners there are on CAN network 1, which valve each drives, and how it uses its analog input.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kConfiguring = "MASTER.IO_LOCK_OR_PWR.B_NAME";

// The valve that a positioner drives.
enum Function { kNotUsed = 1, kHp, kHp2, kLp };

// These are adopted early in the frame, for the configuration checks.
Outputs<int32_t> adoptNodeAndFunction(Diagram& diagram, const Sheet& can, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string functions = can[fmt("QT_FUNCT_RZV{}_Enum", n)];
  diagram.enumeration({.path = functions, .elements = {"Not Used", "HP", "HP2", "LP"}, .otherwise = "Not Used"});
  auto numbers =
      can.when(kConfiguring)
          .I_LIST(fmt("CNFG_I_RZV{}", n),
                  {tunable(n, 1, 31).tool(fmt("QT_RZV{}_ID", n)),
                   tunable(int{kNotUsed}, kNotUsed, kLp).tool(fmt("QT_FUNCT_RZV{}", n)).enumeration(functions)});
  can.I_NAME(fmt("RZV{}_FUNCT_INT", n), numbers[2]);
  return numbers;
}

void configurePositioner(Diagram& diagram, const Sheet& can, int n, const Bool& networkUnused,
                         Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string rzv = fmt("RZV{}", n);
  const bool analogByDefault = n == 2;
  auto options = can.when(kConfiguring)
                     .B_LIST("CNFG_B_" + rzv,
                             {tunable(false).tool("QT_" + rzv), tunable(analogByDefault).tool("QT_" + rzv + "_A_BKUP"),
                              tunable(analogByDefault).tool("QT_" + rzv + "_A_PRIM")});
  auto unused = can.NOT(rzv + "_NOT_USED", can.B_NAME(rzv + "_USED", options[1]));
  can.OR("CAN1_" + rzv + "_NOT_USED", {networkUnused, unused});
  can.OR(rzv + "_AI_BKUP", {can.B_NAME(rzv + "_A_PRIM", options[3]), can.B_NAME(rzv + "_USE_ABKUP", options[2])});

  // While this is true, none of the positioner's faults latches.
  can.OR(n == 1 ? "OVRD" : "OVRD2", {unused, "SPEED_SIM.SIM_MODE_ACTS.B_NAME", networkUnused});

  auto numbers = adoptNodeAndFunction(diagram, can.in(R160, 31), n);
  can.I_NAME(rzv + "_NOD_ID", numbers[1]);
  auto drives = can.B_DEMUX_N("FUNCT_" + rzv,
                              {.outputs = kLp, .routes = {{.to = can[rzv + "_FUNCT_INT.I_NAME"], .value = True}}});
  can.B_NAME(rzv + "_HP", drives[kHp]);
  can.B_NAME(rzv + "_HP2", drives[kHp2]);
  can.B_NAME(rzv + "_LP", drives[kLp]);
}

// A valve is driven redundantly when its positioner falls back on an analog input that one actuator channel feeds.
void findDrivers(const Sheet& can, const std::string& valve, const Bool& networkUsed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools overNetwork, redundant;
  for (const int n : {1, 2}) {
    auto drives = can.AND(fmt("{}_RZV{}", valve, n),
                          {can[fmt("RZV{}_USED.B_NAME", n)], can[fmt("RZV{}_{}.B_NAME", n, valve)], networkUsed});
    overNetwork.push_back(drives);
    redundant.push_back(can.AND(fmt("{}_REDUND{}", valve, n), {drives, can[fmt("RZV{}_USE_ABKUP.B_NAME", n)],
                                                               fmt("CNFG_CHECK_ACT.{}_SUM_CHK.EQ", valve)}));
  }
  can.OR(valve + "_CAN", overNetwork);
  can.OR("REDUND_" + valve, redundant);
}

}  // namespace

void positionerConfiguration(Diagram& diagram) {
  auto can = diagram.sheet("CNFG_CAN1").in(R160, 51);
  auto used = can.B_NAME("CAN1_USE", can.when(kConfiguring).B_LIST("CAN1_USED", {tunable(false).tool("QT_CAN1")}));
  auto unused = can.NOT("CAN1_NOT_USED", used);

  for (const int n : {1, 2}) configurePositioner(diagram, can, n, unused);
  for (const char* valve : {"HP2", "HP"}) findDrivers(can, valve, used);
}

}  // namespace kest::application
