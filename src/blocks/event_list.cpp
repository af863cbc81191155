#include "blocks/event_list.h"

#include <algorithm>
#include <utility>

namespace kest::blocks {
namespace {

constexpr uint32_t kMicrosecondsPerSecond = 1'000'000;
constexpr int32_t kMostNewEvents = 2;

HVTime oneMicrosecondAfter(HVTime time) {
  const uint32_t microseconds = time.microseconds + 1;
  return {time.seconds + microseconds / kMicrosecondsPerSecond, microseconds % kMicrosecondsPerSecond};
}

// The row, from 0, that an entry of the list of arrivals names; none for an entry outside 1 to N.
std::optional<size_t> rowOf(const EventListTable& list, int32_t entry) {
  if (entry < 1 || static_cast<size_t>(entry) > list.lPtr.size()) return std::nullopt;
  return static_cast<size_t>(entry - 1);
}

class Pass {
 public:
  Pass(ValueMemory& values, const EventListTable& list, const EventListInputs& inputs, EventListLog* log)
      : values_(values), list_(list), inputs_(inputs), log_(log) {}

  void run() {
    values_[list_.bEventStatusChanged] = 0;
    if (rises(inputs_.reset, list_.lastReset)) record(Occurrence::Reset, inputs_.clock);
    if (inputs_.reset) removeGoneEvents();

    if (inputs_.acknowledge) values_[list_.HORN] = false;
    if (rises(inputs_.acknowledge, list_.lastAcknowledge)) record(Occurrence::Acknowledge, inputs_.clock);

    if (inputs_.firstOutReset) {
      values_[list_.firstOutHeld] = false;
      values_[list_.FIRST_ALM] = 0;
    }
    scanRows();
    if (values_[list_.bEventStatusChanged] != 0) countChange();
  }

 private:
  bool rises(bool input, Handle<bool> last) { return !std::exchange(values_[last], input) && input; }
  int32_t& rowAt(int32_t place) { return values_[list_.nIndex[static_cast<size_t>(place)]]; }
  bool holds(size_t row) const { return inputs_.causes[row].present && !inputs_.overridden; }

  void announce(HVTime time, const char* descriptor) {
    values_[list_.bEventStatusChanged] = 1;
    if (log_ != nullptr) log_->SendEventlogEntry(time, descriptor);
  }

  void record(Occurrence occurrence, HVTime time) {
    const OccurrenceEntry& entry = list_.occurrences[static_cast<size_t>(occurrence)];
    values_[entry.time] = time;
    announce(time, entry.descriptor);
  }

  // The first-out is the oldest event, or none when that one goes. Those that stay move up in their order. A place
  // that holds no row of this list is left alone.
  void removeGoneEvents() {
    const int32_t before = values_[list_.count];
    bool removed = false;
    for (int32_t place = 0; place < before; ++place) {
      const std::optional<size_t> row = rowOf(list_, rowAt(place));
      if (!row || holds(*row)) continue;
      rowAt(place) = 0;
      clear(list_.lPtr[*row]);
      removed = true;
    }
    values_[list_.FIRST_ALM] = rowAt(0);
    if (!removed) return;

    closeUp(before);
    if (values_[list_.count] == 0) {
      values_[list_.LATCH_AE] = false;
      values_[list_.HORN] = false;
      // So that it sorts after the reset that caused it.
      record(Occurrence::AllCleared, oneMicrosecondAfter(inputs_.clock));
    }
  }

  void closeUp(int32_t before) {
    values_[list_.count] = 0;
    for (int32_t place = 0; place < before; ++place) {
      const int32_t entry = std::exchange(rowAt(place), 0);
      if (entry != 0) append(entry);
    }
  }

  void append(int32_t entry) {
    int32_t& count = values_[list_.count];
    rowAt(count) = entry;
    ++count;
    if (const std::optional<size_t> row = rowOf(list_, entry)) values_[list_.lPtr[*row].number] = count;
  }

  void clear(const AnyEventEntry& entry) {
    values_[entry.latched] = false;
    values_[entry.number] = 0;
    values_[entry.time] = {};
  }

  void scanRows() {
    for (size_t row = 0; row < list_.lPtr.size(); ++row) {
      if (holds(row) && !values_[list_.lPtr[row].latched]) latch(row);
    }
    values_[list_.LOGICAL_OR] = std::ranges::any_of(inputs_.causes, &EventCause::present);
  }

  void latch(size_t row) {
    if (values_[list_.count] == 0 || !values_[list_.firstOutHeld]) {
      values_[list_.FIRST_ALM] = static_cast<int32_t>(row + 1);
    }
    values_[list_.firstOutHeld] = true;
    values_[list_.HORN] = true;
    values_[list_.LATCH_AE] = true;
    values_[list_.NewRedFlag] = std::min(values_[list_.NewRedFlag] + 1, kMostNewEvents);

    const AnyEventEntry& entry = list_.lPtr[row];
    values_[entry.latched] = true;
    values_[entry.time] = inputs_.causes[row].time;
    append(static_cast<int32_t>(row + 1));
    announce(values_[entry.time], entry.descriptor);
  }

  void countChange() {
    const uint32_t next = static_cast<uint32_t>(values_[list_.STATE_CNT]) + 1;
    values_[list_.STATE_CNT] = next == 0 ? 1 : static_cast<int32_t>(next);
  }

  ValueMemory& values_;
  const EventListTable& list_;
  const EventListInputs& inputs_;
  EventListLog* log_;
};

bool hasOccurred(const ValueMemory& values, const OccurrenceEntry& entry) { return values[entry.time].seconds != 0; }

}  // namespace

const EventListTable* findEventList(std::span<const EventListTable> lists, int listNumber) {
  const auto list = std::ranges::find(lists, listNumber, &EventListTable::listNumber);
  return list == lists.end() ? nullptr : &*list;
}

void eventList(ValueMemory& values, const EventListTable& list, const EventListInputs& inputs, EventListLog* log) {
  Pass(values, list, inputs, log).run();
}

uint16_t GetLatchAESize(const ValueMemory& values, std::span<const EventListTable> lists, int listNumber) {
  const EventListTable* list = findEventList(lists, listNumber);
  if (list == nullptr) return 0;
  const auto occurred =
      std::ranges::count_if(list->occurrences, [&](auto& entry) { return hasOccurred(values, entry); });
  return static_cast<uint16_t>(occurred + values[list->count]);
}

std::optional<ListedEvent> GetNextLatchAEInfo(const ValueMemory& values, std::span<const EventListTable> lists,
                                              int listNumber, size_t position) {
  const EventListTable* list = findEventList(lists, listNumber);
  if (list == nullptr) return std::nullopt;

  size_t number = list->lPtr.size();
  for (const OccurrenceEntry& entry : list->occurrences) {
    ++number;
    if (!hasOccurred(values, entry)) continue;
    if (position == 0) return ListedEvent{static_cast<uint16_t>(number), values[entry.time]};
    --position;
  }
  if (position >= list->nIndex.size()) return std::nullopt;
  const int32_t entry = values[list->nIndex[position]];
  const std::optional<size_t> row = rowOf(*list, entry);
  if (!row) return std::nullopt;
  return ListedEvent{static_cast<uint16_t>(entry), values[list->lPtr[*row].time]};
}

}  // namespace kest::blocks
