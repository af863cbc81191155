// The log of latched events: the rate groups queue them, and the task "LogEventMonitor" appends them to a text file.
#pragma once

#include <array>
#include <string_view>

#include "blocks/event_list.h"
#include "platform/platform.h"

namespace kest::persistence {

// "Jan" for 1, and "???" for what is no month.
std::string_view ToMonthString(int month);

// What the log keeps from one module to the next: the events that it has lost and not yet noted, among them those that
// a stop found in the queue; and those of a write or sync that a stop found under way, which are lost if the disk fails
// it after the stop.
struct EventLogMemory {
  uint32_t LogEventLostEvents = 0;
  uint32_t inDoubt = 0;
  uint64_t faultsBefore = 0;  // of the log, before that write or sync
};

class EventLog final : public blocks::EventListLog {
 public:
  static constexpr std::string_view kFileName = "ae_eventlog.csv";
  static constexpr std::string_view kBackupName = "ae_eventlog.bak";

  EventLog(platform::Platform& platform, EventLogMemory& memory)
      : platform_(platform), memory_(memory), LogEventLostEvents(memory.LogEventLostEvents) {}

  void start(platform::SemaphoreId app_inited);
  // The events that no write has been given go with the queue, and are counted as lost. A write or sync that the task
  // was given still ends: its events are counted by the next log only if it fails.
  void stop();
  // Whether events have been lost that no log has noted yet: for a power-off, outside all tasks.
  bool hasLostUnnoted() const;
  // For a power-off, outside all tasks: whether the running log has events that are not yet on the disk, and whether
  // it is getting on with them, as it is until a write fails.
  bool hasUnwritten() const { return task_ != platform::TaskId::None && !empty(); }
  bool isWriting() const { return hasUnwritten() && !failing_; }

  // Never waits. An event that finds the queue full, or no task behind it, is counted as lost.
  void SendEventlogEntry(HVTime time, const char* descriptor) override;

 private:
  static constexpr size_t kRingSlots = 101;        // one always stays free
  static constexpr size_t kDescriptorBytes = 200;  // leaves the formatter room for the time and the newline

  // A copy, since a reset clears the event's own time, perhaps before its line is written.
  struct Entry {
    HVTime time;
    std::array<char, kDescriptorBytes> descriptor{};
  };

  static constexpr size_t after(size_t slot) { return (slot + 1) % kRingSlots; }
  // From `first` up to, but without, `end`.
  static constexpr uint32_t eventsBetween(size_t first, size_t end) {
    return static_cast<uint32_t>((end + kRingSlots - first) % kRingSlots);
  }
  bool empty() const { return LogEventHead == LogEventTail; }

  void LogEventMonitor(platform::SemaphoreId app_inited);
  void appendBatch();
  bool beginOnNewLine(platform::FileId file);
  bool writeEntries(platform::FileId file);
  bool writeLostNote(platform::FileId file);
  // A write or sync that `events` hang on.
  template <class Step>
  bool carrying(uint32_t events, Step step);
  void settleDoubt();

  platform::Platform& platform_;
  platform::TaskId task_ = platform::TaskId::None;
  bool accepting_ = false;
  bool failing_ = false;  // the last batch failed

  std::array<Entry, kRingSlots> pLatchAEqueue{};
  size_t LogEventHead = 0;  // the slot that the next event fills
  size_t LogEventTail = 0;  // the oldest event that is not yet on the disk
  size_t unwritten_ = 0;    // the oldest event that no write has been given
  uint32_t hanging_ = 0;    // events whose write or sync is under way
  uint64_t faultsBefore_ = 0;
  EventLogMemory& memory_;
  uint32_t& LogEventLostEvents;
};

}  // namespace kest::persistence
