// The first cause and the time of the last six trips, in six slots that are used in turn.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kSlots = 6;
constexpr const char* kTripped = "SHUTDOWNS.ANY_SD.B_NAME";

// Trips of the first 10 s stay in slot 1. A unit that is still tripped by then is recorded again.
Real presentSlot(const Sheet& record, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto counted = record.AND("INIT_SD", {record.DELAY("DLYPWRUPR", tunable(true), {.on = 10.0f}), kTripped});
  auto wrapped = record.ZMINUS1_B("COUNTER_CMP_OUT_Z", record["COUNTER.CMP_OUT"]);
  auto restart = record.OR("STARTCNT", {tunable(false), wrapped});
  return record.COUNTER("COUNTER", counted, {.reset = restart, .compare = kSlots + 1, .preset = 1});
}

// A slot's time follows the clock until the slot is taken, and for one pass whenever it is taken again.
void stampSlot(const Sheet& record, int slot, const Bool& taken, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto justTaken = record.B_ACTION(fmt("SD{}_RST", slot), {.on = {taken}, .qualifier = kPulse});
  auto frozen = record.LATCH_R(fmt("SD{}_LCH", slot), {.set = taken, .reset = justTaken});
  auto time = record.T_SW(fmt("SD{}_TIME", slot), frozen, {.on = ownOutput, .off = "KESTK9T_IO.RTC.TOD"});
  record.T_NAME(fmt("TIME_STAMP_SD{}", slot), time);
}

// The highest slot that the counter has reached is the newest, and the older ones lie before it in the ring. Ages and
// slots count from 0 here, and the numbered outputs of blocks from 1.
void listNewestFirst(const Sheet& record, const Bools& reached, const Outputs<int32_t>& causes,
                     Where call = Where::caller()) {
  const CalledFrom scope(call);
  Ints byAge;
  for (int age = 0; age < kSlots; ++age) {
    Int cause = previous(record[fmt("LAST_5_SD.I_OUT_{}", age + 1)]);
    for (int newest = 0; newest < kSlots; ++newest) {
      cause = choose(reached[newest], causes[(newest - age + kSlots) % kSlots + 1], cause);
    }
    byAge.push_back(cause);
  }
  record.CALC_N("LAST_5_SD", {.reals = {0}, .bools = {False}, .ints = byAge});
}

}  // namespace

void tripRecord(Diagram& diagram) {
  auto counting = diagram.sheet("SHUTDOWNS").in(R10, 21);
  auto record = counting.in(R10, 22);
  auto present = presentSlot(counting);

  Bools reached;
  Reals causes;
  for (int slot = 1; slot <= kSlots; ++slot) {
    reached.push_back(
        (slot < kSlots ? counting : record).A_COMPARE(fmt("COUNTER{}", slot), present, {.atLeast = slot}));
    auto taken = record.AND(fmt("SD{}", slot), {kTripped, reached.back()["A_EQUAL"]});
    causes.push_back(record.A_HOLD(fmt("HOLD_SD{}", slot), taken, {record["SD_FRSTOUT.A_NAME"]}));
    stampSlot(record, slot, taken);
  }
  listNewestFirst(record, reached, record.A_TO_INT("LAST5SD", causes));

  counting.B_NAME("CONFIG_ERROR", record["ANY.SEL_12"]);
  record.in(R40, 15).I_TO_AN("FIRSTOUT_A", {record.I_NAME("FIRST_OUT", record["ANY.FIRST_ALM"])});
}

}  // namespace kest::application
