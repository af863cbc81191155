// The link to the VRSK2 synchroniser and load-control device, which the controller polls as a Modbus/TCP master; and
// the faults of the PX-7 load-sharing device, whose kW signal is checked in the same way.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The device's input registers, counted from 1.
enum DeviceRegister {
  kGeneratorFrequency = 11,
  // The unnumbered entries count on from the one before: real power is 12, power factor 14 and the
  // first voltage 15. An entry put in between shifts those after it, up to the next explicit
  // number.
  kRealPower,
  kReactivePower,
  kPowerFactor,
  kFirstVoltage,  // three between the lines, then three to neutral
  kFirstCurrent = 21,
  kBusFrequency = 24,
  kBusVoltage,
  kSpeedBias = 49,
  kSynchroniserState = 57,
  kLoadState,
  kReactiveLoadState,
  kConditionFlags,
  kAlarmWord = 76,
};
// Must reach the highest register that is read, at present the alarm word. It sizes the scales,
// the fallbacks and the outputs alike.
constexpr int kRegisterCount = 76;
constexpr int kScanPeriodMs = 80;
constexpr float kOverloadMarginKw = 100.0f;

// Engineering units per count. The device itself says how powers, voltages and currents are scaled.
Reals registerScales(const Sheet& device) {
  // Both ends belong to the run.
  struct Run {
    int first;
    int last;
    Real scale;
  };
  const Run runs[] = {
      {kGeneratorFrequency, kGeneratorFrequency, 0.01f},
      {kRealPower, kReactivePower, device["POWER_SCAL.A_NAME"]},
      {kPowerFactor, kPowerFactor, 0.001f},
      {kFirstVoltage, kFirstVoltage + 5, device["VOLT_SCAL.A_NAME"]},
      {kFirstCurrent, kFirstCurrent + 2, device["AMP_SCAL.A_NAME"]},
      {kBusFrequency, kBusFrequency, 0.01f},
      {kBusVoltage, kBusVoltage, device["VOLT_SCAL.A_NAME"]},
      {33, 33, 0.1f},
      {34, 37, 0.01f},
      {45, 45, 0.1f},
      {kSpeedBias, kSpeedBias, 0.01f},
      {50, 50, 100.0f},
  };
  Reals scales(kRegisterCount, 1.0f);
  // Register r lies at index r - 1, and the end of a fill is exclusive, so only the first register
  // is reduced by one. The currents, 21 to 23, fill indices 20 to 22. Registers outside the runs
  // keep a scale of 1.
  for (const Run& run : runs) std::fill(scales.begin() + run.first - 1, scales.begin() + run.last, run.scale);
  return scales;
}

// The kW signal and the speed bias ride through a short loss of the link. Everything else reads 0 at once.
Reals valuesWithoutLink(const Sheet& device) {
  Reals values(kRegisterCount, 0.0f);
  // These vectors count from 0, unlike the register numbers, hence the subtraction. The holds
  // carry the numbers of their registers, 12 and 49.
  values[kRealPower - 1] = device["HOLD12.A_SW"];
  values[kSpeedBias - 1] = device["HOLD49.A_SW"];
  return values;
}

// What the master task is handed, and how its progress is judged.
void superviseMaster(Diagram& diagram, const Sheet& device, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The order matters: the unit address comes first and the four octets follow, so they are
  // adopted as 1 and as 2 to 5.
  Ints address{"CNFG_COM_VRSK.SLAV_ADDR.I_NAME"};
  for (int k = 1; k <= 4; ++k) address.push_back(fmt("CNFG_COM_VRSK.IP_{}.I_NAME", k));
  auto adopted = device.I_LIST("ADDR_IP", address, {.enable = tunable(true)});
  diagram.publish("loadControlUnit", adopted[1]);
  diagram.publishAll("loadControlIpOctets", {adopted[2], adopted[3], adopted[4], adopted[5]});

  // exchangeRegisters opens the same block by name, so supervision and exchange share its outputs,
  // among them the link error L_ERR_1_1.
  Block link = device.block("TCP_LINK");
  diagram.publish(link.take<int32_t>("ASCII_RTU", tunable(1, 1, 2)));
  auto scanPeriod = link.reserveState<int32_t>("scanPeriodMs");
  link.initially(scanPeriod, kScanPeriodMs);
  diagram.publish("loadControlScanPeriodMs", scanPeriod);

  link.out<bool>("L_ERR_1_1");
  link.out<bool>("E_ERR_1_1");
  link.out<int32_t>("E_NUM_1_1");
  diagram.publish("loadControlElapsedMs", link.state<int32_t>("elapsedMs"));
  auto timeoutMs = link.state<int32_t>("timeoutMs");
  diagram.publish("loadControlTimeoutMs", timeoutMs);
  diagram.publish("loadControlStatus", link.state<int32_t>("STAT"));
  link.state<float>("Timer1");
  link.state<int32_t>("Last_Looper1");
  // The tunable is in seconds and the state in whole milliseconds, so the default of 2.0 becomes
  // 2000.
  link.initially(timeoutMs, truncated(link.in<float>("TIMEOUT_1", tunable(2.0f, 0.5, 10)) * 1000.0f));
  link.in("reset", Bool(device["TCP_RSET.OR"]) || tunable(false), "E_RST_1");
  // Must name the rate group in which the sheet runs, which loadControlLink sets to R20. If the
  // sheet moves to another rate, this has to move with it, or the elapsed time will be misjudged.
  link.in("periodMs", Int(periodMs(R20)));
  link.calls("field->modbus.loadControl.supervise", "field/field.h");

  // The block has room for a second slave. There is none, so that link is always down, and never has an error.
  link.computes("L_ERR_2_1", True);
  link.external<bool>("E_ERR_2_1");
  link.external<int32_t>("E_NUM_2_1");
}

// The outputs are indexed by the device's own register numbers, counted from 1, so callers use the
// enumerators without subtracting.
Outputs<float> exchangeRegisters(const Sheet& device, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block link = device.block("TCP_LINK");
  auto registers = link.outs<float>("AR_V_1", kRegisterCount);
  // Takes the link error as it stood on the previous pass.
  link.in("ignored", previous(device["TCP_LINK.L_ERR_1_1"]) || Bool(tunable(false)), "I_MOD_1");
  link.ins("scales", registerScales(device));
  link.ins("fallbacks", valuesWithoutLink(device));
  // These are the last two words of the list that modeCommands builds: the commanded modes, then
  // the allowed ones. If the list changes its length, these names must change too.
  link.ins<float>("commands", {device["AW_TO_VRSK2.LIST_11"], device["AW_TO_VRSK2.LIST_12"]});
  link.calls("field->modbus.loadControl.exchange", "field/field.h");
  return registers;
}

// A kW signal is bad without its link, and when it lies well above the largest load.
void checkPower(const Sheet& device, const Real& power, const Real& maximum, const Bool& linkFault,
                Where call = Where::caller()) {
  // Both devices come through here, each with its own sheet, so RANGE_CHK and KW_FAULT exist once
  // for each. The hysteresis keeps a load near the limit from switching the fault on and off.
  const CalledFrom scope(call);
  auto implausible = device.A_COMPARE("RANGE_CHK", power, {.atLeast = maximum, .hysteresis = kOverloadMarginKw});
  device.OR("KW_FAULT", {linkFault, implausible});
}

void realPower(const Sheet& device, const Bool& testing, const Outputs<float>& registers,
               Where call = Where::caller()) {
  const CalledFrom scope(call);
  // While testing, the tunable stands in for the register, so the rest of the path can be tried
  // without the device.
  auto kilowatts = device.A_SW("TEST_KW", testing, {.on = tunable(5000.0f, 0, 20000), .off = registers[kRealPower]});
  auto megawatts = device.DIVIDE("KW_TO_MW", kilowatts, 1000);
  auto shown = device.A_SW("MW_SEL", "MESSAGE.SEL_MW.B_NAME", {.on = megawatts, .off = kilowatts});
  checkPower(device, device.A_NAME("REAL_POWER", shown), "CNFG_OPERATE.KW_MAX_LOAD.A_NAME", device["LNKFLT_DLY.DELAY"]);
}

void linkFault(const Sheet& device, const Bool& testing, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A device that is not in use cannot raise a fault, although its link is down.
  auto failed = device.AND("LINK_FLT", {"CNFG_COM_VRSK.USE_VRSK2.B_NAME", device["TCP_LINK.L_ERR_1_1"]});
  // Testing also replaces the fault, by default with none, so that a simulated power is not spoilt
  // by a missing link.
  device.B_NAME("COMM_FLT", device.B_SW("TEST_FLT", testing, {.on = tunable(false), .off = failed}));
}

void measurements(const Sheet& device, const Outputs<float>& registers, Where call = Where::caller()) {
  const CalledFrom scope(call);
  device.A_NAME("BUS_FREQ", registers[kBusFrequency]);
  device.A_NAME("BUS_VOLTAGE", registers[kBusVoltage]);
  device.A_NAME("GEN_FREQ", registers[kGeneratorFrequency]);
  for (int phase = 1; phase <= 3; ++phase)
    device.A_NAME(fmt("CURRENT_{}", phase), registers[kFirstCurrent + phase - 1]);

  auto later = device.in(R20, 8);
  later.A_NAME("POWER_FACTR", registers[kPowerFactor]);
  later.A_NAME("REACTIV_POWER", registers[kReactivePower]);
  int number = kFirstVoltage;
  // The order of the names is that of the registers, from 15 for L1_L2 to 20 for L3_N. A name
  // moved in this list would show another voltage.
  for (const char* between : {"L1_L2", "L2_L3", "L3_L1", "L1_N", "L2_N", "L3_N"}) {
    later.A_NAME(fmt("VOLTS_{}", between), registers[number++]);
  }
}

void flagWords(const Sheet& device, const Outputs<float>& registers, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kGeneratorBreakerFlag = 4;  // counted from the top bit
  auto received = device.A_NAME("COND_FLAGS", registers[kConditionFlags]);
  // In a 16-bit word the fourth bit from the top is worth 4096, so the default test word sets the
  // breaker flag alone.
  auto forTests = device.I_TO_AN("I_TO_AN", {tunable(4096, -38000, 38000)});
  auto word = device.A_SW("TEST", tunable(false), {.on = forTests, .off = received});
  // The bits are indexed from 0, so flag 4 is at index 3.
  device.B_NAME("GEN_BRKR", device.WORD_TO_BITS("FLAG_STATUS", word, BitOrder::MostFirst)[kGeneratorBreakerFlag - 1]);

  auto slower = device.in(R40, 13);
  slower.WORD_TO_BITS("ALARM_MSGS", slower.A_NAME("ALARM_MANG", registers[kAlarmWord]), BitOrder::LeastFirst);
}

// A state of the device as a number, as one flag for each state, and as a text.
void showState(const Sheet& device, const Real& reported, const std::string& prefix, const std::string& number,
               const std::vector<Case>& texts, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // States count from 1 in the order of the texts, so a load state of 3 reads "Load Sharing".
  // Without the link the register reads 0, which matches no text and shows "No LINK".
  auto state = device.A_TO_INT(number, {device.A_NAME(prefix + "_STATEBITS", reported)});
  auto later = device.in(R20, 8);
  // The number of flags follows the number of texts, so adding a text adds its flag.
  later.B_DEMUX_N(prefix + "_STATUS", {.outputs = static_cast<int>(texts.size()), .routes = {{state, True}}});
  later.I_TO_STR(number + "_STR", state, texts, "No LINK");
}

void states(const Sheet& device, const Outputs<float>& registers, Where call = Where::caller()) {
  const CalledFrom scope(call);
  showState(device.in(R20, 7), registers[kLoadState], "LOAD", "LOAD",
            {"Droop", "At Unload Trip", "Load Sharing", "Base Load Control", "Import/Export Control", "Process Control",
             "Remote Process Control", "Peak Load Control", "Zero Power Control", "Load Share", "Process Slave"});
  // The flags and the number have different stems here, REACTIV and REACTLOAD, which is why
  // showState takes both.
  showState(device.in(R20, 8), registers[kReactiveLoadState], "REACTIV", "REACTLOAD",
            {"Off", "Droop", "VAR Sharing", "Reactive Load Control", "Import/Export Reactive Load",
             "Constant GEN Power Factor", "Remote Process Control", "Spare", "Zero Power Control",
             "Reactive Load Share", "Process Slave"});
  showState(device.in(R20, 8), registers[kSynchroniserState], "SYNC", "SYNC",
            {"Check Mode Active", "Permissive Mode Active", "Run Mode Active", "Close Timer runs", "Sync Timer runs",
             "Breaker Synchronized", "Auto-Off position"});
}

// The device is first told which modes it may take from the link, and a moment later which to take.
void modeCommands(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto first = diagram.sheet("IFACE_VRSK2").in(R40, 13);
  auto device = first.in(R40, 14);
  const Bool mayWrite = "CNFG_COM_VRSK.VRSK2_WRT_ENBL.B_NAME";
  const Bool synchronising = "SYNC.SYNC_ENABLED.B_NAME";

  // Checking and running also need the synchroniser to be enabled. The permissive command needs
  // only the right to write.
  auto check = first.AND("CHK_ENA", {first.B_NAME("CHECK_MODE", tunable(false)), synchronising, mayWrite});
  auto permissiveWanted = first.B_NAME("PERM_MODE", tunable(false));
  auto permissive = device.AND("PERM_ENA", {permissiveWanted, mayWrite});
  auto run = device.AND("RUN_ENA", {device.B_NAME("RUN_MODE", tunable(false)), synchronising, mayWrite});

  // Packs three modes into one number worth 1, 2 and 4, so check and run together give 5. Both
  // words use the same order of bits.
  const auto modeWord = [&](const std::string& name, const Bool& bit0, const Bool& bit1, const Bool& bit2,
                            Where at = Where::caller()) {
    const CalledFrom modeWordScope(at);
    return device.block(name).computes(
        "OUT_1", choose<float>(bit0, 1, 0) + choose<float>(bit1, 2, 0) + choose<float>(bit2, 4, 0));
  };
  // Only switching on is delayed, by default for one second. A mode that is withdrawn leaves the
  // command word at once.
  const auto delayed = [&](const std::string& name, const Bool& mode, Where at = Where::caller()) {
    const CalledFrom delayedScope(at);
    return device.DELAY(name, mode, {.on = tunable(1.0f, 0.5, 5)});
  };
  auto allowed = modeWord("ALLOW_DI_CMDS", check, permissiveWanted, run);
  auto commanded =
      modeWord("DI_CMDS", delayed("CHECK_DLY", check), delayed("PERM_DLY", permissive), delayed("RUN_DLY", run));

  // Only the last two words are sent.
  const Real fixedWord = tunable(0.0f, 0, 65536);
  // Ten filler words put the two that matter at places 11 and 12, where exchangeRegisters looks
  // for them.
  Reals words(10, fixedWord);
  words.push_back(device.A_SW("A_SW11", tunable(false), {.on = fixedWord, .off = commanded}));
  words.push_back(device.A_SW("A_SW12", tunable(false), {.on = fixedWord, .off = allowed}));
  device.A_LIST("AW_TO_VRSK2", words);
}

void loadSharingDeviceFaults(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto device = diagram.sheet("IFACE_PX7").in(R20, 2);
  auto silent = device.AND("PX7_LINK_FLT", {"CNFG_CAN3.USE_PX7.B_NAME", "_ub56.RD_00.MSG_TO"});
  // The fault goes into the check directly, while the VRSK2 device passes a delayed one.
  checkPower(device, device["REAL_POWER.A_NAME"], "IFACE_IN_SPEED.MAX_LOAD.A_NAME", device.B_NAME("COMM_FLT", silent));

  device.in(R40, 14).B_NAME("GBRKR_FLT", tunable(false));
  device.in(R40, 14).B_NAME("SYNC_FLT", tunable(false));
}

}  // namespace

void loadControlLink(Diagram& diagram) {
  auto device = diagram.sheet("IFACE_VRSK2").in(R20, 2);
  // One switch covers both the power and the link fault, so they go into and out of testing
  // together.
  auto testing = device.B_NAME("TESTING", tunable(false));
  superviseMaster(diagram, device);
  // Everything below that shows a measurement or a state draws on these outputs, so the registers
  // are exchanged in a single place.
  auto registers = exchangeRegisters(device);
  realPower(device, testing, registers);

  linkFault(device.in(R20, 7), testing);
  measurements(device.in(R20, 7), registers);
  flagWords(device.in(R20, 7), registers);
  states(device, registers);
  modeCommands(diagram);
  loadSharingDeviceFaults(diagram);
}

}  // namespace kest::application
