// The measurements and status of the load-sharing device, which it sends as one multiplexed message on CAN network 3.
#include "application/patterns/multiplexed_message.h"

namespace kest::application {
namespace {

// The outputs of PX7_DATA, in their order.
constexpr const char* kQuantities[] = {"_ERROR",
                                       "REACT_PWR_I",
                                       "PWR_FACTOR_I",
                                       "SYS_A_FREQ_I",
                                       "SYS_A_WYE_VOLT_I",
                                       "SYS_A_DELTA_VOLT_I",
                                       "REAL_PWR_I",
                                       "AVG_CURRENT_I",
                                       "VOLT_L1L2_I",
                                       "VOLT_L2L3_I",
                                       "VOLT_L3L1_I",
                                       "SYS_B_FREQ_I",
                                       "SYS_B_DELTA_VOLT_I",
                                       "SYS_B_WYE_VOLT_I",
                                       "MUX27_BYTE12_I",
                                       "MUX27_BYTE3456_I"};

void scaleMeasurements(const Sheet& px7, const Sheet& data, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The message carries whole numbers in thousandths of the unit shown, so a raw 1250000 becomes
  // 1250. Power and current share this factor; the voltages below use 0.1, so 4160 becomes 416.
  px7.pin("REACT_PWR_A2B_KVAR", scaleQuantity(px7, "SYS_A_REACT_POWER_A", "MPLY_KVAR", data["REACT_PWR_I"], 0.001f));
  px7.pin("REAL_PWR_A2B_KW", scaleQuantity(px7, "SYS_A_REAL_POWER_A", "MPLY_KW", data["REAL_PWR_I"], 0.001f));
  px7.pin("CURRENT", scaleQuantity(px7, "SYS_A_CURRENT_A", "MULT_CURRENT", data["AVG_CURRENT_I"], 0.001f));

  scalePowerFactor(px7, px7.in(R20, 8).I_TO_AN("SYS_A_PF_A", {data["PWR_FACTOR_I"]}));
  // These two pins find their blocks by name, so ABS_PF and GT_EQ_PF must keep their names on this
  // sheet.
  px7.pin("PF_A2B", px7["ABS_PF.ABSOLUTE"]);
  px7.pin("PF_LEADING", px7["GT_EQ_PF.OR"]);

  for (const std::string lines : {"L1L2", "L2L3", "L3L1"}) {
    const std::string name = "SYS_A_VOLT_" + lines;
    px7.pin(name, scaleQuantity(px7, name + "_A", name + "_MULT", data["VOLT_" + lines + "_I"], 0.1f));
  }
}

// System A is the generator's side of the breaker, and system B the bus.
void scaleSystem(const Sheet& px7, const Sheet& data, const std::string& side, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string system = "SYS_" + side;
  // Hundredths of a hertz: a raw 6000 becomes 60.
  px7.pin(system + "_FREQ", scaleQuantity(px7, system + "_FREQ_A", system + "_HZ", data[system + "_FREQ_I"], 0.01f));

  // Chooses between the two raw voltages before scaling, so one factor serves both. The default,
  // false, takes the wye voltage, and each system has its own switch.
  auto voltage = px7.I_SW(system + "_SW", tunable(false).tool("IFACE_PX7.QT_" + system + "_DELTA").writeLevel(3),
                          {.on = data[system + "_DELTA_VOLT_I"], .off = data[system + "_WYE_VOLT_I"]});
  px7.pin(side + "_AVG_VLT", scaleQuantity(px7, system + "_VOLT_A", system + "_VOLT_MULT", voltage, 0.1f));
}

void unpackStatus(const Sheet& px7, const Sheet& data, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto mode = px7.I_TO_BITS("MUX27_BYTE12", data["MUX27_BYTE12_I"]);
  px7.pin("IN_AUTO", mode[0]);
  px7.pin("IN_MANUAL", mode[1]);
  // Bits count from 0, unlike the quantities, which count from 1. The open state is the inverse of
  // the same bit, so exactly one of the two pins is true, whatever the message holds.
  px7.pin("BKR_CLOSED", mode[3]);
  px7.pin("BKR_OPEN", px7.NOT("NOT", mode[3]));

  auto buses = px7.I_TO_BITS("MUX27_BYTE3456", data["MUX27_BYTE3456_I"]);
  // The higher bit belongs to system A: 15 for A and 14 for B.
  px7.pin("DEAD_BUS_A", buses[15]);
  px7.pin("DEAD_BUS_B", buses[14]);
}

}  // namespace

void loadSharingDevice(Diagram& diagram) {
  // The places give the order within a pass: the message is received at 1, its quantities are
  // unpacked at 8, and scaling and status follow at 9. The receiver runs only while the device is
  // configured as used.
  auto px7 = diagram.compound("IFACE_PX7.PX7_UB", 56).in(R20, 9);
  auto message = receiveMessage(diagram, px7.in(R20, 1).when("CNFG_CAN3.USE_PX7.B_NAME"),
                                {.receivePdo = 3, .reader = "RD_00", .whenTimedOut = tunable(0, 0, 100)});
  px7.pin("MSG_TM_OUT", message.timedOut);

  auto data = diagram.compound(px7["PX7_DATA"], 57).in(R20, 8);
  auto quantities = keepQuantities(data, "blocks::_ub57", std::size(kQuantities), message);
  // The index is raised before use because the quantities count from 1: _ERROR takes number 1 and
  // SYS_A_FREQ_I number 4. A name's place in kQuantities therefore decides its value. Mind that
  // system A lists wye before delta, and system B delta before wye.
  for (int k = 0; const char* name : kQuantities) data.pin(name, quantities[++k]);

  scaleMeasurements(px7, data);
  for (const char* side : {"A", "B"}) scaleSystem(px7, data, side);
  unpackStatus(px7, data);
}

}  // namespace kest::application
