// The constant table of a latched event list: where its block keeps each row, and its own state.
#pragma once

#include <span>

#include "values/types.h"

namespace kest {

// One event. The handles are the block's SEL_n, ALM_NO_n and EV_TM_n.
struct AnyEventEntry {
  Handle<bool> latched;
  Handle<int32_t> number;  // its place in the order of arrival, from 1; 0 when not latched
  Handle<HVTime> time;
  const char* descriptor;  // its line in the event log: "SHUTDOWNS.ANY.SEL_3,TRIP_03:  Overspeed,,500"
};

// What can happen to a list as a whole. Tools see these as the events N+1 to N+3.
enum class Occurrence { Reset, AllCleared, Acknowledge };
inline constexpr size_t kOccurrenceCount = 3;

struct OccurrenceEntry {
  Handle<HVTime> time;  // of the last one; 0 until the first
  const char* descriptor;
};

struct EventListTable {
  int listNumber;  // by which tools ask for it
  std::span<const AnyEventEntry> lPtr;
  std::array<OccurrenceEntry, kOccurrenceCount> occurrences;
  std::span<const Handle<int32_t>> nIndex;  // a place for each row: the latched rows' numbers, oldest first, then 0

  Handle<bool> LATCH_AE;    // the list is not empty
  Handle<bool> LOGICAL_OR;  // some cause is present
  Handle<bool> HORN;
  Handle<int32_t> FIRST_ALM;  // the first-out row; 0 for none
  Handle<int32_t> STATE_CNT;  // counts the passes with a change, and skips 0 when it wraps

  Handle<int32_t> count;
  Handle<bool> firstOutHeld;  // false after a first-out reset: the next event becomes the first-out
  Handle<bool> lastReset;
  Handle<bool> lastAcknowledge;
  Handle<int32_t> bEventStatusChanged;  // 1 in a pass with a change, else 0
  Handle<int32_t> NewRedFlag;           // new events, counted up to 2
};

}  // namespace kest
