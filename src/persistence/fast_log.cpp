/*
 * Samples frames of analogs and booleans into a ring in memory, freezes it on a stop, and lets a
 * task of its own print the frozen content to a file, column by column. The frame side enters
 * through `capture`, which needs `allocate` to have succeeded; the task polls the print command
 * and reads the ring only after COLLECTING has dropped. COLLECTING and PRINTING keep the two sides
 * apart, while `Line`, `LineOn` and BUF_FULL tell the print where the oldest line lies.
 */
#include "persistence/fast_log.h"

#include <algorithm>
#include <utility>

namespace kest::persistence {
namespace {

constexpr std::string_view kLoggerName = "DATALOG_FAST_DLOG_3708";
constexpr std::string_view kFileName = "DATALOG_FAST_DLOG";

constexpr size_t kWordBytes = sizeof(uint32_t);
constexpr int32_t kFrameMs = periodMs(RateGroup::R10);
constexpr int32_t kRingSeconds = FastLog::kNumLines * kFrameMs / 1000;
constexpr size_t kColumnsPerPause = 10;

// The room that a print asks for: the samples of a full ring, and the headers.
constexpr uint64_t kFullSampleBytes = 2'292'905;
constexpr uint64_t kHeaderBytes = 25'248;

// A value of a slower group changes only every so many lines, and is printed only that often.
size_t stepOf(const LoggedValue& column) {
  // A value of the 160 ms group has step 16: it is printed from every sixteenth line.
  return column.group == RateGroup::None ? 1 : periodMs(column.group) / kFrameMs;
}

}  // namespace

FastLog::FastLog(DatalogContext& context, std::span<const LoggedValue> columns, const Block& block)
    : context_(context), columns_(columns), block_(block) {}

bool FastLog::allocate() {
  ring_ = os_.HVOS_GetMem(kNumLines * columns_.size() * kWordBytes);
  if (ring_) return true;
  os_.print("ERROR:  Not enough RAM for DataLog.\n");
  context_.platform.events.SendAppEvent(
      platform::AppEventCode::Error, "FATAL ERROR: Not Enough RAM available for DataLog " + std::string(kLoggerName));
  return false;
}

void FastLog::start(platform::SemaphoreId app_inited) {
  // A print before the first capture already needs a divisor for the interval in its column
  // headers.
  latchDivisor();
  task_ = os_.HVOS_CreateProcess([this, app_inited] { DATALOG_FAST_DLOG_3708(app_inited); }, kLoggerStackBytes,
                                 kLoggerPriority, kLoggerName);
}

void FastLog::stop() {
  // The task goes before the ring that it reads. A file name still held in `printing_` means that
  // the kill interrupted a print, which is then reported.
  os_.HVOS_KillProcess(std::exchange(task_, platform::TaskId::None));
  if (!printing_.empty()) reportCutShort(context_, std::exchange(printing_, {}));
  ring_.reset();
}

void FastLog::capture(const Frame& frame) {
  if (!block_.B_ENABLE || !ring_) return;
  // A stop wins over a start in the same frame. One that finds no capture begun changes nothing,
  // so the frozen end and its time stay as they were.
  if (frame.stop) {
    if (!std::exchange(started_, false)) return;
    LineOn = Line;
    stoppedAt_ = frame.now;
    block_.COLLECTING = false;
  } else if (block_.COLLECTING || (frame.start && !block_.PRINTING)) {
    if (!started_) beginCapture();
    // With a divisor of 3, the first line is taken from the third frame, then one from every
    // third.
    if (++frames_ >= divisor_) appendLine(frame);
  }
}

void FastLog::beginCapture() {
  started_ = true;
  Line = 0;
  frames_ = 0;
  latchDivisor();
  block_.BUF_FULL = false;
  block_.COLLECTING = true;
  // A full ring spans 12,700 lines of 10 ms, or 127 s; a divisor of 4 stretches that to 508 s.
  block_.MAX_SEC = divisor_ * kRingSeconds;
}

// Zero or a negative LOG_RATE counts as 1. Latching keeps the lines of one capture evenly spaced
// when the word changes meanwhile.
void FastLog::latchDivisor() { divisor_ = std::max<int32_t>(block_.LOG_RATE, 1); }

void FastLog::appendLine(const Frame& frame) {
  frames_ = 0;
  size_t column = 0;
  // The frame must bring as many values as there are columns, in their order, since `cell` checks
  // no bounds. A boolean takes a whole word too, which keeps the cells equal in size.
  for (const float value : frame.analogs) storeBig(cell(Line, column++), value);
  for (const bool value : frame.booleans) storeBig<uint32_t>(cell(Line, column++), value);
  if (++Line == kNumLines) {
    Line = 0;
    block_.BUF_FULL = true;
  }
}

std::span<uint8_t> FastLog::cell(size_t line, size_t column) const {
  return {&ring_[(line * columns_.size() + column) * kWordBytes], kWordBytes};
}

void FastLog::DATALOG_FAST_DLOG_3708(platform::SemaphoreId app_inited) {
  os_.HVOS_WaitSemaphore(app_inited);
  os_.HVOS_SleepMillisec(kLoggerStartDelayMs);
  bool served = false;  // a command that is held prints once
  while (true) {
    os_.HVOS_SleepMillisec(kLoggerPollMs);
    if (!block_.print) served = false;
    // A command given during a capture is not dropped: it waits here until the ring is frozen.
    // Releasing the command arms the next print.
    if (!block_.print || block_.COLLECTING || served) continue;
    served = true;
    block_.PRINTING = true;
    block_.P_ERROR = false;
    block_.P_ERROR = !print();
    block_.PRINTING = false;
    printing_.clear();
  }
}

bool FastLog::print() {
  context_.DLogLocationVal1 = PrintLocation::Begun;
  DatalogFile file(context_, numberedStem(kFileName, block_.fileNumber));
  printing_ = file.fileName();
  if (!file.create()) {
    context_.platform.events.SendAppEvent(platform::AppEventCode::Information,
                                          "Unable to open DATA_LOG file for writing");
    return false;
  }
  context_.DLogLocationVal1 = PrintLocation::Created;

  const Lines lines = block_.BUF_FULL ? Lines{LineOn, kNumLines} : Lines{0, LineOn};
  // Multiplying before dividing keeps the fraction: 6,350 lines ask for 1,146,452 bytes of samples
  // and 25,248 of headers.
  if (!context_.platform.files.HVOS_DriveSpaceAvailable(lines.total * kFullSampleBytes / kNumLines + kHeaderBytes)) {
    file.abandon(PrintLocation::NoRoom, "ERROR:  Insufficient memory space for DATA_LOG print file");
    return false;
  }
  if (!file.writeHeader({kLoggerName, stoppedAt_, columns_.size()}) || block_.stopPrint) {
    file.abandon(PrintLocation::Header, "ERROR:  Error writing DATA_LOG print header");
    return false;
  }
  if (!writeColumns(file, lines) || !file.commit("ERROR:  Error saving DATA_LOG print file")) return false;
  context_.DLogLocationVal1 = PrintLocation::Done;
  return true;
}

bool FastLog::writeColumns(DatalogFile& file, Lines lines) {
  for (size_t column = 0; column < columns_.size(); ++column) {
    if (column % kColumnsPerPause == 0) os_.HVOS_SleepMillisec(kPrintPauseMs);
    // A stop command is looked at after each column and ends the print like a failed write, so
    // P_ERROR is set for it as well.
    if (writeColumn(file, column, lines) && !block_.stopPrint) continue;
    if (columns_[column].slot.type == ValueType::Bool) {
      file.abandon(PrintLocation::DynamicOrBoolean, "ERROR:  Error writing Boolean data");
    } else {
      file.abandon(PrintLocation::StaticOrAnalog, "ERROR:  Error writing Analog data");
    }
    return false;
  }
  return true;
}

bool FastLog::writeColumn(DatalogFile& file, size_t column, Lines lines) {
  const LoggedValue& value = columns_[column];
  const size_t step = stepOf(value);
  size_t wanted = std::min((lines.total + step - 1) / step, kNumLines / step);
  file.WriteCDFVarHeader(
      {value.tag, value.source, value.slot.type, divisor_ * kFrameMs * static_cast<int32_t>(step), wanted});

  size_t last = 0;
  const auto add = [&](size_t line) {
    file.addSample(loadBig<uint32_t>(cell(line, column)));
    last = line;
    --wanted;
  };
  for (size_t line = lines.oldest; wanted > 0 && line < lines.total; line += step) add(line);
  // The newer part of a wrapped ring begins at line 0, whatever the phase of the older part.
  for (size_t line = 0; wanted > 0 && line + step <= lines.oldest; line += step) add(line);
  while (wanted > 0) add(last);
  return file.endVariable();
}

}  // namespace kest::persistence
