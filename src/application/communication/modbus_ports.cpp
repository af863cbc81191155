// The four Modbus slave ports, three for the plant and one for an external simulator: which device each one serves,
// and how its traffic is watched.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// What a slave task is handed.
struct SlavePort {
  Int device;
  Int address;
  Int mode;  // on a serial line: 1 ASCII, 2 RTU
  Bool writesEnabled;
};

// What the watch on one port hands out for publishing: the limit it works with, and the values it
// keeps.
struct Watch {
  Real timeout;
  Int errorCount;
  Int transactionCount;
  Int lastError;
};

// The socket drivers keep P_STATUS and FAULT.
Int socketBlock(Diagram& diagram, const std::string& sheet, const std::string& name, const std::string& numberField,
                int device, Where call = Where::caller()) {
  // Makes the block of one socket and gives the wire that holds its device number. The callers
  // pass a different number for each socket, and a slave port is tied to a socket by carrying that
  // wire.
  const CalledFrom scope(call);
  Block port = diagram.sheet(sheet).block(name);
  auto number = port.external<int32_t>(numberField);
  port.initially(number, device);
  auto status = port.external<int32_t>("P_STATUS");
  // A UDP socket's status is given the starting value 1 and is not published. For TCP it is the
  // reverse: the status is published and gets no starting value here.
  if (numberField == "UDP_P") {
    port.initially(status, 1);
  } else {
    diagram.publish(status);
  }
  diagram.publish(port.external<bool>("FAULT"));
  return number;
}

// Counts port n's traffic, and reports a link error when it has been silent for longer than its time-out.
Watch watchTraffic(Block slave, int n, const Real& timeout, const Bool& reset) {
  // The three plant ports share the block MOD1, so each field carries the port number. LNK_ERR_1
  // to LNK_ERR_3 are read by name in modbusImages and modbusPermissions; renaming them breaks
  // both.
  slave.argument("LNK_ERR", Block::own(slave.reserve<bool>(fmt("LNK_ERR_{}", n))));
  slave.argument("EX_ERR", Block::own(slave.reserve<bool>(fmt("EX_ERR_{}", n))));
  slave.argument("ERR_PCT", Block::own(slave.reserve<float>(fmt("ERR_PCT_{}", n))));
  auto lastError = slave.reserve<int32_t>(fmt("ERR_NUM_{}", n));
  slave.argument("ERR_NUM", Block::own(lastError));
  // State is kept per port, so that traffic on one port cannot hide the silence of another. The
  // two counts are handed back for publishing, while the totals and the silence stay within the
  // block.
  auto errorCount = slave.state<int32_t>("errorCount", fmt("errorCount_{}", n));
  auto transactionCount = slave.state<int32_t>("transactionCount", fmt("transactionCount_{}", n));
  slave.state<int32_t>("errorTotal", fmt("errorTotal_{}", n));
  slave.state<int32_t>("messageTotal", fmt("messageTotal_{}", n));
  slave.state<float>("silence", fmt("silence_{}", n));
  // The wire returned is the one that the check itself uses, so the published time-out cannot
  // differ from it.
  auto limit = slave.in("TIME_OUT", timeout, fmt("TIME_OUT_{}", n));
  slave.in("RST", reset);
  slave.period();
  slave.calls("field::watchPort", "field/modbus_slave_blocks.h");
  return {limit, errorCount, transactionCount, lastError};
}

// Port 1 serves COMM1 whether or not it is used.
SlavePort serialPort(const Sheet& mod, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto comm = mod.sheet("C_COMM");
  return {.device = "CNFG_SIO.COMM1_PORT.SIO_PORT",
          .address = comm.I_NAME("C4", tunable(1, 1, 247).tool("QT_COMM.C4")),
          .mode = comm.I_NAME("C3", tunable(1, 1, 2).tool("QT_COMM.C3")),
          .writesEnabled = mod["PORT1_ENBL_WRT.AND"]};
}

// Ports 2 and 3 serve the null device until they are used.
SlavePort ethernetPort(const Sheet& mod, int n, const Int& tcpDevice, const Int& udpDevice,
                       Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto settings = mod.sheet("CNFG_COMMS");
  auto kind = settings.I_NAME(fmt("PORT{}_COMM_TYP", n), tunable(2, 1, 3).tool(fmt("QT_PORT{}", n)));
  // The kind runs from 1 to 3, one for each entry: no device, TCP, UDP.
  auto chosen = mod.I_MUX_N(fmt("PORT{}_COMM", n), kind, {0, tcpDevice, udpDevice});
  // The kind is kept while the port is unused, but the switch overrides it: with UDP chosen and
  // PORT2_USED false, port 2 still gets device 0. The used and write-enable signals both come from
  // permitWrites.
  return {
      .device = mod.I_SW(fmt("PORT{}_COMM_USED", n), mod[fmt("PORT{}_USED.B_NAME", n)], {.on = chosen, .off = 0}),
      .address = settings.I_NAME(fmt("PORT{}_NET_ADDR", n), tunable(n, 1, 247).tool(fmt("QT_PORT{}_NET_ADDR", n))),
      .mode = settings.I_NAME(fmt("PORT{}_PROTO", n), tunable(1, 1, 2).tool(fmt("QT_PORT{}_PROTO", n))),
      .writesEnabled = mod[fmt("PORT{}_ENBL_WRT.AND", n)],
  };
}

// The simulator may always write.
SlavePort simulatorPort(Block link, const Int& device) {
  // The slave tasks take write permission as a wire, so a constant will not do. This is a state
  // that starts true and that nothing in this function changes.
  auto writesEnabled = link.reserveState<bool>("writesEnabled");
  link.initially(writesEnabled, True);
  return {.device = device,
          .address = link.take<int32_t>("NET_ADDR_1", tunable(1, 1, 25)),
          .mode = link.take<int32_t>("ASC_RTU_1", tunable(1, 1, 2)),
          .writesEnabled = writesEnabled};
}

// Takes one field from every row and publishes the wires as a list under the handle. A port is
// known only by its position in that list, so all lists must have the same length and order.
template <class Row, class Wire>
void publishColumn(Diagram& diagram, const std::string& handle, const std::vector<Row>& rows, Wire Row::*column,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<AnyInput> wires;
  for (const Row& row : rows) wires.push_back(row.*column);
  diagram.publishAll(handle, wires);
}

}  // namespace

void modbusPorts(Diagram& diagram) {
  auto tcp1 = socketBlock(diagram, "CNFG_ETHER", "NETADDR_1", "TCP_P", 2);
  auto udp1 = socketBlock(diagram, "CNFG_ETHER", "PORT_5001", "UDP_P", 4);
  auto tcp2 = socketBlock(diagram, "CNFG_ETHER", "NETADDR_2", "TCP_P", 5);
  auto udp2 = socketBlock(diagram, "CNFG_ETHER", "PORT_5002", "UDP_P", 6);
  auto toSimulator = socketBlock(diagram, "SIM", "PORT5005_TO_SIM", "UDP_P", 7);
  // This socket belongs to none of the four slave ports, so its device number is published by
  // itself.
  diagram.publish(socketBlock(diagram, "IFACE_VRSK2", "TCP_P", "TCP_P", 8));

  // Both sheets use the same tasks as in modbusImages, which adds its own calls to the same two
  // blocks, MOD1 and XFER_TO_SIM.
  auto mod = diagram.sheet("MOD").in(R160, 45);
  auto sim = diagram.sheet("SIM").in(R40, 15);
  const std::vector<SlavePort> ports{serialPort(mod), ethernetPort(mod, 2, tcp1, udp1),
                                     ethernetPort(mod, 3, tcp2, udp2),
                                     simulatorPort(sim.block("XFER_TO_SIM"), toSimulator)};

  // Must be filled in the order of `ports`: plant ports 1, 2 and 3, then the simulator. Otherwise
  // a slave would get another port's time-out and counters.
  std::vector<Watch> watches;
  for (int n = 1; n <= 3; ++n) {
    auto timeout = tunable(10.0f, 0, 100).tool(fmt("QT_TIME_OUT_{}", n));
    watches.push_back(watchTraffic(mod.block("MOD1"), n, timeout, "RESET.RST.ONE_SHOT"));
  }
  // The number is 1 because XFER_TO_SIM numbers its own links; its LNK_ERR_1 is what
  // simulatorImages checks. The plant's reset pulse does not reach this watch.
  watches.push_back(watchTraffic(sim.block("XFER_TO_SIM"), 1, tunable(1.0f, 0, 100), tunable(false)));

  publishColumn(diagram, "modbusSlaveDevices", ports, &SlavePort::device);
  publishColumn(diagram, "modbusSlaveAddresses", ports, &SlavePort::address);
  publishColumn(diagram, "modbusSlaveModes", ports, &SlavePort::mode);
  publishColumn(diagram, "modbusSlaveWriteEnables", ports, &SlavePort::writesEnabled);
  publishColumn(diagram, "modbusSlaveTimeouts", watches, &Watch::timeout);
  publishColumn(diagram, "modbusSlaveErrorCounts", watches, &Watch::errorCount);
  publishColumn(diagram, "modbusSlaveTransactionCounts", watches, &Watch::transactionCount);
  publishColumn(diagram, "modbusSlaveLastErrors", watches, &Watch::lastError);
}

}  // namespace kest::application
