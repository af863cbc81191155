// The two actuator drivers and the six analog outputs: what each puts out, its scaling, its forcing and its faults.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kAnalogOutputs = 6;
// Numbers an actuator's function from 1, in the order shared by ACT1_MUX and SD_SW: 1 is unused, 2
// is HP, 3 is HP2 and 4 is a readout.
constexpr int kHp2Function = 3;

// What an output can show, in the order of the readout functions' numbers.
Reals readoutSignals(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Finds a signal by its name on the AO_MUX sheet. Names such as CASC_SETPT are set in
  // readout_taps.cpp, so a tap renamed there must be renamed here too.
  const auto tap = [&](const char* name) { return Real(mux[fmt("{}.A_NAME", name)]); };
  auto speed = mux.A_NAME("SPEED", "MPU.TURB_SPD.A_NAME");
  // clang-format off
  auto list = mux.A_LIST("SEL_OUTS", {
      0, speed, tap("SPD_SETPT"), tap("RMT_SPD_SP"), tap("LD_SHARE"),
      at(6, tap("LD_SHARE")), tap("KW_UNIT_LOAD_NAME"), tap("CASC_IN_NAME"), tap("CASC_SETPT"), tap("RMT_CASC"),
      at(11, tap("AUX_INPUT")), tap("AUX_SETPT"), tap("RMT_AUX"), tap("AUX2_INPUT"), tap("AUX2_SETPT"),
      at(16, tap("RMT_AUX2")), tap("VALVE_LMT_NAME"), tap("LSS_VALUE"), mux["HP_DMD.A_SW"], mux["HP2_DMD.A_SW"],
      at(21, tap("INLET_PRES_NAME")), tap("IH_ACT1_FDBK"), tap("IH_ACT2_FDBK"), tap("ISO_VLV_DMD"), tap("ISO_PID_PV"),
      at(26, tap("ISO_PID_SP")), tap("ISO_PID_RMT_SP"), tap("RMT_KW_SP"), tap("EXHAUST_PRES"), tap("HP_FDBK"),
      at(31, tap("HP2_FDBK")), tap("SIG_MON_1"), tap("SIG_MON_2"), tap("SIG_MON_3"), tap("START_TEMP_1"),
      at(36, tap("START_TEMP_2")), tap("SIG_MON_4"), tap("SIG_MON_5"), tap("SIG_MON_6"), tap("SIG_MON_7"),
      at(41, tap("SIG_MON_8")), 0,
  });
  // clang-format on

  Reals signals;
  // The list counts from 1 while the vector counts from 0, so entry 2, the speed, lands in
  // signals[1]. An entry's place is the function number that a channel is configured with:
  // inserting one in the middle would make configured outputs show another signal. Entries 1 and
  // 42 are a constant 0, and 42 is also the upper bound of RO_FUNCTION, which must grow with the
  // list.
  for (int k = 1; k <= list.count(); ++k) signals.push_back(list[k]);
  return signals;
}

// Where a signal stands in the channel's range, from 0 to 1.
Real shareOfRange(const Sheet& channel, const Real& signal, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real low = channel["MIN.SAMP_TUNE"];
  // With MIN at 500 and MAX at 1500, a signal of 750 gives 0.25. Nothing is limited here: 1750
  // gives 1.25, and the caller has to deal with it. A MIN above MAX reverses the output: from 100
  // down to 0, a signal of 25 gives 0.75.
  return (signal - low) / (Real(channel["MAX.SAMP_TUNE"]) - low);
}

// The current measured on the two sides of an output's loop, with a fault for each side.
struct Readbacks {
  Real source;  // mA
  Real returned;
  Bool sourceFault;
  Bool returnFault;
};

// Declares the four outputs on the block as it collects them. Braces evaluate from left to right,
// so the outputs are declared in the order written, after the one that each caller declares first.
Readbacks readbacksOf(Block& driver) {
  return {driver.out<float>("RDBK_SRC"), driver.out<float>("RDBK_RET"), driver.out<bool>("RB_SRC_FLT"),
          driver.out<bool>("RB_RET_FLT")};
}

// An actuator that drives no valve can show a signal, in percent of a range. Both are adopted during configuration.
Real actuatorReadout(const Sheet& channel, const Reals& signals, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Only the three adopted settings are tied to CNFG_ENBL. The selection and the calculation use
  // the plain channel, so that the readout does not hang on configuration being enabled.
  auto configuring = channel.when(channel["CNFG_ENBL.B_NAME"]);
  const Bool sample = channel["SAMPLE_PULSE.B_NAME"];
  auto asked = channel.I_SW("RO_SW", channel["WIZ_ENA.B_NAME"],
                            {.on = channel["WIZ_RO_FUNCT.I_NAME"], .off = channel["RO_FUNCT.I_NAME"]});
  // Function 1 is the constant 0, so with the default range of 0 to 100 an unconfigured readout
  // shows 0 percent.
  auto function = configuring.SAMP_ITUNE("RO_FUNCTION", tunable(1, 1, 42),
                                         {.sample = sample, .value = asked, .entryEnabled = True});
  configuring.SAMP_TUNE("MIN", tunable(0.0f, -kUnlimited, kUnlimited),
                        {.sample = sample, .value = channel["RO_LOW.A_NAME"]});
  configuring.SAMP_TUNE("MAX", tunable(100.0f, -kUnlimited, kUnlimited),
                        {.sample = sample, .value = channel["RO_HI.A_NAME"]});
  // With a range of 200 to 600, a signal of 300 gives 25 percent. MIN and MAX are read back by
  // name, so they must keep the names given above.
  return channel.CALCULATE("OUTPUT", shareOfRange(channel, channel.A_MUX_N("SEL", function, signals)) * 100);
}

// A valve is stroked ahead of its linearisation, so its channel keeps following the demand. Only a readout is forced
// here.
Real actuatorDemand(const Sheet& channel, const Reals& signals, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto hp = channel.A_NAME("HP_DMD", "IFACE_OUT_VLV.HP_DMD.A_NAME");
  auto hp2 = channel.A_NAME("HP2_DMD", "IFACE_OUT_VLV.HP2_DMD.A_NAME");
  auto live =
      channel.A_MUX_N("ACT1_MUX", channel["ACT_FUNCTION.SAMP_ITUNE"], {0, hp, hp2, actuatorReadout(channel, signals)});

  // The live value and the force setpoint pass through this switch as a pair. CNFG_AS_ACT decides
  // which side each comes out on, and AO_FORCE takes its normal input from NC and its forcing
  // value from NO.
  auto paths =
      channel.A_SW_REV("FRC_LIN", channel["CNFG_AS_ACT.AND"], {.first = live, .second = channel["FORCE_SETPT.RAMP"]});
  // The inhibit wins over the enable.
  auto forced = Bool(channel["FORCE_EN.B_NAME"]) && Not(channel["FORCE_FINH.B_NAME"]);
  auto demand = channel.A_NAME(
      "DEMAND", channel.AO_FORCE("ACT_FORCE", paths.NC,
                                 {.when = forced, .value = paths.NO, .rate = tunable(1000.0f, 0.25, 10000)}));
  channel.pin("DEMAND_OUT", demand);
  return demand;
}

// A channel that is not used carries no current. A readout is never shut down.
Bool actuatorShutdown(const Sheet& channel, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto hp = channel.B_NAME("HP_SD", "DRVR_SCALE.SDDRV_ACT1.B_NAME");
  auto hp2 = channel.B_NAME("HP2_SD", "DRVR_REDUN.N_SD_DRVB.AND");
  // The inputs must stay in the same order as those of ACT1_MUX, since the same function number
  // selects from both.
  auto shutDown = channel.B_MUX_N("SD_SW", channel["ACT_FUNCTION.SAMP_ITUNE"], {True, hp, hp2, False});
  return channel.in(R10, 11).B_NAME("SD", shutDown);
}

// Gives the channel's function, with its fault.
Route<bool> actuator(Diagram& diagram, int n, const Reals& signals, const Real& offsetPercent,
                     Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string name = fmt("ACT_{02}", n);
  auto channel = diagram.compound("CNFG_ACT." + name, 10 + n).in(R10, 9 + n);
  auto config = diagram.sheet("CNFG_ACT").in(R10, 11);

  // While the turbine is simulated, the real valve stays shut.
  auto demand = config.in(R10, 9 + n)
                    .A_SW(fmt("SIM_MODE{}", n), "SPEED_SIM.SIM_MODE_ACTS.B_NAME",
                          {.on = 0, .off = actuatorDemand(channel, signals)});
  auto shutDown = actuatorShutdown(channel);

  Block driver = config.sheet("KESTK9T_IO").block(name);
  auto position = driver.out<float>("ACT_KEST");
  const Readbacks readbacks = readbacksOf(driver);
  driver.state<int32_t>("rangeInUse");
  // The driver counts from 0, so actuator 1 is passed as 0.
  driver.in("actuator", Int(n - 1));
  // The simulation switch comes after the channel's forcing, so while it is on a forced readout is
  // zeroed as well.
  driver.in("demand", demand);
  driver.in("gain", Real(config[name + "_GAIN.A_NAME"]));
  driver.in("offset", offsetPercent);
  driver.in("atZero", Real(channel["MA_0.A_NAME"]));
  driver.in("atFull", Real(channel["MA_100.A_NAME"]));
  driver.in("dither", Real(channel["ACT_DITHER.A_NAME"]));
  driver.in("range", Int(channel["RANGE.I_NAME"]));
  driver.in("started", AllRgExecutedwMMM);
  driver.in("shutdown", shutDown);
  driver.calls("field->channels.actuator", "field/field.h");

  auto shown = config.in(R10, 15);
  shown.A_NAME(name + "_DISPLAY", position);
  shown.A_NAME(name + "_RDBK", readbacks.returned);
  shown.A_NAME(name + "_SRC", readbacks.source);

  auto failed =
      config.OR(name + "_FLT_ANY", {config.B_NAME(name + "_SRC_FLT", readbacks.sourceFault),
                                    config.B_NAME(name + "_RDBK_FLT", readbacks.returnFault), tunable(false)});
  // The function number travels with the fault, so that currentOutputs can pick out the fault of
  // HP2 whichever driver is given that valve.
  return {channel["FUNCT_INT.I_NAME"], failed};
}

// In mA. Forcing ignores the channel's limits, and ends within one frame.
Real analogSignal(const Sheet& selection, const Sheet& channel, const Reals& signals, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Far above any current that the channel carries, so the return from a force is in effect a
  // step. An actuator's readout has a tunable rate instead.
  constexpr float kReturnRate = 100'000;
  auto signal = selection.A_MUX_N("SEL", channel["FUNCTION.SAMP_ITUNE"], signals);
  // Maps 0 to 1 onto 4 to 20 mA: a share of 0.25 gives 8 mA. A share of 1.25 gives 24 mA, which is
  // left to the limiter that follows.
  auto scaled = selection.CALCULATE("OUTPUT", shareOfRange(channel, signal) * 16 + 4);
  auto limited =
      channel.A_LIMITER("CHAN", scaled, {.low = channel["CHAN_LO.A_NAME"], .high = channel["CHAN_HI.A_NAME"]});

  auto forced = Bool(channel["FRC_ENBL.LATCH_R"]) && Not(channel["FORCE_FINH.B_NAME"]);
  auto current = channel.A_NAME(
      "MA_SIGNAL",
      channel.AO_FORCE("FORCE", limited, {.when = forced, .value = channel["FORCE_SETPT.RAMP"], .rate = kReturnRate}));
  channel.pin("MA_SIGNAL_OUT", current);
  return current;
}

void analogOutput(Diagram& diagram, int n, const Reals& signals, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string name = fmt("AO_{02}", n);
  const int task = n == 1 ? 15 : n < kAnalogOutputs ? 16 : 17;
  auto channel = diagram.compound("CNFG_AO." + name, 20 + n).in(R10, task);
  auto config = diagram.sheet("CNFG_AO").in(R10, task);
  // Output 2 selects and scales its signal in task 15, while its limiter, force and driver stay in
  // task 16. The other outputs do it all in one task.
  auto current = analogSignal(channel.in(R10, n == 2 ? 15 : task), channel, signals);

  Block driver = config.block(name + "_KEST");
  driver.out<float>("DISPLAY");
  const Readbacks readbacks = readbacksOf(driver);
  driver.in("output", Int(n - 1));
  driver.in("signal", current);
  driver.in("gain", Real(config[name + "_GAIN.A_NAME"]));
  driver.in("offset", Real(config[name + "_OFFSET.A_NAME"]));
  driver.in("MIN_CUR", Real(tunable(2.0f, 2, 3)));
  driver.in("MAX_CUR", Real(tunable(22.0f, 20, 25)));
  driver.in("SD", Bool(tunable(false)));
  driver.calls("field->channels.analogOutput", "field/field.h");

  config.A_NAME(name + "_MA", current);
  config.A_NAME(name + "_RDBK", readbacks.returned);
  // The source fault is reported as it is; only the return fault below depends on the channel's
  // settings.
  config.B_NAME(name + "_SRC_FLT", readbacks.sourceFault);

  // An output that is not used has nothing wired to it, so its open loop is no fault.
  auto loopFault = channel.B_NAME("CHN_RDBK_FLT", readbacks.returnFault);
  auto reported = channel.B_NAME(
      "DBK_FLT", channel.AND("RDBK_FLT_ENBL", {channel["ENBL_RDBK_FLT.B_NAME"], loopFault, channel["USED.GT"]}));
  channel.pin("RDBK_FLT_OUT", reported);
  config.B_NAME(name + "_RDBK_FLT", reported);
}

}  // namespace

void currentOutputs(Diagram& diagram) {
  // Built once and shared by the six outputs and both actuators, so a function number means the
  // same signal on each of them.
  const Reals signals = readoutSignals(diagram.sheet("AO_MUX").in(R10, 10));
  for (int n = 1; n <= kAnalogOutputs; ++n) analogOutput(diagram, n, signals);

  const std::vector<Route<bool>> faults{actuator(diagram, 1, signals, "CNFG_ACT.MA_TO_PCT.MULTIPLY"),
                                        actuator(diagram, 2, signals, "CNFG_ACT.ACT2_MA_TO_PCT.MULTIPLY")};
  auto mux = diagram.sheet("ACT_MUX").in(R10, 11);
  // Takes only the third output of the demultiplexer: a fault on an actuator with another function
  // does not count as one of HP2.
  auto hp2Failed = mux.B_DEMUX_N("HP2_FLT_ACT", {.outputs = kHp2Function, .routes = faults})[kHp2Function];
  mux.B_NAME("HP2_FLT_ACTOUT", mux.AND("OVRD3", {hp2Failed, "SPEED_SIM.ACTFLTS_DIS.NOT"}));
}

}  // namespace kest::application
