// LATCH_AE: the list of trips, alarms or configuration errors. It latches events in their order of arrival, each with
// a time stamp, until a reset finds their cause gone.
#pragma once

#include <optional>

#include "values/event_list_table.h"
#include "values/value_memory.h"

namespace kest::blocks {

struct EventCause {
  bool present;
  HVTime time;  // stamps the event when it latches
};

struct EventListInputs {
  std::span<const EventCause> causes;  // one for each row
  HVTime clock;                        // stamps resets, acknowledges and the moment the list empties
  bool reset = false;
  bool acknowledge = false;
  bool firstOutReset = false;
  bool overridden = false;  // nothing latches, and a reset removes everything
};

// Where a logged list reports. It must not wait.
class EventListLog {
 public:
  virtual void SendEventlogEntry(HVTime time, const char* descriptor) = 0;

 protected:
  ~EventListLog() = default;
};

// Null when no list has that number.
const EventListTable* findEventList(std::span<const EventListTable> lists, int listNumber);

// One pass. `log` is null for a list that is not logged.
void eventList(ValueMemory& values, const EventListTable& list, const EventListInputs& inputs, EventListLog* log);

// Tools read a list as its occurrences so far (reset, all cleared, acknowledge), then its events in order of arrival.
struct ListedEvent {
  uint16_t number;
  HVTime time;
};

// The number of entries; 0 for a list that does not exist.
uint16_t GetLatchAESize(const ValueMemory& values, std::span<const EventListTable> lists, int listNumber);

// The entry at a position, counted from 0.
std::optional<ListedEvent> GetNextLatchAEInfo(const ValueMemory& values, std::span<const EventListTable> lists,
                                              int listNumber, size_t position);

}  // namespace kest::blocks
