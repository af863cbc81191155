// The two CANopen networks: their settings, their state and the watch on their links. Network 1 has the valve
// positioners, and network 3 the power-management devices.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Declares for each CANopen network a block with its settings and state, and a second block that
// watches the link for silence. Both call functions of the field layer, and values that are needed
// outside the pass are published as handles. The link's error becomes a network fault only where
// the network is in use. For network 3 that depends on which devices have been adopted. These
// defaults are what sets the two network blocks apart; apart from them, each network adds a few
// settings of its own.
struct NetworkDefaults {
  int nodeId;
  int heartbeatMs;
  bool startsItself;
};

// The network's start and its SYNC happen outside the pass, and reach their values through handles.
Block networkBlock(Diagram& diagram, const Sheet& can, int number, const NetworkDefaults& defaults,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  diagram.publish(can.block(fmt("CAN{}_PORT", number)).external<int32_t>("VERSION"));
  Block network = can.block(fmt("NETWORK{}", number));
  diagram.publish(network.take<int32_t>("HB_PDCR_RT", tunable(defaults.heartbeatMs, 0, 1000)));
  diagram.publish(network.take<int32_t>("NMT_MSTR", tunable(2, 1, 10)));
  diagram.publish(network.external<int32_t>("RCV_MASK"));

  // This default is the same for both networks; only NODE_OP below takes its default from
  // startsItself, which is false for network 1 and true for network 3.
  network.in<bool>("AUTOGO2OP", tunable(true));
  network.in<bool>("NODE_OP", tunable(defaults.startsItself));
  diagram.publish(network.in<int32_t>("NODE_ID", tunable(defaults.nodeId, 1, 127)));
  network.out<float>("CAN_LOAD");
  for (const char* count : {"RXTXERRS", "RXOVRFLOW", "TXOVRFLOW"}) network.out<int32_t>(count);
  // Starts as true, so the bus reads as off until the field function has written its first result.
  network.initially(network.out<bool>("BUS_OFF"), True);
  for (const char* flag : {"TX_WARN", "TX_ERR", "RX_WARN", "RX_ERR"}) network.out<bool>(flag);
  diagram.publish(network.out<int32_t>("STATE"));
  network.out<bool>("GRN_LED");
  network.out<bool>("RED_LED");
  diagram.publish(network.out<int32_t>("NMT_STATUS"));
  // The number becomes part of a member's name in the field layer, so only numbers that have such
  // a member can be used.
  network.calls(fmt("field->can.network{}.network", number), "field/field.h");

  diagram.publish(Bool(can[fmt("CAN{}_RST_OS.ONE_SHOT", number)]));
  return network;
}

// True from a silence of the whole bus until the reset.
Bool linkError(const Sheet& can, int number, const Bool& reset, int timeoutMs, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block status = can.block("P_STAT");
  status.in("reset", reset);
  status.in<int32_t>("A_TIMEOUT", tunable(20, 10, 3000));
  // The error limit differs by network, 40 for network 1 and 80 for network 3, while the alarm
  // limit above starts at 20 for both. Only the error is returned.
  status.in<int32_t>("E_TIMEOUT", tunable(timeoutMs, 10, 3000));
  status.out<bool>("LNK_ALM");
  auto error = status.out<bool>("LNK_ERR");
  status.out<bool>("BKUP_ERR");
  // Kept from pass to pass, because a silence can only be measured over several passes.
  status.state<int32_t>("lastCount");
  status.state<int32_t>("silenceMs");
  status.calls(fmt("field->can.network{}.linkStatus", number), "field/field.h");
  return error;
}

// The link is judged ahead of the positioners, whose fault latches read it.
void positionerNetwork(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto can = diagram.sheet("CNFG_CAN1").in(R10, 11);
  auto reset = can.OR("CAN1_RST", {"RESET.RESET.B_NAME", can["CAN1_RST_OS.ONE_SHOT"], tunable(false)});
  // Gated by use, so a silent network that nobody uses gives no fault. The positioners' fault
  // latches take CAN1_FLT as one of their causes.
  can.AND("CAN1_FLT", {can["CAN1_USE.B_NAME"], linkError(can, 1, reset, 40)});

  // The link is judged at place 11 and the positioners follow at 12 and 13, so this block at 17
  // comes after them all.
  Block network = networkBlock(diagram, can.in(R10, 17), 1, {.nodeId = 31, .heartbeatMs = 1000, .startsItself = false});
  diagram.publish(network.take<bool>("CAN_NTW_EN", tunable(true)));
  diagram.publish(network.take<int32_t>("CAN_BAUD", tunable(2, 0, 3)));
}

// Adopts the settings of one device on network 3, and tells whether it is used.
Bool adoptDevice(Diagram& diagram, const Sheet& can, const std::string& device, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto adopting = can.when("MASTER.IO_LOCK_OR_PWR.B_NAME");
  // Evaluated only while the outputs are locked, so a setting changed in operation waits for the
  // next lock. The lists count from 1: the first option is the device's use and the second its
  // write enable.
  auto options = adopting.B_LIST("CNFG_B_" + device, {tunable(false), tunable(false), tunable(false)});
  auto numbers = adopting.I_LIST("CNFG_I_" + device, {tunable(1, 0, 127), 0});

  diagram.publish(can.I_NAME(device + "_NOD_ID", numbers[1]));
  can.B_NAME(device + "_WRT_ENBL", options[2]);
  return can.B_NAME("USE_" + device, options[1]);
}

void powerNetwork(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto can = diagram.sheet("CNFG_CAN3").in(R10, 17);
  auto hasRelay = adoptDevice(diagram, can, "TQZ");
  auto hasLoadSharing = adoptDevice(diagram, can, "PX7");
  auto hasDevice = can.OR("DVICE_CHK", {can["USE_PRVX.B_NAME"], hasRelay, hasLoadSharing, tunable(false)});

  auto silent = linkError(can, 3, can["CAN3_RST.OR"], 80);
  can.AND("CAN3_FLT", {can.B_NAME("CAN3_USED", hasDevice), silent});
  // Follows the silence alone, unlike CAN3_FLT, which also needs a device in use.
  can.NOT("NTW_HLTHY", silent);

  Block network = networkBlock(diagram, can, 3, {.nodeId = 55, .heartbeatMs = 500, .startsItself = true});
  diagram.publish(network.take<int32_t>("SYNC_RATE", tunable(10, 0, 1000)));
  diagram.publish(Int(can["PWR_MGMT_BAUD.SAMP_ITUNE"]));
}

}  // namespace

void canNetworkBlocks(Diagram& diagram) {
  positionerNetwork(diagram);
  powerNetwork(diagram);
}

}  // namespace kest::application
