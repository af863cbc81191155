// Builds the trend log's lists from the compiled-in values and the configuration file. See docs/files.md.
#pragma once

#include <optional>
#include <span>

#include "persistence/trend_lists.h"
#include "platform/platform.h"
#include "values/directory.h"
#include "values/logged_value.h"

namespace kest::persistence {

class TrendConfiguration {
 public:
  static constexpr std::string_view kFileName = "TREND_DLOG.logConfig";

  TrendConfiguration(platform::Platform& platform, const ApplicationTables& tables)
      : platform_(platform), directory_(tables) {}

  // False, after a report, when a memory block of that size is too small for them.
  bool loadStatic(std::span<const LoggedValue> values, size_t memoryBytes);
  // Reads the file if it has changed, and drops its entries if it is gone. Nothing may be sampling meanwhile.
  void readDynamicConfiguration();

  const TrendLists& lists() const { return lists_; }
  // The file's revision text.
  const TextSlot& name() const { return name_; }
  bool hasError() const { return errorCount_ > 0; }

 private:
  enum class Fault {
    ImproperLine,
    NotFound,
    UnsupportedType,
    FirstLine,
    Truncated,
    SecondRevision,
    AlsoStatic,
    AlsoDynamic,
    Overflow,
  };

  void InitConfiguration();
  void readLines(platform::FileId file);
  // False once there is no room for further lines.
  bool takeLine(std::string_view line);
  bool AddToConfiguration(std::string_view detail, std::string_view tag);
  void ReportIfDuplicate(const TrendList& list);
  void ReportCfgFileError(Fault fault, std::string_view item);
  void log(std::string_view format, std::string_view item);

  platform::Platform& platform_;
  const Directory directory_;
  size_t memoryBytes_ = 0;

  TrendLists lists_;
  size_t requestCount_ = 0;
  TextSlot name_;
  int errorCount_ = 0;                                         // in the loaded file
  std::optional<platform::FileTime> iLoadedConfigurationDate;  // nothing when there is no file, or it has no date
};

}  // namespace kest::persistence
