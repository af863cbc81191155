// The link to each valve positioner: its command and feedback every 10 ms, and the latch of its faults.
#include <map>

#include "generator/diagram.h"

namespace kest::application {
namespace {

// Builds one link block per positioner, with the demand going out and the feedback coming in, and
// latches its faults. The latched faults are then routed to the valve that each positioner serves.
// Values that are needed outside the pass gather in one shared map of handles while both
// positioners are built, and are published together at the end. Within a list, the order in which
// the positioners are built is the order of the handles, so it must not change.
constexpr int kFeedbackPdos = 8;

// The values that the network's start and the positioner tasks reach, for one positioner after the other.
using Handles = std::map<std::string, std::vector<AnyInput>>;

std::vector<std::string> numbered(std::string_view pattern, int first, int last) {
  std::vector<std::string> names;
  // Both ends are included: 1 to 8 gives eight names, and 0 to 10 gives eleven.
  for (int k = first; k <= last; ++k) names.push_back(fmt(pattern, k));
  return names;
}

// Outputs with names of their own that the block's function takes as one list.
template <class T>
void namedOutputs(Block& block, const std::string& list, const std::vector<std::string>& fields) {
  Inputs<T> outputs;
  for (const std::string& field : fields) outputs.push_back(block.reserve<T>(field));
  // Passes a span that starts at the first field and covers them all. That holds only if the
  // fields lie next to each other with one type, so they are reserved in one run, and the list
  // must not be empty.
  block.argument(list, code(fmt("std::span(&$, {})", fields.size()), {Block::own(outputs.front())}));
}

void declareSlowValues(Block& link, Handles& handles) {
  handles["RZV_TRK_ALM_LM"].push_back(link.take<float>("TRK_ALM_LM", tunable(5.0f, 0.5, 101)));
  handles["RZV_TRK_SD_LIM"].push_back(link.take<float>("TRK_SD_LIM", tunable(10.0f, 0.5, 101)));
  handles["RZV_RD_ID_TRG"].push_back(link.take<bool>("RD_ID_TRG", tunable(false)));
  handles["RZV_RD_ID_STAT"].push_back(link.external<int32_t>("RD_ID_STAT"));
  // Seven entries for each positioner go into one list, so those of the second begin at index 7.
  // Reordering or adding a name shifts them for whoever reads the handles.
  for (const char* entry : {"VENDOR_ID", "RZV_PRODCD", "RZV_REV", "RZV_SER", "VLV_PRODCD", "VLV_REV", "VLV_SER"}) {
    handles["RZV_IDENTITY"].push_back(link.external<int32_t>(entry));
  }
  // Twice the number of feedback PDOs, so sixteen identifiers for each positioner.
  for (const std::string& cobId : numbered("MSG{}IDOUT", 1, 2 * kFeedbackPdos)) {
    handles["RZV_MSG_IDOUT"].push_back(link.external<int32_t>(cobId));
  }
}

void declareFeedback(Block& link) {
  namedOutputs<bool>(link, "arrived", numbered("NEW_MSG{}", 1, kFeedbackPdos));
  namedOutputs<int32_t>(link, "ageMs", numbered("MSG{}ODATA", 1, kFeedbackPdos));
  namedOutputs<float>(link, "intervalMs", numbered("MSG{}DRATE", 1, kFeedbackPdos));
  link.out<bool>("MSG_TO1");
  link.out<bool>("MSG_TO2");
  link.state<int32_t>("slowTimeouts");
  link.out<float>("POS_FDBK");
  link.out<float>("CUR_FDBK");
  namedOutputs<bool>(link, "statusBits", {"RZV_SD", "RZV_SD_POS", "RZV_SD_SYS", "RZV_SD_INT", "RZV_AL", "PWRUPRST"});
  namedOutputs<float>(link, "measurements",
                      {"DRVR_TEMP", "INPUT_CUR", "INPT1_VOLT", "INPT2_VOLT", "POS_RDBK_1", "POS_RDBK_2", "CUR_FDBK_F"});
  namedOutputs<int32_t>(link, "statusWords", numbered("STERR{}", 0, 10));
  link.out<float>("RZV");
}

// The real valve stays shut while the simulator stands in for it.
void exchange(const Sheet& can, int n, Handles& handles, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto own = [&](std::string_view pattern) { return can[fmt(pattern, n)]; };
  // In simulation the demand sent is 0, whatever the device compound asks for.
  auto demand = can.A_SW(fmt("SIM_MODE{}", n), "SPEED_SIM.SIM_MODE_ACTS.B_NAME",
                         {.on = 0, .off = own("RZV_DEVICE_{}.DEMAND.A_NAME")});
  auto shutdown = can.AND(fmt("SD_POS{}", n), {own("RZV_DEVICE_{}.SD_SW.B_MUX_N_1"), tunable(false)});

  Block link = can.block(fmt("RZV{}", n));
  link.in<int32_t>("number", n);
  link.in("demand", demand);
  link.in("goToShutdown", shutdown);
  link.in<bool>("reset", own("RZV{}_RST.OR"));
  link.in<bool>("analogIsPrimary", own("RZV{}_A_PRIM.B_NAME"));
  link.in<bool>("analogIsBackup", own("RZV{}_USE_ABKUP.B_NAME"));
  link.in<bool>("AUTODET_RQ", tunable(false));
  link.in<int32_t>("RES_ER_MD", tunable(0, 0, 2));
  // The two limits start at 40 and 4000. Of the two timeout outputs, MSG_TO1 is the one that
  // latchFault reads.
  link.in<int32_t>("TIMEOUT1", tunable(40, 10, 1000));
  link.in<int32_t>("TIMEOUT2", tunable(4000, 10, 10000));
  declareFeedback(link);
  // Both positioners call the same function, which tells them apart by the number input.
  link.calls("field->can.network1.positioner", "field/field.h");

  declareSlowValues(link, handles);
  handles["RZV_NOD_ID"].push_back(Int(own("RZV{}_NOD_ID.I_NAME")));
}

// The network opens seconds after the start, so a positioner that is used begins with a fault and needs a reset.
Bool latchFault(const Sheet& can, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto own = [&](std::string_view pattern) { return can[fmt(pattern, n)]; };
  auto silent =
      can.AND(fmt("RZV{}_COMMFLT", n), {own("RZV{}_USED.B_NAME"), own("RZV{}.MSG_TO1"), can["CAN1_USE.B_NAME"]});
  auto latched =
      can.LATCH1(fmt("RZV{}_FLT_LAT", n), {can["CAN1_FLT.AND"], own("RZV{}.RZV_SD_INT"), silent, tunable(false)},
                 {.reset = "RESET.RESET.B_NAME", .inhibit = can[n == 1 ? "OVRD.OR" : "OVRD2.OR"], .holds = true});
  return can.B_NAME(fmt("RZV{}_FLT", n), latched);
}

// A driver's fault goes to the valve that it serves. Where two serve the same valve, only the second one counts.
void routeFaults(const Sheet& mux, const std::vector<Route<bool>>& positioners, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // These are the positioner functions 2 and 3. The number serves twice, as the count of the
  // demultiplexer's outputs and as the output to read, so HP reads output 2 of two.
  enum Function { kHp = 2, kHp2 };
  const auto route = [&](const std::string& name, const char* counted, const std::vector<Route<bool>>& drivers,
                         Function valve, Where at = Where::caller()) {
    const CalledFrom routeScope(at);
    auto faults = mux.B_DEMUX_N(name, {.outputs = valve, .routes = drivers});
    // One simulation switch holds back every routed fault, but leaves the latches themselves as
    // they are.
    mux.B_NAME(name + "OUT", mux.AND(counted, {faults[valve], "SPEED_SIM.ACTFLTS_DIS.NOT"}));
  };
  route("HP2_FLT_RZV", "OVRD4", positioners, kHp2);
  route("HP_FLT_ACT", "OVRD1",
        {{"CNFG_ACT.ACT_01.FUNCT_INT.I_NAME", "CNFG_ACT.ACT_01_FLT_ANY.OR"},
         {"CNFG_ACT.ACT_02.FUNCT_INT.I_NAME", "CNFG_ACT.ACT_02_FLT_ANY.OR"}},
        kHp);
  route("HP_FLT_RZV", "OVRD2", positioners, kHp);
}

}  // namespace

void positionerLink(Diagram& diagram) {
  Handles handles;
  std::vector<Route<bool>> faults;
  for (const int n : {1, 2}) {
    auto can = diagram.sheet("CNFG_CAN1").in(R10, 11 + n);
    exchange(can, n, handles);
    // The latch stands on the same sheet as the exchange and reads this link's timeout and status
    // by name. The route pairs the fault with the function number that picks the valve.
    faults.push_back({.to = can[fmt("RZV{}_FUNCT_INT.I_NAME", n)], .value = latchFault(can, n)});
  }
  routeFaults(diagram.sheet("ACT_MUX").in(R10, 13), faults);
  // Published only after the loop, when each list holds the handles of both positioners.
  for (const auto& [name, wires] : handles) diagram.publishAll(name, wires);
}

}  // namespace kest::application
