// The protection relay on CAN network 3: its measurements and status, its transformer ratios, and its real power as a
// source for the load control.
#include "application/patterns/multiplexed_message.h"

namespace kest::application {
namespace {

// The outputs of the demultiplexer, by number.
enum Quantity {
  kRealPower = 2,
  kReactivePower,
  kPowerFactor,
  kFrequency,
  kWyeVoltage,
  kDeltaVoltage,
  kFirstLineVoltage,
  kFirstCurrent = 14,
  kFirstStatusWord = 17,
  kQuantityCount = 21,
};

constexpr int32_t kNetworkOpen = 2;  // the state of network 3 once it has been opened

// The relay's third PDO carries all its quantities in turn. Gives the real power in kW.
Real scaleMeasurements(const Sheet& relay, const Outputs<int32_t>& quantities, Where call = Where::caller()) {
  const CalledFrom scope(call);
  scalePowerFactor(relay, relay.I_TO_AN("SYS_A_PF_A", {quantities[kPowerFactor]}));
  for (const int line : {1, 2, 3}) {
    scaleQuantity(relay, fmt("CURRENT_L{}_A", line), fmt("MULT_CURRENT_L{}", line),
                  quantities[kFirstCurrent + line - 1], 0.001f);
  }
  scaleQuantity(relay, "FREQ_A", "HZ", quantities[kFrequency], 0.01f);
  scaleQuantity(relay, "REACT_POWER_A", "MPLY_KVAR", quantities[kReactivePower], 0.001f);

  auto voltage =
      relay.I_SW("DELTA_WYE_SW", tunable(false), {.on = quantities[kDeltaVoltage], .off = quantities[kWyeVoltage]});
  auto last = relay.in(R80, 27);
  scaleQuantity(last, "VOLT_A", "VOLT_MULT", voltage, 0.1f);
  for (int k = kFirstLineVoltage; const char* lines : {"L1L2", "L2L3", "L3L1", "L1N", "L2N", "L3N"}) {
    scaleQuantity(last, fmt("VOLT_{}_A", lines), fmt("VOLT_{}_MULT", lines), quantities[k++], 0.1f);
  }
  for (int k = kFirstStatusWord; const int multiplex : {8, 9, 10, 11, 12}) {
    (multiplex < 10 ? last : relay).I_TO_BITS(fmt("PDO3_MUX{}_BYTE12", multiplex), quantities[k++]);
  }
  return scaleQuantity(relay, "REAL_POWER_A", "MPLY_KW", quantities[kRealPower], 0.001f);
}

struct RelayObject {
  std::string name;
  int client;
  int index;
  int bytes;
};

// Reads the object into READ_I_<name>. True in the pass in which the reply comes.
Bool readObject(Diagram& diagram, const Sheet& relay, const RelayObject& object, const Bool& trigger,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block client = relay.block("TQZ_SDO_" + object.name);
  client.runsOnlyWhile(client.take<bool>("ENABLE", tunable(true)));
  client.in<int32_t>("client", object.client);
  client.in<int32_t>("bytes", object.bytes);
  client.in("read", trigger);
  client.in<bool>("DN_TRIG", tunable(false));
  client.in<int32_t>("INDEX", tunable(object.index, 0, 65535));
  client.in<int32_t>("SUB_INDEX", tunable(1));
  client.in<int32_t>("relayNodeId", "CNFG_CAN3.TQZ_NOD_ID.I_NAME");
  diagram.publish("TQZ_SDO_" + object.name + "_CAN_ID_OUT", client.out<int32_t>("CAN_ID_OUT"));
  client.out<int32_t>("STATUS");
  client.out<bool>("SENT");
  auto replied = client.out<bool>("NEW_MSG");
  client.state<bool>("busy");
  auto value = client.state<int32_t>("value");
  client.calls("field->can.network3.sdoClient", "field/field.h");

  relay.block("READ_I_" + object.name).computes("IOUT", value);
  return replied;
}

// The ratios are read half-way through every reset of the network, and on command: the voltage transformer's first.
void readTransformerRatios(Diagram& diagram, const Sheet& relay, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto restarted = relay.DELAY("LINK_INIT", "CNFG_CAN3.CAN3_RST_OS.ONE_SHOT", {.on = 0.5f});
  auto start = relay.OR("INIT_SDO_PT", {restarted, relay.MOM_CMD("TQZ800_RSET", {.seconds = 1})});
  auto replied = readObject(diagram, relay, {.name = "PT", .client = 1, .index = 9993, .bytes = 4}, start);

  auto notJustAsked = relay.NOT("PULSE_NOT", relay.ZMINUS1_B("PULSE_Z1", relay["PULSE_AND.AND"]));
  auto next = relay.AND("PULSE_AND", {replied, notJustAsked});
  readObject(diagram, relay, {.name = "CT", .client = 2, .index = 9998, .bytes = 2}, next);
}

// The relay's first PDO has the power every 10 ms, under multiplex number 0: a signed 16-bit count at the transformers'
// secondary side. Gives kW.
Real fastPower(const Sheet& relay, const MultiplexedMessage& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kKilowattsPerCount = 6.185899e-7f;

  auto hasPower = relay.I_COMPARE("MUX_0", message.multiplex, 0).EQ;
  auto held = relay.I_SW("SAMP_HOLD", hasPower, {.on = message.second, .off = ownOutput});
  auto word = relay.I_SW("MSG_TIME_OUT_SW", message.timedOut, {.on = 0, .off = held});

  auto sign = relay.I_COMPARE("POWER_COMPARE", word, 32768);
  auto count = relay.I_SW("I_SW", relay.OR("GT_EQ", {sign.GT, sign.EQ}),
                          {.on = relay.I_SUBTRACT("SUBTRACT", word, 65536), .off = word});
  auto factors = relay.I_TO_AN("SDOS_TO_AN", {relay["READ_I_PT.IOUT"], relay["READ_I_CT.IOUT"], count});
  return relay.MULTIPLY("CALC_KW", {factors[3], kKilowattsPerCount, factors[2], factors[1]});
}

void offerPower(const Sheet& interface, const Real& fast, const Real& slow, const Bool& silent,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto supervised = interface.in(R80, 18).AND("ENA_TQZ800_TO", {silent, tunable(true)});
  auto linkLost =
      interface.B_NAME("COMM_FLT", interface.AND("CAN3_DEVICE_AND", {"CNFG_CAN3.USE_TQZ.B_NAME", supervised}));

  auto filtered = interface.LAG_2("SIGNAL_FILTER", fast, tunable(0.0f, 0, 10));
  auto power =
      interface.A_NAME("REAL_POWER", interface.A_SW("PWR_SIG_SW", tunable(false), {.on = filtered, .off = slow}));

  auto check = interface.in(R20, 3);
  auto tooHigh = check.A_COMPARE("RANGE_CHK", power, {.atLeast = "IFACE_IN_SPEED.MAX_LOAD.A_NAME", .hysteresis = 100});
  check.OR("KW_FAULT", {linkLost, check.AND("RANGE_FLT", {tooHigh, tunable(true)})});
}

}  // namespace

void protectionRelay(Diagram& diagram) {
  auto relay = diagram.compound("IFACE_TQZ.TQZ_UB", 58).in(R80, 26);
  auto intake = relay.when("CNFG_CAN3.USE_TQZ.B_NAME");
  // The fast message waits for the network to be open, so that its silence before then is no time-out.
  auto opened = equal(Int("CNFG_CAN3.NETWORK3.STATE"), kNetworkOpen);
  auto fast = receiveMessage(diagram, intake.when(opened).in(R10, 1),
                             {.receivePdo = 1, .reader = "RD_01", .prefix = "TPDO1_", .secondBytes = 2});
  auto slow = receiveMessage(diagram, intake.in(R80, 1), {.receivePdo = 2, .reader = "RD_03", .prefix = "TPDO3_"});
  auto silent = relay.in(R80, 18).OR("RD01_OR_RD03_TM_OUT", {slow.timedOut, fast.timedOut});

  auto demultiplexer = diagram.compound(relay["TQZ8000_DEMUX"], 59).in(R80, 26);
  auto slowPower = scaleMeasurements(relay, keepQuantities(demultiplexer, "blocks::_ub59", kQuantityCount, slow));
  readTransformerRatios(diagram, relay);
  offerPower(diagram.sheet("IFACE_TQZ").in(R10, 21), fastPower(relay.in(R10, 21), fast), slowPower, silent);
}

}  // namespace kest::application
