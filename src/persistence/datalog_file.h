// Writes the binary datalog file that both data loggers print. See docs/files.md.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "persistence/replacement_file.h"
#include "platform/platform.h"
#include "values/tables.h"

namespace kest::persistence {

inline constexpr std::string_view kStaticConfigurationName = "<static configuration only>";

// For diagnosis: how far a print got, or where it failed.
enum class PrintLocation : uint32_t {
  None = 0,
  Begun = 0x11111111,
  Created = 0x22220000,
  Done = 0x66660000,
  NoRoom = 0x12341111,
  Header = 0x12342222,
  StaticOrAnalog = 0x12343333,
  DynamicOrBoolean = 0x12344444,
  NotSaved = 0x12345555,
};

// What the two loggers share.
struct DatalogContext {
  platform::Platform& platform;
  const ApplicationIdentity& identity;
  PrintLocation DLogLocationVal1 = PrintLocation::None;
};

struct DatalogHeader {
  std::string_view loggerName;
  HVTime timeStamp;
  size_t variableCount;
  std::string_view configurationName = kStaticConfigurationName;
  std::optional<int32_t> minimumIntervalMs;
};

struct VariableHeader {
  std::string_view tag;
  std::string_view source;
  ValueType type;  // a real, an integer or a boolean
  int32_t periodMs;
  size_t sampleCount;
  bool dynamic = false;  // from the configuration file
};

// One print. After a successful `create` it ends with `commit` or `abandon`.
class DatalogFile {
 public:
  // The data go to `stem`.tmp, which becomes `stem`.log.
  DatalogFile(DatalogContext& context, const std::string& stem);

  // A failure is printed on the console.
  bool create();
  // True while every write so far has succeeded.
  bool writeHeader(const DatalogHeader& header);

  // A variable is its header, its samples from the oldest on, and the end.
  void WriteCDFVarHeader(const VariableHeader& variable);
  // The bits of a real or an integer; a boolean is true unless 0.
  void addSample(uint32_t sample);
  // True while every write so far has succeeded.
  bool endVariable();

  // Both send `failure` as an event, and leave the previous file in place.
  bool commit(std::string_view failure);
  void abandon(PrintLocation where, std::string_view failure);

  // The file that the print replaces.
  const std::string& fileName() const { return file_.name(); }

 private:
  static constexpr size_t kWordBytes = sizeof(uint32_t);
  static constexpr size_t kBufferWords = 128;
  static constexpr int kBitsPerWord = 32;

  void writeCount(size_t count) { file_.writeBig(static_cast<int32_t>(count)); }
  void writeTerminated(std::string_view text);
  void AddBooleanBit(bool value);
  void FinishBooleanWord();
  void addWord(uint32_t word);
  void writeWords();
  void reportFailure(PrintLocation where, std::string_view failure);

  DatalogContext& context_;
  ReplacementFile file_;

  bool packsBits_ = false;
  uint32_t booleanWord_ = 0;
  int bitCount_ = 0;
  std::array<uint8_t, kBufferWords * kWordBytes> words_{};
  size_t wordCount_ = 0;
};

// The rhythm of both print tasks.
inline constexpr uint32_t kLoggerStackBytes = 8192;
inline constexpr int kLoggerPriority = 42;
inline constexpr uint32_t kLoggerStartDelayMs = 1000;
inline constexpr uint32_t kLoggerPollMs = 100;
inline constexpr uint32_t kPrintPauseMs = 5;

// `name` and the file number, which is limited to 1..5.
std::string numberedStem(std::string_view name, int32_t fileNumber);

// A stop ends a print task wherever it is, on a disk that may never answer again. The print that it cuts short leaves
// the previous file, and this says so.
void reportCutShort(DatalogContext& context, std::string_view fileName);

}  // namespace kest::persistence
