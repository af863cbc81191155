// The non-volatile value log: a few reals, such as life counters, that outlast restarts and new builds alike.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "persistence/replacement_file.h"
#include "platform/platform.h"
#include "values/tables.h"

namespace kest::persistence {

// For one task only: the buffer has no lock.
class ValueLog {
 public:
  static constexpr int32_t kHighestIndex = 2000;
  static constexpr int32_t kWriteCountIndex = -1;

  ValueLog(platform::Platform& platform, const ApplicationIdentity& identity);

  // Puts a value into the buffer, and with `write` saves the values 0 to `index`. True only when they were saved.
  bool EElog(int32_t index, bool write, float value);
  // Reads the file afresh. Gives 0 for a value that it does not hold.
  float EEget(int32_t index);

  // For the shell. The load takes only a whole file.
  void NVLogReadBuffer();
  float NVLogReadBufferElement(int32_t index) const;
  int32_t GetCountNumWrites() const { return static_cast<int32_t>(_NVnumWrites); }
  // The number of values, or -1 unless the file is whole. Reports nothing.
  int32_t NVLogReadTable();

 private:
  // How far the reading of a file got.
  struct Reading {
    int32_t highestIndex = -1;  // stays -1 unless both counts are good
    uint32_t writeCount = 0;
    std::string_view faultyField;  // empty when the file is whole
    std::optional<int32_t> firstMissingValue;
  };

  std::optional<Reading> readIntoBuffer();
  void reportFault(const Reading& reading);

  bool writeFile(int32_t highestIndex);
  bool writeContent(ReplacementFile& file, int32_t highestIndex);

  platform::Platform& platform_;
  const std::string fileName_;
  const std::string heading_;

  std::array<float, kHighestIndex + 1> _NVlogBuffer{};
  int32_t _NumNvValues = 0;   // the highest index that NVLogReadBuffer loaded
  uint32_t _NVnumWrites = 0;  // attempts, failed ones included
  bool ExistingNVFile = false;
};

}  // namespace kest::persistence
