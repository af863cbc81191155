// The blocks that read the analog inputs, the speed probes and the front panel.
#include "drivers/keys.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Declares the blocks for the analog inputs, the speed probes and the keypad: their outputs, the
// state they keep, their inputs, and the field function each of them calls. boardInputs() makes
// the three kinds in turn. Settings arrive as tunables or as paths to blocks on the configuration
// sheets. The values of both probes are then published side by side under common handles, which
// works only after the names in the paths agree with those declared on the blocks.
constexpr int kAnalogInputs = 8;
// Sets how many values forProbeTasks() gathers. The probes themselves are made one by one in
// speedProbes(), so a further probe needs a call there as well.
constexpr int kProbes = 2;

// Shared by the analog inputs and the probes, so both offer their latches under the same names.
void latchOutputs(Block& block) {
  block.out<bool>("LO_LATCH");
  block.out<bool>("HI_LATCH");
  block.out<bool>("LATCH_OR");
}

// The number counts from 1 in names and from 0 for the hardware: input 1 is AI_01_KEST and reads
// index 0.
void analogInput(Diagram& diagram, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = diagram.sheet("CNFG_AI").in(R20, 1);
  const std::string name = fmt("AI_{02}", n);

  Block input = config.block(name + "_KEST");
  input.out<float>("AI_4_20");
  latchOutputs(input);
  input.out<bool>("FAULT");
  input.state<float>("lowMs");
  input.state<float>("highMs");
  input.in("input", Int(n - 1));
  input.in("VAL_4", Real(tunable(4.0f, 0, 25)));
  input.in("VAL_20", Real(tunable(20.0f, 0, 25)));
  input.in("LATCH_DLY", Real(tunable(0.0f, 0, 5000)));
  // The ranges of the two limits cannot meet: the low one ends at 5 mA and the high one begins at
  // 20, so no tuning puts them the wrong way round.
  input.in("LO_SP_MA", Real(tunable(2.0f, 0, 5)));
  input.in("HI_SP_MA", Real(tunable(22.0f, 20, 25)));
  input.in("gain", Real(config[name + "_GAIN.A_NAME"]));
  input.in("offset", Real(config[name + "_OFFSET.A_NAME"]));
  input.in("loopPower", Int(config[name + ".TYPE_SEL.I_NAME"]));
  input.in("unused", Bool(config[name + ".CH_DISAB.B_NAME"]));
  input.in("reset", Bool(fmt("ANIN_LOGIC.RST_AI{02}.OR", n)));
  input.calls("field->channels.analogInput", "field/field.h");
}

void speedProbe(Diagram& diagram, int n, const Bool& overridden, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Completes a path for this probe: TEETH.I_NAME becomes CNFG_SPEED.SPD1_TEETH.I_NAME for probe
  // 1.
  const auto setting = [n](const char* name) { return fmt("CNFG_SPEED.SPD{}_{}", n, name); };

  Block probe = diagram.sheet("KESTK9T_IO").in(R10, 1).block(fmt("TSS_{02}", n));
  for (const char* speed : {"TSS_KEST", "MONITOR", "DERIV"}) probe.out<float>(speed);
  probe.out<bool>("MIN_SPEED");
  latchOutputs(probe);
  probe.out<bool>("TOOTH_DET");
  probe.out<float>("PHASE_DIFF");
  probe.out<bool>("MPU_OPENW_FAULT");
  probe.out<int32_t>("MPU_OPENW_STATUS");
  for (const char* word : {"lowMs", "highMs", "hertzPerRpm", "topSpeed"}) probe.state<float>(word);
  probe.state<bool>("wasResettingOpenWire");
  probe.in("channel", Int(n - 1));
  probe.in("started", AllRgExecutedwMMM);
  probe.in("teeth", Int(setting("TEETH.I_NAME")));
  probe.in("gear", Real(setting("GEAR.A_NAME")));
  probe.in("maxSpeed", Real(setting("MAXSPD.A_NAME")));
  probe.in("lowSpeed", Real(setting("LOW_SP.A_NAME")));
  probe.in("probeType", Int(setting("TYPE.I_SW")));
  probe.in("ACCEL_LIM", Real(tunable(1000.0f, 1, 10000)));
  probe.in("LATCH_DLY", Real(tunable(0.0f, 0, 100)));
  probe.in("MPU_10K", Bool(tunable(false)));
  probe.in("overridden", overridden);
  probe.in("reset", Bool(fmt("CNFG_SPEED.RST{}_OR.OR", n)));
  probe.in("resetOpenWire", Bool(fmt("CNFG_SPEED.OW{}_FLT_RST.OR", n)));
  probe.calls("field->speeds.pass", "field/field.h");

  // Declared apart from the outputs above. speedProbes() publishes these four by the same names,
  // so a change of name or type must be made there too.
  for (const char* volts : {"MPU_VRMS", "PRX_VMAX", "PRX_VMIN"}) probe.external<float>(volts);
  probe.external<bool>("PRX_THRSH_FLT");
}

// Gives the probes' tasks one value of each probe.
template <class T>
void forProbeTasks(Diagram& diagram, const std::string& handle, const std::string& pattern,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<AnyInput> values;
  // The order is that of the probes, with probe 1 first. T must match the type declared for the
  // value, as the path is mere text.
  for (int n = 1; n <= kProbes; ++n) values.push_back(Input<T>(fmt(pattern, n)));
  diagram.publishAll(handle, values);
}

void speedProbes(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The override paths of the two probes follow no common pattern, so they are written out instead
  // of being built from the number.
  speedProbe(diagram, 1, "MPU_OVRD.OVRD1_OR.OR");
  speedProbe(diagram, 2, "MPU_OVRD.OVRD_MPU2.OR");

  // Still a pattern here: forProbeTasks() fills in the probe number after the field has been
  // added, giving for instance KESTK9T_IO.TSS_01.MONITOR.
  const std::string block = "KESTK9T_IO.TSS_{02}.";
  for (const char* field : {"MONITOR", "MPU_VRMS", "PRX_VMAX", "PRX_VMIN"})
    forProbeTasks<float>(diagram, field, block + field);
  forProbeTasks<bool>(diagram, "PRX_THRSH_FLT", block + "PRX_THRSH_FLT");
  forProbeTasks<int32_t>(diagram, "MPU_OPENW_STATUS", block + "MPU_OPENW_STATUS");
  forProbeTasks<int32_t>(diagram, "probeTypes", "CNFG_SPEED.SPD{}_TYPE.I_SW");
  forProbeTasks<float>(diagram, "probeThresholds", "CNFG_SPEED.SPD{}_PROX_V.A_NAME");
  forProbeTasks<bool>(diagram, "probeTestPermits", "CNFG_SPEED.WAIT4RST{}.DELAY");
}

void keypad(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block panel = diagram.sheet("KESTK9T_IO").in(R80, 1).block("KEYPAD_K9T");
  std::vector<Expr> keys;
  // One flag for each key, in the order of the driver's table, which thereby also fixes the order
  // of the pointers passed on.
  for (const drivers::Key& key : drivers::kKeys) keys.push_back(Block::own(panel.reserve<bool>(std::string(key.name))));
  // The separators carry the address signs: two keys a and b become {&a, &b}.
  panel.argument("kestKeypad1", joined("{&", keys, ", &", "}"));
  panel.out<bool>("ESTOP");
  panel.out<float>("BRIGHTNESS_OUT");
  panel.out<bool>("DISP_BKLT_FLT");
  // Sized by the same table, so a key added there gets its flag and its time together.
  panel.states<float>("heldMs", drivers::kKeys.size());
  panel.state<int32_t>("brightnessSent");
  panel.in("DELAY_TIME", Real(tunable(100.0f, 10, 1000)));
  panel.in("brightness", Int("KESTK9T_IO.BRITENESS.OUT_1"));
  panel.calls("field->keypad.pass", "field/field.h");
}

}  // namespace

void boardInputs(Diagram& diagram) {
  for (int n = 1; n <= kAnalogInputs; ++n) analogInput(diagram, n);
  speedProbes(diagram);
  keypad(diagram);
}

}  // namespace kest::application
