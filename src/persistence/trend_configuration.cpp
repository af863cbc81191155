#include "persistence/trend_configuration.h"

#include <set>

#include "persistence/datalog_file.h"

namespace kest::persistence {
namespace {

using platform::FileId;

constexpr std::string_view kTitle = "HALVORAN DATA_LOG_M Configuration File";
constexpr std::string_view kRevisionDetail = "[Revision]";
constexpr std::string_view kBlanks = " \t";

constexpr size_t kMinLineLength = 3;
constexpr size_t kMaxLineLength = 255;
constexpr size_t kMaxTextLength = 60;  // of a tag or a source name

// The compiled-in entries may count on the lower half of the memory block, and the file's on the upper half.
constexpr size_t kBytesPerStaticEntry = 2 * DataLogConfigEntry::kCountedBytes;
constexpr size_t kBytesPerRequest = DataLogConfigEntry::kCountedBytes + sizeof(int32_t);
constexpr size_t kRequestMarginBytes = 200;

constexpr int kMaxLoggedErrors = 5;
constexpr uint32_t kErrorPauseMs = 300;
constexpr uint32_t kBlockPauseMs = 5;

// Reads a little at a time, so that a long file does not hold the processor.
class LineReader {
 public:
  LineReader(platform::Platform& platform, FileId file) : platform_(platform), file_(file) {}

  // Nothing at the end of the file. A zero byte ends a line, or, at the start of one, the file.
  std::optional<std::string> ReadLine() {
    char next = GetNextFileChar();
    if (next == '\0') return std::nullopt;
    std::string line;
    for (; next != '\0' && next != '\n' && next != '\r'; next = GetNextFileChar()) {
      if (line.size() < kMaxLineLength) line.push_back(next);
    }
    return line;
  }

 private:
  char GetNextFileChar() {
    if (iReadBufferCur == iReadBufferEnd) {
      iReadBufferCur = 0;
      iReadBufferEnd = platform_.files.HVOS_ReadFileBytes(file_, szReadBuffer).value_or(0);
      if (iReadBufferEnd == 0) return '\0';
      platform_.os.HVOS_SleepMillisec(kBlockPauseMs);
    }
    return static_cast<char>(szReadBuffer[iReadBufferCur++]);
  }

  platform::Platform& platform_;
  const FileId file_;
  std::array<uint8_t, 256> szReadBuffer{};
  size_t iReadBufferCur = 0;
  size_t iReadBufferEnd = 0;
};

std::string_view withoutLeadingBlanks(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(kBlanks), text.size()));
}

bool isCommentLine(std::string_view line) {
  const std::string_view content = withoutLeadingBlanks(line);
  return content.empty() || content.starts_with('/');
}

std::pair<std::string_view, std::string_view> ExtractDetailAndTag(std::string_view line) {
  const std::string_view content = withoutLeadingBlanks(line);
  const std::string_view detail = content.substr(0, content.find_first_of(kBlanks));
  return {detail, withoutLeadingBlanks(content.substr(detail.size()))};
}

}  // namespace

bool TrendConfiguration::loadStatic(std::span<const LoggedValue> values, size_t memoryBytes) {
  memoryBytes_ = memoryBytes;
  const size_t maxItemsInConfiguration = memoryBytes / kBytesPerStaticEntry;
  if (values.size() > maxItemsInConfiguration) {
    platform_.os.print("FATAL ERROR: Not Enough RAM available for DataLogM block values.\n");
    platform_.events.SendAppEvent(platform::AppEventCode::Error,
                                  "FATAL ERROR: Not Enough RAM available for DataLogM block values");
    return false;
  }
  for (const LoggedValue& value : values) {
    TrendList& list = lists_(value.group, value.slot.type);
    list.entries.push_back({value.slot, value.source, value.tag});
    ++list.staticCount;
  }
  return true;
}

void TrendConfiguration::readDynamicConfiguration() {
  const FileId file = platform_.files.HVOS_OpenFileRead(kFileName);
  if (file == FileId::None) {
    InitConfiguration();
    name_ = kStaticConfigurationName;
    return;
  }
  const auto date = platform_.files.HVOS_GetFileDate(file);
  if (!date || date != iLoadedConfigurationDate) {
    InitConfiguration();
    iLoadedConfigurationDate = date;
    log("%s Loaded new configuration '%s'", kFileName);
    readLines(file);
    for (const TrendList& list : lists_) ReportIfDuplicate(list);
  }
  platform_.files.HVOS_CloseFile(file);
}

void TrendConfiguration::InitConfiguration() {
  for (TrendList& list : lists_) list.entries.resize(list.staticCount);
  requestCount_ = 0;
  name_ = {};
  errorCount_ = 0;
  iLoadedConfigurationDate.reset();
}

void TrendConfiguration::readLines(FileId file) {
  LineReader reader(platform_, file);
  if (const std::string first = reader.ReadLine().value_or(""); first != kTitle) {
    return ReportCfgFileError(Fault::FirstLine, first);
  }
  while (const auto line = reader.ReadLine()) {
    if (line->size() >= kMinLineLength && !isCommentLine(*line) && !takeLine(*line)) return;
  }
}

bool TrendConfiguration::takeLine(std::string_view line) {
  auto [detail, tag] = ExtractDetailAndTag(line);
  if (tag.empty()) {
    ReportCfgFileError(Fault::ImproperLine, line);
    return true;
  }
  if (tag.size() > kMaxTextLength) {
    tag = tag.substr(0, kMaxTextLength);
    ReportCfgFileError(Fault::Truncated, tag);
  }
  if (detail != kRevisionDetail) return AddToConfiguration(detail, tag);
  if (name_.view().empty()) {
    name_ = tag;
  } else {
    ReportCfgFileError(Fault::SecondRevision, tag);
  }
  return true;
}

bool TrendConfiguration::AddToConfiguration(std::string_view detail, std::string_view tag) {
  const DirectoryRow* row = directory_.get_dbug_address(detail).row;
  if (!row || (row->kind != 'A' && row->kind != 'I' && row->kind != 'B')) {
    ReportCfgFileError(row ? Fault::UnsupportedType : Fault::NotFound, detail);
    return true;
  }
  lists_(row->group, row->slot.type)
      .entries.push_back({row->slot, std::string(detail.substr(0, kMaxTextLength)), std::string(tag)});
  const bool roomLeft = ++requestCount_ * kBytesPerRequest + kRequestMarginBytes <= memoryBytes_ - memoryBytes_ / 2;
  if (!roomLeft) ReportCfgFileError(Fault::Overflow, detail);
  return roomLeft;
}

// A duplicate stays in the list, and is sampled twice.
void TrendConfiguration::ReportIfDuplicate(const TrendList& list) {
  const std::span entries(list.entries);
  const auto compiledIn = entries.first(list.staticCount);
  std::set<std::string_view> seen;
  for (const DataLogConfigEntry& entry : entries.subspan(list.staticCount)) {
    if (!seen.insert(entry.source).second) {
      ReportCfgFileError(Fault::AlsoDynamic, entry.source);
    } else if (std::ranges::find(compiledIn, entry.source, &DataLogConfigEntry::source) != compiledIn.end()) {
      ReportCfgFileError(Fault::AlsoStatic, entry.source);
    }
  }
}

void TrendConfiguration::ReportCfgFileError(Fault fault, std::string_view item) {
  // In the order of Fault.
  constexpr std::array<std::string_view, 9> kFormats{
      "Improper line '%s'",
      "Could not find '%s'",
      "Unsupported value type for '%s'",
      "First line of file unexpected '%s'",
      "String truncated to '%s'",
      "Duplicate revision string ignored ('%s')",
      "Duplicate definition (static/dynamic) for '%s'",
      "Duplicate definition (dynamic/dynamic) for '%s'",
      "Configuration overflow truncated at ('%s')",
  };
  if (errorCount_ == kMaxLoggedErrors) return;
  platform_.os.HVOS_SleepMillisec(kErrorPauseMs);
  if (++errorCount_ == 1) {
    platform_.events.SendAppEvent(platform::AppEventCode::Information,
                                  "DATA_LOG_M Configuration error:  See LogFile.txt for details");
  }
  log(std::string("%s Configuration error:  ").append(kFormats[static_cast<size_t>(fault)]), item);
  if (errorCount_ == kMaxLoggedErrors) {
    platform_.library.logMsg("Max error count reached.  Further errors from this file will not be logged...\n");
  }
}

// The newline is added afterwards, so that a line that the formatter cuts still ends.
void TrendConfiguration::log(std::string_view format, std::string_view item) {
  const auto line = platform::HVIO_sprintf(format, platform_.library.HVGetTime(), item);
  platform_.library.logMsg(std::string(line.view()).append("\n"));
}

}  // namespace kest::persistence
