// The chart that starts the turbine, holds it at its idles, takes it to rated speed and through the overspeed test, and
// stops it. Every other sheet learns the state of the sequence from these steps.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Conditions of the start are frozen once the unit has been at rated speed for 0.2 s.
enum Gate { kAlways, kInStart };

// A transition. It fires while any of `when` is true and none of `unless`.
struct Row {
  const char* condition;
  const char* target;
  Gate gate;
  Bools when;
  Bools unless = {};
};

// A step, with its transitions in order of priority. Before them all comes the trip, which leads to Z00.
void step(const Sheet& spdc, const std::string& name, const std::vector<Row>& rows, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string tripCopy = name.substr(0, name.find("STEP")) + "SD";
  std::vector<Transition> transitions{{spdc.B_NAME(tripCopy, "SHUTDOWNS.ANY_SD.B_NAME"), "Z00_STEP"}};
  for (const Row& row : rows) {
    const Sheet sheet = row.gate == kInStart ? spdc.when("SPDC.ST_ENABLE.NOT") : spdc;
    transitions.push_back({sheet.B_ACTION(row.condition, {.on = row.when, .unless = row.unless}), row.target});
  }
  spdc.SFC_STEP(name, transitions);
}

// A comparison's "above" or "equal".
Bool reached(const std::string& comparison) {
  return Bool("SPDC." + comparison + ".A_COMPARE") || Bool("SPDC." + comparison + ".A_EQUAL");
}

// The words in which the tables are written, and the tables.
class StartChart {
 public:
  void stopped(const Sheet& spdc, Where call = Where::caller()) const;
  void starting(const Sheet& spdc, Where call = Where::caller()) const;
  void halted(const Sheet& spdc, Where call = Where::caller()) const;
  void idles(const Sheet& spdc, Where call = Where::caller()) const;
  void rated(const Sheet& spdc, Where call = Where::caller()) const;
  void returning(const Sheet& spdc, Where call = Where::caller()) const;
  void resuming(const Sheet& spdc, Where call = Where::caller()) const;

 private:
  // Each use is a setting of its own: among `when` it forces the transition, among `unless` it blocks it.
  const Bool service = tunable(false);

  const Real reference = "IFACE_OUT_SPEED.SPD_REF.A_NAME";
  const Bool atRated = "SPDC.A08_STEP.SFC_STEP";
  const Bool stop = "IFACE_OUT_START.CSD_ENABLED.B_NAME";
  const Bool halt = "AUTO_SEQ.HALT.AND";
  const Bool autoOff = "IFACE_IN_START.AUTO_SEQ_NOT.NOT";
  const Bool stuckInBand = "CRIT_SPD.FRC_TOMIN.B_ACTION";
  const Bool moved = "SPDC.MV_REF.OR";
  const Bool movedLately = "SPDC.DLY_MOVE.DELAY";
  const Bool noIdle = "SPDC.NO_IDLE.AND";
  const Bool idleChosen = "IDLE_RATE.IDLE.AND";
  const Bool toIdle = "IDLE_RATE.IDLE_PLS.OR";
  const Bool toRated = "IDLE_RATE.RATED_PLS.OR";
  const Bool noRunback = "IDLE_RATE.NO_RBACK.B_NAME";
  const Bool usesIdle2 = "IFACE_IN_SPEED.USE_IDLE_2.B_NAME";
  const Bool usesIdle3 = "IFACE_IN_SPEED.USE_IDLE_2_3.B_NAME";
  const Bool held1 = "SPDC.A02_TMR.B_ACTION";
  const Bool held2 = "SPDC.A04_TMR.B_ACTION";
  const Bool held3 = "SPDC.A06_TMR.B_ACTION";
  const Bool warm1 = "START_TEMP.IDLE1_READY_USED.B_SW";
  const Bool warm2 = "START_TEMP.IDLE2_READY_USED.B_SW";
  const Bool warm3 = "START_TEMP.IDLE3_READY_USED.B_SW";
};

// clang-format off

void StartChart::stopped(const Sheet& spdc, Where call) const {
  const CalledFrom scope(call);
  // Z00: tripped. It is left half a second after the last trip has cleared.
  auto waiting = spdc.in(R80, 14);
  auto tripped = waiting.DELAY("DLY_Z00_C1", "SHUTDOWNS.ANY_SD.B_NAME", {.off = 0.5f});
  waiting.SFC_STEP("Z00_STEP", {{waiting.B_ACTION("Z00_C1", {.on = {!tripped}}), "A00_STEP"}}, kInitialStep);

  // Z01: a controlled stop. It ends with the valve limiter closed, or when it is withdrawn.
  auto stopping = spdc.in(R80, 9);
  auto withdrawn = stopping.DELAY("DLY_QUIT", "CNTRL_STOP.DISABLED.NOT", {.on = 0.2f});
  step(stopping, "Z01_STEP", {
      {"Z01_C2", "A00_STEP", kAlways, {"CNTRL_STOP.Z_HPRPLIM.ZMINUS1_B", service}, {service}},
      {"Z01_C3", "A02ASTEP", kAlways, {withdrawn},                                 {service}},
  });

  // A00: ready. A start with the rotor already turning does not go back to idle 1.
  auto ready = spdc.in(R80, 15);
  auto command = waiting.sheet("START").ONE_SHOT("PULSE", "START.RUN_CMD.LATCH_R", {.length = 1});
  auto turning = waiting.A_COMPARE("SPD_GT_IDL", "IFACE_IN_SPEED.SPEED.A_NAME", {.atLeast = "MPU_OVRD.MIN_LVL_1.ADD"});
  auto start = waiting.AND("STRT", {command, waiting.NOT("SPD_LE_IDL", turning)});
  auto restart = ready.AND("RSTRT", {command, turning});
  const Bool inhibited = "IFACE_OUT_START.STRT_INH.B_NAME";
  step(ready, "A00_STEP", {
      {"A00_C2", "A01_STEP", kAlways, {start},   {inhibited, service}},
      {"A00_C3", "A00ASTEP", kAlways, {restart}, {inhibited, service}},
  });
}

void StartChart::starting(const Sheet& spdc, Where call) const {
  const CalledFrom scope(call);
  // A00A: started with the rotor turning.
  step(spdc, "A00ASTEP", {
      {"A00AC2", "Z01_STEP", kInStart, {stop},                {atRated}},
      {"A00AC3", "A02ASTEP", kInStart, {"SPDC.DLY_ON.DELAY"}, {atRated, "SPDC.DLY_OUT.DELAY"}},
  });

  // A01: ramping to idle 1.
  const Bool atIdle1 = reached("SR__GE_L1");
  const Bool onLimiter = "SPDC.Z_HPRP.ZMINUS1_B";
  const Bool running = "AUTO_SEQ.CONTINUE.LATCH_R";
  step(spdc, "A01_STEP", {
      {"A01_C2", "A02_STEP", kInStart, {atIdle1},                      {onLimiter, noIdle, atRated}},
      {"A01_C3", "A02ASTEP", kInStart, {atIdle1},                      {onLimiter, noIdle, atRated, running, autoOff}},
      {"A01_C4", "Z01_STEP", kInStart, {stop},                         {atRated}},
      {"A01_C5", "A07_STEP", kInStart, {noIdle, "SPDC.AND_RATED.AND"}, {atRated, "SPDC.A00_STEP.SFC_STEP"}},
  });
}

// A02A: halted. The way on depends on where the reference stands.
void StartChart::halted(const Sheet& spdc, Where call) const {
  const CalledFrom scope(call);
  const Real idle1 = "IFACE_IN_SPEED.IDLE_1.A_NAME";
  spdc.A_COMPARE("CP_MINCTRL", idle1, {.atLeast = reference});
  spdc.A_COMPARE("COMP_L2", "IFACE_IN_SPEED.IDLE_2.A_NAME", {.atLeast = reference});
  spdc.A_COMPARE("COMP_L3", "IFACE_IN_SPEED.IDLE_3.A_NAME", {.atLeast = reference});
  spdc.A_COMPARE("COMP_MINGO", "IFACE_IN_SPEED.MIN_GOV.A_NAME", {.atLeast = reference});
  auto belowIdle1 = spdc.A_COMPARE("COMP_MN", idle1, {.atLeast = spdc.ADD("ADD_OFSET", {reference, 0.1f})});
  spdc.DELAY("DLY_MOVE", moved, {.off = 0.5f});

  step(spdc, "A02ASTEP", {
      {"A02AC2",  "A08_STEP", kInStart, {reached("SR__GE_MNG")}, {atRated}},
      {"A02AC3A", "A01_STEP", kInStart, {reached("CP_MINCTRL")}, {atRated, autoOff, halt}},
      {"A02AC3B", "A01_STEP", kInStart, {belowIdle1},            {atRated}},
      {"A02AC4",  "A12_STEP", kInStart, {reached("COMP_L2")},    {"SPDC.NO_L2.NOT", halt, autoOff, atRated}},
      {"A02AC5",  "A12_STEP", kInStart, {reached("COMP_L3")},    {"SPDC.NO_L3.NOT", halt, autoOff, atRated}},
      {"A02AC6",  "A12_STEP", kInStart, {reached("COMP_MINGO")}, {idleChosen, halt, atRated}},
      {"A02AC7",  "Z01_STEP", kInStart, {stop},                  {atRated}},
      {"A02AC9",  "A11_STEP", kInStart, {toIdle},                {noRunback, atRated, movedLately}},
      {"A02AC10", "A11_STEP", kAlways,  {stuckInBand}},
  });
}

void StartChart::idles(const Sheet& spdc, Where call) const {
  const CalledFrom scope(call);
  // A02: at idle 1.
  const Bool entered = "ENTR_SETPT.IN_OVRSPD.B_SW";
  step(spdc, "A02_STEP", {
      {"A02_C2", "A03_STEP", kInStart, {held1 && usesIdle2 && warm1}, {autoOff, atRated, halt}},
      {"A02_C3", "A05_STEP", kInStart, {held1 && usesIdle3 && warm1}, {autoOff, atRated, halt}},
      {"A02_C4", "A07_STEP", kInStart, {held1 && warm1},              {autoOff, atRated}},
      {"A02_C5", "A02ASTEP", kInStart, {halt},                        {autoOff, atRated}},
      {"A02_C6", "Z01_STEP", kInStart, {stop},                        {service, atRated}},
      {"A02_C7", "A07_STEP", kInStart, {"IDLE_RATE.RATED.LATCH_R"},   {atRated}},
      {"A02_C8", "A02ASTEP", kInStart, {entered, moved, service},     {atRated}},
      {"A02_C9", "A07_STEP", kInStart, {noIdle},                      {atRated}},
  });
  // A03: ramping to idle 2.
  step(spdc, "A03_STEP", {
      {"A03_C2", "A04_STEP", kInStart, {reached("SR__GE_L2")},        {atRated}},
      {"A03_C3", "A02ASTEP", kInStart, {halt},                        {atRated}},
      {"A03_C4", "Z01_STEP", kInStart, {service, stop},               {atRated}},
      {"A03_C6", "A11_STEP", kAlways,  {stuckInBand}},
  });
  // A04: at idle 2.
  step(spdc, "A04_STEP", {
      {"A04_C2", "A05_STEP", kInStart, {held2 && usesIdle3 && warm2}, {atRated}},
      {"A04_C3", "A07_STEP", kInStart, {held2 && warm2},              {atRated}},
      {"A04_C4", "A02ASTEP", kInStart, {halt},                        {atRated}},
      {"A04_C5", "Z01_STEP", kInStart, {stop},                        {atRated}},
      {"A04_C7", "A11_STEP", kAlways,  {stuckInBand}},
  });
  // A05: ramping to idle 3.
  step(spdc, "A05_STEP", {
      {"A05_C2", "A06_STEP", kInStart, {reached("SR__GE_L3")},        {atRated}},
      {"A05_C3", "A02ASTEP", kInStart, {halt},                        {atRated}},
      {"A05_C4", "Z01_STEP", kInStart, {service, stop},               {atRated}},
      {"A05_C6", "A11_STEP", kAlways,  {stuckInBand}},
  });
  // A06: at idle 3.
  step(spdc, "A06_STEP", {
      {"A06_C2", "A07_STEP", kInStart, {held3 && warm3},              {atRated}},
      {"A06_C3", "A02ASTEP", kInStart, {halt},                        {atRated}},
      {"A06_C4", "Z01_STEP", kInStart, {service, stop},               {atRated}},
      {"A06_C6", "A11_STEP", kAlways,  {stuckInBand}},
  });

  // A07: ramping to rated. An interruption at or above minimum governor completes the start; below, it halts it.
  auto idleWanted = spdc.DELAY("DLY_ILDE", idleChosen, {.on = 0.2f});
  const Bool onLimiter = "SPDC.AND_NO_IDL.AND";
  const Bool aboveMinimum = "SPDC.SR__GE_MNG.A_COMPARE";
  const Bool belowMinimum = "SPDC.SR__LT_MNG.NOT";
  step(spdc, "A07_STEP", {
      {"A07_C2", "Z01_STEP", kInStart, {service, stop},                    {atRated}},
      {"A07_C3", "A08_STEP", kAlways,  {reached("SR__GE_RAT")},            {atRated, onLimiter}},
      {"A07_C4", "A08_STEP", kAlways,  {moved, halt, "SPDC.AND_NORB.AND"}, {belowMinimum, atRated, onLimiter}},
      {"A07_C5", "A11_STEP", kAlways,  {idleWanted},                       {noRunback, atRated}},
      {"A07_C7", "A02ASTEP", kInStart, {halt},                             {atRated, aboveMinimum}},
      {"A07_C8", "A02ASTEP", kAlways,  {moved, idleChosen && noRunback},   {atRated, aboveMinimum}},
      {"A07_C9", "A11_STEP", kAlways,  {stuckInBand}},
  });
}

void StartChart::rated(const Sheet& spdc, Where call) const {
  const CalledFrom scope(call);
  const Bool test = "OSPD.OSPD_PLS.B_ACTION";
  const Bool testBarred = "OSPD.OR_DISABLE.OR";
  const Bool testActive = "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME";
  const Bool belowMaximum = "SPDC.SR_MXGGRRE.A_COMPARE";
  const Bool speedControl = "SPDC.B00_STEP.SFC_STEP";
  const Bool remote = "SPDC.REM_ACT.NOT";
  const Bool onLine = "IFACE_IN_SPEED.GEN_BRKR.B_NAME";

  // A08: the start is complete.
  step(spdc, "A08_STEP", {
      {"A08_C2", "A09_STEP", kAlways, {test && speedControl}, {belowMaximum, testBarred}},
      {"A08_C3", "Z01_STEP", kAlways, {service, stop},        {service}},
      {"A08_C5", "A11_STEP", kAlways, {toIdle},               {"IDLE_RATE.NO_PRIOR.NOT", movedLately}},
      {"A08_C6", "A11_STEP", kAlways, {toIdle},               {noRunback, remote, onLine, movedLately}},
      {"A08_C7", "A07_STEP", kAlways, {toRated},              {remote, onLine, "SPDC.SR__GE_RAT.A_COMPARE"}},
      {"A08_C8", "A11_STEP", kAlways, {stuckInBand}},
  });
  // A09: the overspeed test, in which the reference may pass maximum governor.
  step(spdc, "A09_STEP", {
      {"A09_C2", "Z00_STEP", kAlways, {False}},
      {"A09_C3", "A10_STEP", kAlways, {"OSPD.DISABLED.NOT", testBarred}, {service}},
      {"A09_C4", "Z01_STEP", kAlways, {service, stop},                   {service}},
  });
  // A10: after the test, coming back to maximum governor.
  spdc.A_COMPARE("SR__GE_MXG", "IFACE_IN_SPEED.MAX_GOV.A_NAME", {.atLeast = reference});
  auto backInRange = spdc.OR("HHOR_EQUAL", {"SPDC.SR__GE_MXG.A_COMPARE", "SPDC.SR__GE_MXG.A_EQUAL"});
  auto testedLately = spdc.DELAY("DLY_OFF", testActive, {.off = 1});
  step(spdc, "A10_STEP", {
      {"A10_C2", "A08_STEP", kAlways, {backInRange},   {service}},
      {"A10_C3", "Z01_STEP", kAlways, {service, stop}, {service}},
      {"A10_C5", "A09_STEP", kAlways, {test},          {belowMaximum, testedLately, testBarred}},
  });

  spdc.AND("AND_OSPD", {testActive, spdc.B_NAME("RAISE", "SPD_R_L.SPD_RSE.AND")});
  spdc.NOT("NOPERM", speedControl);
}

// A11: returning to idle 1.
void StartChart::returning(const Sheet& spdc, Where call) const {
  const CalledFrom scope(call);
  step(spdc, "A11_STEP", {
      {"A11_C2", "Z01_STEP", kInStart, {service, stop},            {atRated}},
      {"A11_C3", "A02ASTEP", kInStart, {moved},                    {atRated}},
      {"A11_C4", "A07_STEP", kInStart, {toRated},                  {atRated}},
      {"A11_C6", "A02_STEP", kInStart, {"SPDC.SR__GE_L1.A_EQUAL"}, {atRated}},
      {"A11_C7", "A02ASTEP", kInStart, {noIdle},                   {"CRIT_SPD.CRIT_BAND.OR"}},
  });
}

// A12: resuming from a halt. The hold at the idle below the reference is served out first.
void StartChart::resuming(const Sheet& spdc, Where call) const {
  const CalledFrom scope(call);
  const auto upTo = [&](const char* name, const std::string& level, Where at = Where::caller()) {
    const CalledFrom upToScope(at);
    return spdc.OR(name, {spdc[level + ".A_COMPARE"], spdc[level + ".A_EQUAL"]});
  };
  auto heldLast = spdc.B_SW("AS_3_IDLES", usesIdle3,
                            {.on = held3, .off = spdc.B_SW("AS_2_IDLES", usesIdle2, {.on = held2, .off = held1})});
  auto after1 = spdc.AND("LT_L2_GT_L1_TMR", {upTo("LT_L2_OR", "LT_L2"), "SPDC.GT_L1.A_COMPARE", held1});
  auto after2 = spdc.AND("LT_L3_GT_L2_TMR", {upTo("LT_L3_OR", "LT_L3"), "SPDC.GT_L2.A_COMPARE", held2});
  auto afterLast = spdc.AND("LT_MG_GT_L3_TMR", {upTo("LT_MG_OR", "LT_MIN_GOV"), heldLast});
  auto onToIdle2 = spdc.AND("A12_LVL_2", {after1, usesIdle2, warm1});
  auto onToIdle3 = spdc.AND("A12_LVL_3", {after2, usesIdle3, warm2});
  auto onToRated = spdc.AND("A12_RATED", {afterLast, warm3});

  step(spdc, "A12_STEP", {
      {"A12_C2",  "Z01_STEP", kInStart, {service, stop}, {atRated}},
      {"A12_C3",  "A02ASTEP", kInStart, {halt},          {atRated}},
      {"A12AC10", "A11_STEP", kAlways,  {stuckInBand}},
      {"A12_C5",  "A03_STEP", kInStart, {onToIdle2},     {"SPDC.NO_L2_W.NOT", halt, autoOff, atRated}},
      {"A12_C6",  "A05_STEP", kInStart, {onToIdle3},     {"SPDC.NO_L3_W.NOT", halt, autoOff, atRated}},
      {"A12_C7",  "A07_STEP", kInStart, {onToRated},     {idleChosen, halt, atRated}},
  });
}

// clang-format on

}  // namespace

void startChart(Diagram& diagram) {
  const Sheet spdc = diagram.sheet("SPDC");
  const StartChart chart;
  chart.stopped(spdc);
  chart.starting(spdc.in(R80, 22));
  chart.halted(spdc.in(R80, 22));
  chart.idles(spdc.in(R80, 23));
  chart.rated(spdc.in(R80, 24));
  chart.returning(spdc.in(R80, 24));
  chart.resuming(spdc.in(R80, 24));
}

}  // namespace kest::application
