// Moves values between the application and the register images that the Modbus slaves serve.
#include "application/communication/command_map.h"
#include "application/communication/discrete_input_map.h"
#include "application/communication/input_register_map.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

// What masters have written, to BW_V_k and AW_V_k. While `blocked` those are 0, and so are the images.
void takeWrites(Block slave, const std::string& images, int coils, const Reals& unitsPerCount, const Bool& blocked) {
  slave.outs<bool>("BW_V", coils);
  slave.outs<float>("AW_V", static_cast<int>(unitsPerCount.size()));
  slave.ins("AW_M", unitsPerCount, "AW_M");
  slave.in("blocked", blocked, "INIT_MOD");
  slave.calls(fmt("field->modbus.{}.takeWrites", images), "field/field.h");
}

// What masters read. It is kept fresh whatever the state of the links.
void serve(Block slave, const std::string& images, const Bools& discreteInputs, const Reals& inputRegisters) {
  slave.ins("discreteInputs", discreteInputs, "BR_V");
  slave.ins("inputRegisters", inputRegisters);
  slave.calls(fmt("field->modbus.{}.serve", images), "field/field.h");
}

Bools plantDiscreteInputs() {
  Bools inputs;
  for (const Register& row : kDiscreteInputMap) {
    const bool isOwnSetting = row.source == fmt("MOD.MOD1.BR_V_{}", row.number);
    inputs.push_back(at(row.number, isOwnSetting ? Bool(tunable(false)) : Bool(row.source)));
  }
  return inputs;
}

Reals plantInputRegisters(const Sheet& mod, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto multipliers = mod.A_LIST("AR_MULTIPIERS", Reals(kInputRegisterCount, tunable(1.0f, 0.01, 100)));
  Reals registers;
  for (const Register& row : kInputRegisterMap) {
    registers.push_back(at(row.number, multipliers[row.number] * Real(row.source)));
  }
  return registers;
}

// The three ports share one set of images, so commands hold for as long as any one of them carries traffic.
void plantImages(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto mod = diagram.sheet("MOD").in(R160, 45);

  auto inhibited = mod.OR("OR_INI", {tunable(false), mod["MODMNOT_OK.NOT"]});
  auto allSilent = allOf({mod["MOD1.LNK_ERR_1"], mod["MOD1.LNK_ERR_2"], mod["MOD1.LNK_ERR_3"]});
  takeWrites(mod.block("MOD1"), "plant", kCoilCount, Reals(kHoldingRegisterCount, tunable(1.0f, 0.01, 100)),
             allSilent || inhibited);
  serve(mod.block("MOD1"), "plant", plantDiscreteInputs(), plantInputRegisters(mod));
}

// Turns coils into commands. What a master had left set when Modbus becomes a command path must not act at once.
void plantCommands(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto justEnabled = diagram.sheet("MOD_BW").in(R160, 81).DELAY("DLY_ON", "MOD_BW.NOT_USED.NOT", {.off = 1.0f});

  Bools coils;
  for (const Command& row : kCoilMap) coils.push_back(at(row.number, Bool(fmt("MOD.MOD1.BW_V_{}", row.number))));

  // The block runs on after the last port is disabled, until it has seen every command fall.
  auto commands = diagram.sheet("MOD_BW").in(R80, 1);
  auto anyWasActive = commands.ZMINUS1_B("ZLATCH", commands["BW_CMD.LATCH1"]);
  auto running = commands.OR("OR_ENABLE", {anyWasActive, "RMT_LOCAL.ANY_MOD_EN.OR"});
  commands.when(running).LATCH1("BW_CMD", coils, {.reset = True, .inhibit = justEnabled});
}

// An external turbine simulator learns the state of the unit, and how its signals are to be scaled.
void simulatorImages(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto sim = diagram.sheet("SIM").in(R40, 15);
  const auto low = [](int input) { return Real(fmt("CNFG_AI.AI_{02}.MIN.SAMP_TUNE", input)); };
  const auto high = [](int input) { return Real(fmt("CNFG_AI.AI_{02}.MAX.SAMP_TUNE", input)); };
  const auto inputFunction = [](int input) { return Real(fmt("MOD_IO_AI.ANIN_CNFIG.OUT_{}", input)); };
  const auto outputFunction = [](int output) { return Real(fmt("MOD_IO_AO.RO_CONFIG.OUT_{}", output)); };

  const Bools discreteInputs{
      "SIM.TRIP_ACT.B_NAME",              // address 0
      "SIM.SIM_START.B_NAME",             // 1
      "SIM.CLOSE_GEN.B_NAME",             // 2
      "SIM.CLOSE_UTIL.B_NAME",            // 3
      "SIM.GEN_UNIT.B_NAME",              // 4
      "CONF_VAL_1.USE_LD_SHR.B_NAME",     // 5
      "IFACE_OUT_LOAD.FREQ_ARMD.B_NAME",  // 6
  };
  const Reals inputRegisters{
      "CNFG_SETPT.RATED.A_NAME",                     // address 0
      "IFACE_IN_SPEED.OST_LIMIT.A_NAME",             // 1
      Real("SPEED_SIM.LOAD_MW.A_SW") * 100.0f,       // 2
      low(1) * 10.0f,                                // 3
      high(1) * 10.0f,                               // 4
      low(2) * 10.0f,                                // 5
      high(2) * 10.0f,                               // 6
      low(3) * 10.0f,                                // 7
      Real("SPEED_SIM.AI_KW_TO_MW.DIVIDE") * 10.0f,  // 8
      low(4) * 10.0f,                                // 9
      high(4) * 10.0f,                               // 10
      low(5) * 10.0f,                                // 11
      high(5) * 10.0f,                               // 12
      low(6) * 10.0f,                                // 13
      high(6) * 10.0f,                               // 14
      inputFunction(1),                              // 15
      inputFunction(2),                              // 16
      inputFunction(3),                              // 17
      inputFunction(4),                              // 18
      inputFunction(5),                              // 19
      inputFunction(6),                              // 20
      "IFACE_IN_ISOL.SP_MIN.A_NAME",                 // 21
      "IFACE_IN_ISOL.SP_MAX.A_NAME",                 // 22
      outputFunction(1),                             // 23
      outputFunction(2),                             // 24
      outputFunction(3),                             // 25
      outputFunction(4),                             // 26
      outputFunction(5),                             // 27
      outputFunction(6),                             // 28
      inputFunction(7),                              // 29
      inputFunction(8),                              // 30
      low(7),                                        // 31
      high(7),                                       // 32
      low(8),                                        // 33
      high(8),                                       // 34
  };

  takeWrites(sim.block("XFER_TO_SIM"), "simulator", 2, {1.0f}, Bool(sim["XFER_TO_SIM.LNK_ERR_1"]) || tunable(false));
  serve(sim.block("XFER_TO_SIM"), "simulator", discreteInputs, inputRegisters);
}

}  // namespace

void modbusImages(Diagram& diagram) {
  plantImages(diagram);
  plantCommands(diagram);
  simulatorImages(diagram);
}

}  // namespace kest::application
