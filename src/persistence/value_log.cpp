/*
 * Keeps a buffer of reals and a file with the values 0 to some highest index, together with a
 * count of writes. EElog fills the buffer and, when asked, writes the file through a temporary
 * one. EEget, NVLogReadBuffer and NVLogReadTable go through readIntoBuffer, which stops at the
 * first faulty field and tells how far it came. Reads land in the same buffer that EElog fills, so
 * they replace values that were set there but not yet saved. What readIntoBuffer expects must
 * match what writeContent writes, field by field.
 */
#include "persistence/value_log.h"

#include "persistence/report.h"
#include "persistence/save_file.h"

namespace kest::persistence {
namespace {

using platform::HVIO_sprintf;
using platform::Symbols;

constexpr std::string_view kTitle = "NVLog Variables Save File (Binary Format)";
constexpr size_t kMarginBytes = 256;
// More than the heading and the most values that a file can hold.
constexpr size_t kReadLimitBytes = 16 * 1024;

constexpr size_t dataBytes(int32_t highestIndex) {
  // The two counts and the reals 0 to highestIndex: for 2000 that is 8 + 4 * 2001 = 8012 bytes.
  return 2 * sizeof(int32_t) + sizeof(float) * static_cast<size_t>(highestIndex + 1);
}

}  // namespace

ValueLog::ValueLog(platform::Platform& platform, const ApplicationIdentity& identity)
    : platform_(platform),
      fileName_(std::string(identity.uvAppName) + ".nlg"),
      heading_(std::string(kTitle) + "\n" + applicationLine(identity) + "\n") {}

bool ValueLog::EElog(int32_t index, bool write, float value) {
  if (index < 0 || index > kHighestIndex) return false;
  _NVlogBuffer[index] = value;
  if (!write) return false;

  // The platform may be copying the folder, and must not copy half a file.
  const auto& block = platform_.os.HVOS_FindSymbol(&Symbols::blockDirectorySync);
  const auto& syncRunning = platform_.os.HVOS_FindSymbol(&Symbols::directorySyncRunning);
  // Blocks new copies before waiting for a running one; the other way round a copy could begin
  // between the wait and the write. A platform that lacks either symbol skips that step.
  if (block) block(true);
  while (syncRunning && syncRunning()) platform_.os.HVOS_SleepMillisec(1);
  // The file ends at this index: after a save at index 20, one at index 5 leaves a file of six
  // values.
  const bool written = writeFile(index);
  if (block) block(false);
  return written;
}

float ValueLog::EEget(int32_t index) {
  const auto reading = readIntoBuffer();
  ExistingNVFile = reading.has_value();
  if (!reading) return 0.0f;
  reportFault(*reading);
  if (index == kWriteCountIndex) {
    _NVnumWrites = reading->writeCount;
    return static_cast<float>(GetCountNumWrites());
  }
  return index >= 0 && index <= reading->highestIndex ? _NVlogBuffer[index] : 0.0f;
}

void ValueLog::NVLogReadBuffer() {
  // Reset first, so a missing or faulty file leaves NVLogReadBufferElement giving 0.
  // ExistingNVFile is needed beside the index, because a highest index of 0 means a file with one
  // value.
  _NumNvValues = 0;
  ExistingNVFile = false;
  const auto reading = readIntoBuffer();
  if (!reading) return;
  if (!reading->faultyField.empty()) return reportFault(*reading);
  _NumNvValues = reading->highestIndex;
  _NVnumWrites = reading->writeCount;
  ExistingNVFile = true;
}

float ValueLog::NVLogReadBufferElement(int32_t index) const {
  return ExistingNVFile && index >= 0 && index <= _NumNvValues ? _NVlogBuffer[index] : 0.0f;
}

int32_t ValueLog::NVLogReadTable() {
  const auto reading = readIntoBuffer();
  return reading && reading->faultyField.empty() ? reading->highestIndex + 1 : -1;
}

std::optional<ValueLog::Reading> ValueLog::readIntoBuffer() {
  const auto content = readFile(platform_.files, fileName_, kReadLimitBytes);
  if (!content) return std::nullopt;
  SaveFileReader reader(*content);
  // The heading is not compared: the values belong to the turbine, whichever build wrote them.
  reader.hGetLine();
  reader.hGetLine();

  const auto highestIndex = reader.number<int32_t>();
  if (!highestIndex) return Reading{.faultyField = "num_values"};
  const auto writeCount = reader.number<uint32_t>();
  if (!writeCount) return Reading{.faultyField = "count"};
  // The count is sound even where the values are not, and writes go on counting from it.
  if (*highestIndex < 0 || *highestIndex > kHighestIndex) {
    return Reading{.writeCount = *writeCount, .faultyField = "buffer"};
  }

  // The range check above bounds this loop, since the highest index comes from the file and the
  // buffer ends at 2000. If value 5 is missing, values 0 to 4 have already replaced those in the
  // buffer.
  for (int32_t index = 0; index <= *highestIndex; ++index) {
    const auto value = reader.number<float>();
    if (!value) return Reading{*highestIndex, *writeCount, "value", index};
    _NVlogBuffer[index] = *value;
  }
  return Reading{*highestIndex, *writeCount};
}

void ValueLog::reportFault(const Reading& reading) {
  // Asked first, because such a reading also names a faulty field and would otherwise be reported
  // without its index.
  if (reading.firstMissingValue) {
    platform_.os.printf("Error in ReadNVLogTable(value%d)\n", *reading.firstMissingValue);
    platform_.events.SendAppEvent(platform::AppEventCode::Error, "Error in ReadNVLogTable(value)");
  } else if (!reading.faultyField.empty()) {
    reportError(platform_, HVIO_sprintf("Error in ReadNVLogTable(%s)", reading.faultyField));
  }
}

bool ValueLog::writeFile(int32_t highestIndex) {
  ReplacementFile file(platform_.files, fileName_, fileName_ + ".tmp");
  if (!file.create()) {
    reportError(platform_, "Error opening NVlog FileName " + file.temporaryName());
    return false;
  }
  // Raised before the content is written, since the count is part of it. A failed attempt keeps
  // its number: after 7, a write that fails from here on and then a good one leave 9 in the file.
  ++_NVnumWrites;
  if (!writeContent(file, highestIndex)) {
    file.abandon();
    return false;
  }
  using enum ReplacementFile::Outcome;
  const auto outcome = file.commit();
  if (outcome == NotFlushed) {
    reportError(platform_, "Error flushing file " + file.temporaryName());
    return false;
  }
  if (outcome == NotRenamed) reportError(platform_, "Error renaming file " + file.temporaryName());
  if (outcome == NotSynced) reportError(platform_, "Error syncing the folder of file " + fileName_);
  ExistingNVFile = outcome == Replaced;
  return ExistingNVFile;
}

bool ValueLog::writeContent(ReplacementFile& file, int32_t highestIndex) {
  if (!platform_.files.HVOS_DriveSpaceAvailable(heading_.size() + dataBytes(highestIndex) + kMarginBytes)) {
    platform_.events.SendAppEvent(platform::AppEventCode::Error, "Insufficient memory space for NVLog file");
    return false;
  }
  const auto check = [this](bool written, std::string_view message) {
    if (!written) reportError(platform_, message);
    return written;
  };
  const auto writeValue = [&file](float value) { return file.writeBig(value); };
  return check(file.write(heading_), "Error in WriteEETable Heading") &&
         check(file.writeBig(highestIndex), "Error in WriteNVlogTable(num_vars)") &&
         check(file.writeBig(_NVnumWrites), "Error in WriteNVlogTable(Count)") &&
         check(std::ranges::all_of(std::span(_NVlogBuffer).first(highestIndex + 1), writeValue),
               "Error in WriteEETable(REAL)");
}

}  // namespace kest::persistence
