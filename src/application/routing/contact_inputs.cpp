// The twenty contacts: their states and edge times, and the way from a contact to the function that it is given.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kContacts = 20;
constexpr int kFunctions = 63;
constexpr int kStartPermissive = 9;
constexpr int kExternalTrips = 10;

// External trip 1 is contact 1; the others are functions.
constexpr int functionOfTrip(int trip) { return 31 + trip; }
constexpr int taskOfContact(int k) { return k == 1 || k > 17 ? 4 : k > 5 ? 3 : 2; }

struct Contact {
  Bool closed;
  Bool open;
  Time openedAt;
  Time closedAt;
};

Contact hardwareContact(Diagram& diagram, int k, const Bool& stamping, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block block = diagram.sheet("CNFG_BI").in(R10, taskOfContact(k)).block(fmt("BI_{02}_KEST", k));
  auto closed = block.out<bool>("BI_KEST");
  auto open = block.out<bool>("BI_NOT");
  block.out<bool>("LO_TSEVENT");
  block.out<bool>("HI_TSEVENT");
  auto openedAt = block.out<HVTime>("LO_TIME");
  auto closedAt = block.out<HVTime>("HI_TIME");
  block.in("contact", Int(k - 1));
  block.in("stamping", stamping);
  block.in("reset", Bool("RESET.TS_RESET.B_NAME"));
  block.calls("field->channels.contact", "field/field.h");
  return {closed, open, openedAt, closedAt};
}

// A trip contact trips as it opens, unless it is inverted.
Time timeOfTrip(const Sheet& mux, int k, const Contact& contact, const Bool& inverted, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return mux.T_SW(fmt("BI_{02}_TIME", k), inverted, {.on = contact.closedAt, .off = contact.openedAt});
}

// Contact 1 is the emergency stop, and is not routed.
Time emergencyStop(Diagram& diagram, const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = mux.sheet("CNFG_BI");
  auto contact = hardwareContact(diagram, 1, True);
  config.B_NAME("ESD_BI01", config.XOR("BI01_ACTIV", config["INVRT_OR_SIM.OR"], contact.open));
  return timeOfTrip(mux, 1, contact, config["INVERTED.LATCH"]);
}

struct NamedFunction {
  int function;
  const char* name;
  int task = 14;
};

constexpr NamedFunction kNamedFunctions[] = {
    {2, "RESET_CONT"},           {3, "SPD_RAISE_CONT"},
    {4, "SPD_LWR_CONT"},         {5, "GEN_BRKR_CONT", 6},
    {6, "UTL_BRKR_CONT", 6},     {7, "OVSPD_CONT"},
    {8, "EXT_RUN_CONT"},         {kStartPermissive, "START_PERM_CONT"},
    {10, "IDLE_RATED_CONT"},     {11, "HALT_CNTIN_CONT"},
    {12, "OVRD_MPU_CONT"},       {13, "ONLINE_DYN_CONT", 7},
    {14, "LOCAL_RMT_CONT"},      {15, "RMT_SPD_ENBL_CONT"},
    {16, "SYNC_ENBL_CONT"},      {17, "FREQ_ARM_CONT"},
    {18, "CASC_RAISE_CONT", 13}, {19, "CASC_LWR_CONT", 13},
    {20, "CASC_ENBL_CONT", 13},  {21, "RMT_CASC_ENBL_CONT"},
    {22, "AUX_RAISE_CONT", 13},  {23, "AUX_LWR_CONT", 13},
    {24, "AUX_ENBL_CONT", 13},   {25, "RMT_AUX_ENBL_CONT"},
    {26, "AUX2_RAISE_CONT", 13}, {27, "AUX2_LWR_CONT", 13},
    {28, "AUX2_ENBL_CONT", 13},  {29, "RMT_AUX2_ENBL_CONT"},
    {30, "VLV_LMT_OPN_CONT"},    {31, "VLV_LMT_CLS_CONT"},
    {32, "CONTL_SD_CONT", 13},   {51, "BI_FUNC_51", 13},
    {52, "IH_ACT1_FLT"},         {53, "IH_ACT2_FLT"},
    {54, "FEED_FWD_ENBL_CONT"},  {55, "INST_MIN_CONT"},
    {56, "SEL_HOT_CONT"},        {57, "RMT_KW_SP"},
    {58, "TIME_SYNC", 4},        {59, "ISO_PID_RMT_ENBL"},
    {60, "ISO_SP_RSE"},          {61, "ISO_SP_LWR"},
};

// A function with no contact reads as open, except where that would block the start or trip the turbine.
void routeFunctions(const Sheet& mux, const std::vector<Route<bool>>& routes, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools unassigned{at(kStartPermissive, True)};
  for (int trip = 2; trip <= kExternalTrips; ++trip) unassigned.push_back(at(functionOfTrip(trip), tunable(true)));
  auto functions = mux.B_DEMUX_N("CONT_MUX", {.outputs = kFunctions, .routes = routes, .defaults = unassigned});

  for (const auto& [function, name, task] : kNamedFunctions) mux.in(R10, task).B_NAME(name, functions[function]);
  for (int trip = 2; trip <= kExternalTrips; ++trip) {
    mux.in(R10, trip < 10 ? 5 : 6).B_NAME(fmt("EXT_TRIP_{}", trip), functions[functionOfTrip(trip)]);
  }
  for (int alarm = 1; alarm <= 9; ++alarm) mux.in(R10, 14).B_NAME(fmt("EXT_ALM_{}", alarm), functions[41 + alarm]);
}

// An external trip is stamped with its contact's edge. The clock stands in where it has no contact, and at power-up,
// when the edges are only those of the first reading.
void routeTripTimes(const Sheet& mux, const std::vector<Route<HVTime>>& routes, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Time now = "KESTK9T_IO.RTC.TOD";
  auto poweringUp = mux.DELAY("PWR_UP_TS", "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", {.off = 0.1f});

  // The last output takes the times of the contacts that are no trips.
  auto times = mux.T_DEMUX_N("BI_TRIP_TS",
                             {.outputs = kExternalTrips + 1, .routes = routes, .defaults = Times(kExternalTrips, now)});
  for (int trip = 1; trip <= kExternalTrips; ++trip) {
    const int task = trip == 1 ? 4 : trip < 9 ? 5 : 6;
    mux.in(R10, task).T_SW(fmt("BI_TRIP_TS{02}", trip), poweringUp, {.on = now, .off = times[trip]});
  }
}

}  // namespace

void contactInputs(Diagram& diagram) {
  auto mux = diagram.sheet("BI_MUX").in(R10, 4);
  std::vector<Route<bool>> functions{{tunable(1, 0, 1), False}};
  std::vector<Route<HVTime>> tripTimes{{mux["BI01_TS_SEL.I_NAME"], emergencyStop(diagram, mux)}};

  for (int k = 2; k <= kContacts; ++k) {
    auto channel = diagram.compound(fmt("CNFG_BI.BI_{02}", k), 25 + k).in(R10, taskOfContact(k));
    auto contact = hardwareContact(diagram, k, channel["DI_TS_FUNC_RANGE.AND"]);
    auto active = channel.XOR("BI_ACTIV", channel["INVERTED.LATCH"], channel.B_NAME("SIGNAL", contact.closed));
    auto signal = channel.B_NAME("BI_SIGNAL", active);
    channel.pin("SIGNAL_OUT", signal);

    functions.push_back({channel["FUNCT_INT.I_NAME"], signal});
    tripTimes.push_back({mux[fmt("BI_{02}_TRIP.I_MUX_N_1", k)], timeOfTrip(mux, k, contact, channel["INVRT.B_NAME"])});
  }
  routeFunctions(mux, functions);
  routeTripTimes(mux, tripTimes);
}

}  // namespace kest::application
