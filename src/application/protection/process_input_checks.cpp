// Checks that each controller and remote setpoint has the analog input that it needs, and none that it would ignore.
#include "application/patterns/configuration_checks.h"

namespace kest::application {
namespace {

// Where a controller takes its process value from.
enum Source { kOwnInput = 1, kGeneratorLoad, kInletPressure, kExhaustPressure };

struct Controller {
  std::string name;         // in the names of its blocks
  std::string signal;       // in the names of its analog inputs, and of the generator-load check
  const char* checks;       // the sheet of its checks
  const char* remoteSheet;  // and of that of its remote setpoint
  const char* used;
  const char* remoteUsed;
  const char* onOwnInput;  // a block
  int ownInputTask;
};

const Controller kControllers[] = {
    {"AUX", "AUX1", "CONF_CHECK_AUX", "CNFG_CHECK_RMT", "CNFG_AUX.USE_AUX.B_NAME", "IFACE_IN_AUX.AUX_RMT.B_NAME",
     "AUX_IN_USD", 36},
    {"AUX2", "AUX2", "CONF_CHECK_AUX", "CNFG_CHECK_RMT", "CNFG_AUX2.USE_AUX.B_NAME", "IFACE_IN_AUX2.AUX_RMT.B_NAME",
     "AUX2_IN_USD", 37},
    {"CASC", "CASC", "CONF_CHECK_CASC", "CONF_CHECK", "CNFG_CASC.USE_CASC.B_NAME", "IFACE_IN_CASC.CAS_RMT.B_NAME",
     "CASC_IN_USED", 37},
};

// Some analog input has this function.
Bool hasInput(const std::string& signal) { return fmt("AI_MUX.{}_USED.B_NAME", signal); }

Bool selects(const Sheet& check, const std::string& name, const Controller& controller, Source source,
             Where call = Where::caller()) {
  const CalledFrom scope(call);
  return check.I_COMPARE(name + "_SEL", fmt("CNFG_{}.INPUT.I_NAME", controller.name), int{source}).EQ;
}

// The controller is used, and runs on that source.
Bool runsOn(const Sheet& check, const std::string& name, const Controller& controller, Source source,
            Where call = Where::caller()) {
  const CalledFrom scope(call);
  return check.AND(name, {selects(check, name, controller, source), controller.used});
}

void ownInput(const Sheet& sheet, const Controller& controller, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string& name = controller.name;
  auto early = sheet.in(R160, controller.ownInputTask);
  auto needed =
      early.AND(controller.onOwnInput, {selects(early, name + "_IN", controller, kOwnInput), controller.used});
  sheet.AND(name + "_NO_AI", {needed, early.NOT(fmt("NO_{}_AI", name), hasInput(controller.signal))});
}

void remoteInput(const Sheet& check, const Controller& controller, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto missing = check.NOT(fmt("NO_RMT_{}_AI", controller.name), hasInput("RMT_" + controller.signal));
  check.AND(fmt("RMT_{}_NO_AI", controller.name), {controller.remoteUsed, missing});
}

// Generator load as the source leaves no use for the controller's own input, and needs a generator.
void generatorLoad(const Sheet& check, const Controller& controller, const Bool& noGenerator,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto onLoad = runsOn(check, controller.name + "_KW", controller, kGeneratorLoad);
  check.AND(fmt("KW_{}_ERR", controller.name), {hasInput(controller.signal), onLoad});

  auto last = check.in(R160, 44);
  last.AND(fmt("LOAD_{}_ERR", controller.signal),
           {runsOn(last, controller.signal + "_LOAD", controller, kGeneratorLoad), noGenerator});
}

// A pressure that anything uses needs its input, and leaves no use for the own input of a controller that runs on it.
void pressure(const Sheet& check, const std::string& name, Source source, const Bool& measured, Bools users,
              Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const Controller& controller : kControllers) {
    auto own = check.sheet(controller.checks);
    users.push_back(runsOn(own, fmt("{}_{}", controller.name, name), controller, source));
    own.in(R160, 37).AND(fmt("{}_{}_ERR", name, controller.name), {hasInput(controller.signal), users.back()});
  }
  check.AND(name + "_NO_AI", {check.NOT(fmt("NO_{}_AI", name), measured), check.OR("USE_" + name, users)});
}

// The maximum load may equal the top of the load input's range, but not exceed it.
void loadScale(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kListLength = 14;
  auto operate = check.sheet("CNFG_OPERATE");
  auto list = operate.A_LIST("CONFIG_A", {tunable(5000.0f, 0.01, 100000), at(kListLength, 0.0f)}, whileConfiguring());
  auto maximum = check.sheet("IFACE_IN_SPEED").A_NAME("MAX_LOAD", operate.A_NAME("KW_MAX_LOAD", list[1]));

  auto beyond = check.NOT("KW_SCL_ERR", atLeast(check, "KW_SCL_CHK", "AI_MUX.KW_UNIT_LOAD_MAX.A_NAME", maximum));
  check.AND("KW_TOO_HI", {operate["USE_KW_DROOP.B_NAME"], beyond, "CONF_VAL_1.GEN_SET.B_NAME", hasInput("KW_LOAD")});
}

void speedAndLoadInputs(const Sheet& check, const Bool& noGenerator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool remoteSpeed = "CNFG_SETPT.USE_RMT_SPD_SP.B_NAME";
  const Bool remoteLoad = "CNFG_SETPT.USE_RMT_KW_SP.B_NAME";

  auto noSpeedInput = check.NOT("RMT_AI_NOT", hasInput("RMT_SPD"));
  check.B_NAME("REMSPD_CFG", check.B_SW("RMT_SP_CNFG_ERR", remoteSpeed, {.on = noSpeedInput}));
  auto noFeedForwardInput = check.NOT("FFW_AI_NOT", hasInput("SPD_FF"));
  check.B_NAME("FW_CFG", check.B_SW("FFW_CNFG_ERR", "CONF_VAL_1.USE_FW.AND", {.on = noFeedForwardInput}));

  auto later = check.in(R160, 42);
  later.B_SW("RMT_KW_CNFG_ERR", remoteLoad, {.on = later.NOT("RMT_KW_AI_NOT", hasInput("RMT_KW"))});
  later.AND("RMT_SPD_AND_KW", {hasInput("RMT_KW"), remoteSpeed});
  check.sheet("CONF_CHECK").in(R160, 44).AND("RMT_KW_N_GEN", {remoteLoad, noGenerator});
}

}  // namespace

void processInputChecks(Diagram& diagram) {
  auto check = diagram.sheet("CONF_CHECK").in(R160, 36);
  loadScale(check);
  auto compensated = check.sheet("CNFG_OPERATE").B_NAME("USE_PRESS_COMP", "CNFG_OPERATE.CONFIG_B.LIST_17");
  pressure(check, "INL_PRES", kInletPressure, hasInput("INLET_PRESS"), {compensated});
  pressure(check, "EXH_PRES", kExhaustPressure, hasInput("EXH_PRESS"), {});

  auto next = check.in(R160, 37);
  auto noGenerator = diagram.sheet("CNFG_CHECK").in(R160, 44).NOT("NOT_GEN_SET", "CNFG_CHECK.USE_GEN.B_NAME");
  for (const Controller& controller : kControllers) {
    ownInput(next.sheet(controller.checks), controller);
    generatorLoad(next.sheet(controller.checks), controller, noGenerator);
    remoteInput(next.sheet(controller.remoteSheet), controller);
  }

  auto cascade = next.sheet("CONF_CHECK_CASC");
  cascade.AND("CASC_EXH_PRES_NO_AI", {cascade["CASC_EXH_PRES.AND"], cascade.NOT("NO_EXH_AI", hasInput("EXH_PRESS"))});
  speedAndLoadInputs(next.sheet("CNFG_CHECK_RMT"), noGenerator);
}

}  // namespace kest::application
