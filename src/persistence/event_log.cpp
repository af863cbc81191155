#include "persistence/event_log.h"

#include <utility>

#include "persistence/report.h"
#include "platform/calendar.h"

namespace kest::persistence {
namespace {

using platform::FileId;
using platform::HVIO_sprintf;

constexpr uint32_t kStackBytes = 8192;
constexpr int kPriority = 40;

constexpr uint32_t kLimitKb = 500;
constexpr int kBatchLines = 20;
constexpr uint32_t kPollMs = 10;
constexpr uint32_t kRetryMs = 2000;

platform::FormattedText lineOf(HVTime time, const char* descriptor) {
  const platform::TimeFields at = platform::tohms(time.seconds);
  return HVIO_sprintf("%d-%s-%02d %02d:%02d:%02d.%03d,%s\n", at.year, ToMonthString(at.month), at.day, at.hour,
                      at.minute, at.second, time.microseconds / 1000, descriptor);
}

}  // namespace

std::string_view ToMonthString(int month) {
  constexpr std::array<std::string_view, 12> kNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= std::ssize(kNames) ? kNames[month - 1] : "???";
}

void EventLog::start(platform::SemaphoreId app_inited) {
  task_ = platform_.os.HVOS_CreateProcess([this, app_inited] { LogEventMonitor(app_inited); }, kStackBytes, kPriority,
                                          "LogEventMonitor");
}

void EventLog::stop() {
  platform_.os.HVOS_KillProcess(std::exchange(task_, platform::TaskId::None));
  const platform::InterruptLock lock(platform_.os);
  accepting_ = false;
  LogEventLostEvents += eventsBetween(unwritten_, LogEventHead);
  unwritten_ = LogEventHead;
  // Any doubt that an earlier stop left was settled before this log began to write.
  if (hanging_ > 0) {
    memory_.inDoubt = std::exchange(hanging_, 0);
    memory_.faultsBefore = faultsBefore_;
  }
}

bool EventLog::hasLostUnnoted() const {
  const bool doubtFailed = memory_.inDoubt > 0 && platform_.files.writeFaults(kFileName) > memory_.faultsBefore;
  return LogEventLostEvents > 0 || doubtFailed;
}

void EventLog::SendEventlogEntry(HVTime time, const char* descriptor) {
  // Two rate groups send events.
  const platform::InterruptLock lock(platform_.os);
  if (!accepting_ || after(LogEventHead) == LogEventTail) {
    ++LogEventLostEvents;
    return;
  }
  Entry& entry = pLatchAEqueue[LogEventHead] = {time};
  std::string_view(descriptor).copy(entry.descriptor.data(), kDescriptorBytes - 1);
  LogEventHead = after(LogEventHead);
}

void EventLog::LogEventMonitor(platform::SemaphoreId app_inited) {
  accepting_ = true;
  platform_.os.HVOS_WaitSemaphore(app_inited);
  while (true) {
    const bool noteOverdue = failing_ && LogEventLostEvents > 0;
    if (!empty() || noteOverdue) appendBatch();
    platform_.os.HVOS_SleepMillisec(failing_ ? kRetryMs : kPollMs);
  }
}

void EventLog::appendBatch() {
  const FileId file = platform_.files.HVOS_OpenLogFileForAppending(kFileName, kBackupName, kLimitKb);
  settleDoubt();
  if (file == FileId::None) {
    if (!std::exchange(failing_, true)) reportError(platform_, HVIO_sprintf("Error opening \"%s\" file!", kFileName));
    return;
  }
  failing_ = !(beginOnNewLine(file) && writeEntries(file) && writeLostNote(file));
  if (failing_) reportError(platform_, HVIO_sprintf("Error writing to \"%s\" file!", kFileName));
  platform_.files.HVOS_CloseFile(file);
}

// A stop that comes while the step is under way leaves the events in doubt: the step goes on to its end without this
// task, and only a fault of the log since it began tells that they are lost.
template <class Step>
bool EventLog::carrying(uint32_t events, Step step) {
  faultsBefore_ = platform_.files.writeFaults(kFileName);
  hanging_ = events;
  const bool done = step();
  hanging_ = 0;
  return done;
}

// The steps on the disk end in the order in which they were asked for, so the one that a stop left has ended once the
// open has.
void EventLog::settleDoubt() {
  if (memory_.inDoubt == 0) return;
  const bool failed = platform_.files.writeFaults(kFileName) > memory_.faultsBefore;
  const platform::InterruptLock lock(platform_.os);
  if (failed) LogEventLostEvents += memory_.inDoubt;
  memory_.inDoubt = 0;
}

// A full disk or a power cut can leave half a line, which must not spoil the next.
bool EventLog::beginOnNewLine(FileId file) {
  platform::Files& files = platform_.files;
  const auto size = files.HVOS_GetFileSize(file);
  if (!size) return false;
  if (*size == 0) return true;
  std::array<uint8_t, 1> last{};
  if (!files.HVOS_seek(file, platform::SeekTo::End, -1) || !files.HVOS_ReadFile(file, last)) return false;
  return last[0] == '\n' || files.HVOS_WriteFile(file, "\n");
}

// An event leaves the queue only once its line is on the disk.
bool EventLog::writeEntries(FileId file) {
  size_t next = LogEventTail;
  bool written = true;
  for (int line = 0; written && line < kBatchLines && next != LogEventHead; ++line) {
    const Entry& entry = pLatchAEqueue[next];
    unwritten_ = after(next);
    written = carrying(
        1, [&] { return platform_.files.HVOS_WriteFile(file, lineOf(entry.time, entry.descriptor.data()).view()); });
    if (written) next = after(next);
  }
  // A line whose write failed is written again, so a stop during the sync counts it.
  unwritten_ = next;
  const bool synced = carrying(eventsBetween(LogEventTail, next), [&] { return platform_.files.syncFile(file); });
  // What did not reach the disk is written again.
  if (synced) LogEventTail = next;
  unwritten_ = LogEventTail;
  return synced && written;
}

bool EventLog::writeLostNote(FileId file) {
  const uint32_t lost = LogEventLostEvents;
  if (lost == 0 || !empty()) return true;
  const auto note = HVIO_sprintf("%d LATCH_AE events were not captured in \"%s\"\n", lost, kFileName);
  {
    // Taken off before the write, since a stop that comes meanwhile lets the note land. More may be lost meanwhile.
    const platform::InterruptLock lock(platform_.os);
    LogEventLostEvents -= lost;
  }
  if (carrying(lost,
               [&] { return platform_.files.HVOS_WriteFile(file, note.view()) && platform_.files.syncFile(file); })) {
    return true;
  }
  const platform::InterruptLock lock(platform_.os);
  LogEventLostEvents += lost;
  return false;
}

}  // namespace kest::persistence
