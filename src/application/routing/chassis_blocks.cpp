// What the controller knows of itself: the time of day, the state of its chassis, and its network settings.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Setting the date sets the time too. A contact may set the time alone, to the hour that was entered.
void realTimeClock(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto io = diagram.sheet("KESTK9T_IO").in(R10, 4);
  auto setDate = io.in(R10, 2).B_NAME("SET_CLOCK", tunable(false));
  auto setTime = io.OR("SET_TIME", {setDate, "BI_MUX.TIME_SYNC.B_NAME"});

  Block clock = io.block("RTC");
  clock.out<HVTime>("TOD");
  for (const char* field : {"YEARS", "MONTHS", "DAYS", "DAYOFWEEK", "HOURS", "MINUTES", "SECONDS", "F_SECS"}) {
    clock.out<int32_t>(field);
  }
  clock.out<bool>("FAULT");
  clock.state<int32_t>("LastMs");
  clock.state<int32_t>("Forgive");
  for (const char* word : {"dateArmed", "timeArmed", "resetArmed"}) clock.state<bool>(word);
  clock.in("zone", Real(io["ADD_HALF.ADD"]));
  clock.in("setDate", setDate);
  clock.in("setTime", setTime);
  clock.in("RST", Bool(tunable(false)));
  clock.in("YEAR_IN", Int(tunable(21, 0, 99)));
  clock.in("MONTH_IN", Int(tunable(1, 1, 12)));
  clock.in("DAY_IN", Int(tunable(1, 1, 31)));
  clock.take("DOW_IN", Int(tunable(1, 1, 7)));  // has no effect: the weekday follows from the date
  clock.in("HOUR_IN", Int(tunable(0, 0, 23)));
  clock.in("MIN_IN", Int(tunable(0, 0, 59)));
  clock.in("SEC_IN", Int(tunable(0, 0, 59)));
  clock.calls("field->clock.pass", "field/field.h");
  clock.external<bool>("DST_ACTIVE");  // always false
}

// Counts the seconds up to a set time, and starts again.
void repeatingTimer(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto io = diagram.sheet("KESTK9T_IO").in(R10, 18);
  auto seconds = io.ELAP_TIME("ACCUM", tunable(true), {.reset = io["PULSE.ZMINUS1_B"]});
  io.ZMINUS1_B("PULSE", io.A_COMPARE("A_COMPARE", seconds, {.atLeast = tunable(60.0f, 5, 1000)}));
}

// All but the temperature are written by the chassis's task, by the start or by the gather.
void chassisStatus(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto io = diagram.sheet("KESTK9T_IO").in(R20, 7);
  Block chassis = io.block("CHASS_STATUS");
  chassis.out<float>("CELSIUS");
  chassis.calls("field->chassis.pass", "field/field.h");

  std::vector<AnyInput> rails;
  for (const char* rail : {"1_2V", "1_4V", "1_8V", "3_3V", "5V", "15V", "N15V", "24V"}) {
    rails.push_back(chassis.external<float>(fmt("PS_{}", rail)));
  }
  diagram.publishAll("supplyRails", rails);
  for (const char* number : {"CONTROL_PN", "CONTROL_SN", "CPU_SN", "FOOTPRINT_PN"}) {
    diagram.publish(number, chassis.external<int32_t>(number));
  }
  for (const char* text : {"PRODUCT_MODEL", "CONTROL_REV", "FOOTPRINT_REV"}) {
    diagram.publish(text, chassis.external<TextSlot>(text));
  }
  for (const char* fault : {"CAL_FLT", "FPGA_ADC_FLT"}) diagram.publish(fault, chassis.external<bool>(fault));
  for (const char* led : {"CPU_RED_LED", "CPU_GREEN_LED"})
    diagram.publish(led, chassis.take(led, Bool(tunable(false))));
  diagram.publish("alarmLed", Bool(io["INIT_BLINK.B_SW"]));
  diagram.publish("trippedLed", Bool("SHUTDOWNS.TRIPPED_LED.B_NAME"));

  // The operator may suppress the indication of a bad calibration.
  io.AND("CAL_FLT", {io["CHASS_STATUS.CAL_FLT"], tunable(true)});
}

// The four octets of each address: in a pattern, "{}" stands for `first` and the three numbers after it.
std::vector<AnyInput> octets(const std::vector<std::string>& patterns, int first = 1) {
  std::vector<AnyInput> all;
  for (const std::string& pattern : patterns) {
    for (int k = first; k < first + 4; ++k) all.push_back(Int(fmt(pattern, k)));
  }
  return all;
}

// What the platform reports, as the free-run thread shows it. An octet that is unknown reads 256.
void shownSettings(Diagram& diagram, Block& block, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto shown = [&](const char* handle, const std::vector<std::string>& patterns) {
    std::vector<AnyInput> fields;
    for (const AnyInput& octet : octets(patterns)) fields.push_back(block.external<int32_t>(octet.name()));
    diagram.publishAll(handle, fields);
  };
  shown("shownAddresses", {"IP{}_ADDR_1", "IP{}_ADDR_2", "IP{}_ADDR_3"});
  shown("shownMasks", {"MASK{}_ADD_1", "MASK{}_ADD_2", "MASK{}_ADD_3"});
  shown("shownBroadcasts", {"BCAST_IP{}_1", "BCAST_IP{}_2", "BCAST_IP{}_3"});
  shown("shownGateway", {"GATEWAY_IP{}_ADDR"});
  shown("shownTimeServer", {"SNTP_IP{}_ADDR"});

  std::vector<AnyInput> macAddresses;
  for (const int n : {1, 2, 3}) macAddresses.push_back(block.external<TextSlot>(fmt("MAC_ADDR_{}", n)));
  diagram.publishAll("macAddresses", macAddresses);
  for (const char* text : {"GATEWAY_ADDR", "SNTP_ADDR"}) diagram.publish(text, block.external<TextSlot>(text));
  for (const char* time : {"SNTP_RATE_RD", "SNTP_TIMEOUT_RD"}) diagram.publish(time, block.external<int32_t>(time));
  diagram.publish("SNTP_ENABLED", block.external<bool>("SNTP_ENABLED"));
}

void networkSettings(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto ethernet = diagram.sheet("CNFG_ENET1").in(R80, 14);
  const Bools commands{ethernet["SET_IP_1.ONE_SHOT"], ethernet["SET_IP_2.ONE_SHOT"], ethernet["SET_IP_3.ONE_SHOT"],
                       ethernet["SET_GATEWAY.ONE_SHOT"], ethernet["QT_CONFIRM_IP.OUT_5"]};

  Block block = ethernet.block("ENET_IPS");
  block.out<bool>("SNTP_FAULT");
  block.states<bool>("wasSet", static_cast<int>(commands.size()));
  block.ins("set", commands);
  block.calls("field->ethernet.pass", "field/field.h");
  shownSettings(diagram, block);

  diagram.publish("SNTP_ENABLE", block.take("SNTP_ENABLE", Bool(tunable(false).tool("QT_ENBL_SNTP"))));
  diagram.publish("SNTP_RATE", block.take("SNTP_RATE", Int(tunable(60))));        // s
  diagram.publish("SNTP_TIMEOUT", block.take("SNTP_TIMEOUT", Int(tunable(10))));  // s

  // An interface's eight numbers are its address, then its mask.
  const std::vector<std::string> interfaces{"CNFG_ENET1.IP_{}.I_NAME", "CNFG_ENET2.IP_{}.I_NAME",
                                            "CNFG_ENET3.CONFIG_IP.LIST_{}"};
  diagram.publishAll("requestedAddresses", octets(interfaces), R80);
  diagram.publishAll("requestedMasks", octets(interfaces, 5), R80);
  diagram.publishAll("requestedGateway", octets({"CNFG_ENET1.GW_IP_{}.I_NAME"}), R80);
  diagram.publishAll("requestedTimeServer", octets({"CNFG_SNTP.IP_{}.I_NAME"}), R80);
}

}  // namespace

void chassisBlocks(Diagram& diagram) {
  realTimeClock(diagram);
  repeatingTimer(diagram);
  chassisStatus(diagram);
  networkSettings(diagram);
}

}  // namespace kest::application
