// The prompts and states that the display shows during a start. Quotes and blanks within a text are part of it.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Chooses the texts that the display shows during a start. Each B_TO_STR pairs conditions with
// texts and ends with the text for when none of them holds. The conditions are mostly steps of the
// chart on SPDC, and idleRated also needs the pulses SH_OFFCMD and SH_ONCMD that startIndications
// puts on the same sheet. startMessages opens MESSAGE_START and calls the helpers, which pass
// nothing to each other.
constexpr int kCold = 1, kWarm = 2, kHot = 3;

// A step of the start chart.
Bool step(const char* name) { return fmt("SPDC.{}.SFC_STEP", name); }

// The quotation marks become part of the text: "Halted" grows from six characters to eight.
std::string inQuotes(const std::string& words) { return '"' + words + '"'; }

void automaticSequence(const Sheet& messages, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The latch keeps the completed text after the chart has left A08_STEP, until a shutdown resets
  // it.
  auto completed = messages.LATCH("AS_SEQ_CMP", {.set = step("A08_STEP"), .reset = "IFACE_IN_START.ANY_SD.B_NAME"});
  messages.B_TO_STR(
      "AUTO_MSG",
      {{completed, "Auto Start Seq Cmpltd"}, {"AUTO_SEQ.CONTINUE.LATCH_R", inQuotes("Press No to Halt     ")}},
      inQuotes("Press Yes to Continue"));
  messages.B_TO_STR("AUTO_STRT",
                    {{"IFACE_OUT_START.IN_CRIT.B_NAME", inQuotes("In Crit Band")},
                     {at(3, step("A08_STEP")), "Startup Completed"},
                     {step("A02ASTEP"), inQuotes("Halted")},
                     {step("A12_STEP"), inQuotes("Waiting for Idle Permissives")},
                     {step("A01_STEP"), inQuotes("Mvg Low Idle")},
                     {step("A02_STEP"), inQuotes("At Low Idle")},
                     {step("A03_STEP"), inQuotes("Mvg To Idle2")},
                     {step("A04_STEP"), inQuotes("At Idle2")},
                     {step("A05_STEP"), inQuotes("Mvg to Idle3")},
                     {step("A06_STEP"), inQuotes("At Idle3")},
                     {step("A07_STEP"), inQuotes("Mvg to Rated")}},
                    "Not Active");
}

void idleRated(const Sheet& messages, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto spdc = messages.sheet("SPDC");
  const Bool ratedChosen = "IDLE_RATE.RATED.LATCH_R";
  const Bool running = step("A08_STEP");

  // Going to idle is offered only when rated was chosen and the idle function is in use.
  auto mayIdle = messages.AND("GOTO_IDLE", {ratedChosen, "IDLE_RTD.USE_IDLE.B_NAME"});
  messages.B_TO_STR("F_IDLE_RTD",
                    {{mayIdle, inQuotes("No to Go to Idle  ")}, {"IDLE_RATE.RATE_LACT.NOT", "Yes to Go to Rated"}},
                    inQuotes("Yes=Rated No=Idle "));

  // A command is refused while the reference is driven from elsewhere, or the generator is on line.
  auto refusing = messages.OR("OR_NOPERM", {spdc.NOT("REM_ACT", step("B00_STEP")), "BI_MUX.GEN_BRKR_CONT.B_NAME"});
  // A refusal shows only in the running state and only while the three-second pulse of its command
  // lasts. START_COMP is true at the same time, and the refusals stand ahead of it in the list
  // below.
  auto idleRefused = messages.AND("IDLE_IH", {refusing, messages["SH_OFFCMD.ONE_SHOT"], running});
  auto ratedRefused = messages.AND("RATED_IH", {refusing, running, messages["SH_ONCMD.ONE_SHOT"]});

  // Rated can be chosen while the chart is still in one of these four early steps. The text for it
  // stands ahead of those for A01 and A02, whose conditions can hold at the same moment.
  auto upToIdle = messages.OR("OR_STRT", {step("A01_STEP"), step("A02_STEP"), step("A00_STEP"), step("A00ASTEP")});
  auto rated = spdc.A_COMPARE("SR__GE_RAT", spdc["MIN_SP_PV.A_MIN"], {.atLeast = spdc["RATED_SELD.A_SW"]});
  messages.B_TO_STR("IDL_RTD",
                    {{"IFACE_OUT_START.IN_CRIT.B_NAME", "In Crit Band"},
                     {messages.AND("IAND_RTE", {upToIdle, ratedChosen}), "Rated selected"},
                     {step("A07_STEP"), "Mvg to Rated"},
                     {step("A02_STEP"), "At Idle Spd"},
                     {step("A01_STEP"), "Mvg to Idle"},
                     {at(7, idleRefused), "Idle inhibited"},
                     {ratedRefused, "Rated inhibited"},
                     {step("A11_STEP"), "Mvg to Idle"},
                     {rated["A_EQUAL"], "At Rated Spd"},
                     {messages.B_NAME("START_COMP", running), "Startup Completed"}},
                    "Not Active");
}

void startInhibit(const Sheet& messages, Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<Message> causes;
  for (const char* cause : {"Turbine Tripped", "No Start Configured", "BI Permissibe Not Met",
                            "Redundant Communication Error", "Configuration Error", "In Critical Band"}) {
    // The size is read before the entry is added, so the first cause gets SEL_1 and the sixth
    // SEL_6. The texts must keep the order of the inputs of START.STRT_IH: one inserted in the
    // middle shifts all that follow.
    causes.push_back({fmt("START.STRT_IH.SEL_{}", causes.size() + 1), cause});
  }
  messages.B_TO_STR("START_INH_MSG", causes, "Ok to Start");
}

// By the measured temperatures where they are used, else by the time since the last stop.
void turbineTemperature(const Sheet& messages, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto cooled = messages.A_COMPARE("COLD_MESS", "TURB_TIME.COLD_TIMER.A_MAX", {.atLeast = 1});
  auto unlessHot = messages.I_SW("SEL_COLD", cooled["A_EQUAL"], {.on = kCold, .off = kWarm});
  // Hot is chosen last and so wins: if both tests hold, the result is 3, not 1. If neither holds,
  // it is 2, warm.
  auto byTime = messages.I_SW("SEL_HOT", messages["HOT_MESS.A_EQUAL"], {.on = kHot, .off = unlessHot});
  auto state =
      messages.I_SW("TEMP_SEL", "IFACE_IN_START.USE_TURB_TEMP.B_NAME", {.on = "TURB_TEMP.SEL_HOT.I_SW", .off = byTime});
  // The codes 1, 2 and 3 pick COLD, WARM and HOT, so this list must keep the order of the
  // constants. TURB_TEMP.SEL_HOT has to use the same coding, since TEMP_SEL may pass it on in
  // place of the timed state.
  messages.I_TO_STR("TURB_TEMP", state, {"COLD", "WARM", "HOT"}, "Error");
}

}  // namespace

void startMessages(Diagram& diagram) {
  auto messages = diagram.sheet("MESSAGE_START").in(R160, 80);
  automaticSequence(messages);
  idleRated(messages);
  startInhibit(messages);
  turbineTemperature(messages);
  messages.B_TO_STR("CNTRL_STOP", {{"CNTRL_STOP.ENABLED.LATCH_R", "In Control"}}, "Stopped");
}

}  // namespace kest::application
