#include "persistence/datalog_file.h"

#include <algorithm>
#include <utility>

namespace kest::persistence {
namespace {

using platform::HVIO_sprintf;

constexpr std::string_view kTitle = "Halvoran Binary Datalog File (MOTOROLA)";
constexpr float kFormatVersion = 1.1f;
constexpr int32_t kHighestFileNumber = 5;

// Fields of a label and a value, each ended by a carriage return. A zero follows in the file.
std::string systemInfoBlob(const DatalogContext& context, const DatalogHeader& header) {
  std::string blob;
  const auto field = [&blob](std::string_view label, std::string_view value) {
    blob.append(label).append(":").append(value).append("\r");
  };
  const ApplicationIdentity& identity = context.identity;
  field("Control Name", context.platform.library.HVGetTargetName());
  field("Dynamic Configuration Name", header.configurationName);
  if (header.minimumIntervalMs) field("MIN_INTVL", HVIO_sprintf("%d MS", *header.minimumIntervalMs));
  field("Version OS", identity.OSVersionNumber);
  field("Release Date OS", identity.OSReleaseDate);
  field("Name App", identity.uvAppName);
  field("Build Date App", identity._uvGENDATE);
  field("FRG Date", identity._FrgDate);
  for (int number = 1; const DesignFile& file : identity.designFiles) {
    field(HVIO_sprintf("BDX File %d", number), file.name);
    field(HVIO_sprintf("Date BDX File %d", number++), file.date);
  }
  return blob;
}

std::string_view typeText(ValueType type) {
  if (type == ValueType::Bool) return "b";
  return type == ValueType::Real ? "A4" : "I4";
}

}  // namespace

DatalogFile::DatalogFile(DatalogContext& context, const std::string& stem)
    : context_(context), file_(context.platform.files, stem + ".log", stem + ".tmp") {}

bool DatalogFile::create() {
  if (!file_.create()) context_.platform.os.printf("Error opening DataLog File %s\n", file_.temporaryName());
  return file_.good();
}

bool DatalogFile::writeHeader(const DatalogHeader& header) {
  constexpr size_t kNumberFields = 4;
  const std::string blob = systemInfoBlob(context_, header);
  writeTerminated(kTitle);
  file_.writeBig(kFormatVersion);
  writeCount((header.loggerName.size() + 1) + kNumberFields * kWordBytes + (blob.size() + 1));
  writeTerminated(header.loggerName);
  file_.writeBig(header.timeStamp.seconds);
  file_.writeBig(header.timeStamp.microseconds);
  writeCount(header.variableCount);
  writeCount(blob.size() + 1);
  writeTerminated(blob);
  return file_.good();
}

void DatalogFile::WriteCDFVarHeader(const VariableHeader& variable) {
  constexpr size_t kNumberFields = 3;
  const std::array texts{variable.tag, variable.source, typeText(variable.type)};
  size_t length = kNumberFields * kWordBytes;
  for (const std::string_view text : texts) length += text.size() + 1;

  writeCount(length);
  for (const std::string_view text : texts) writeTerminated(text);
  file_.writeBig(variable.periodMs);
  writeCount(variable.sampleCount);
  file_.writeBig<int32_t>(variable.dynamic);
  packsBits_ = variable.type == ValueType::Bool;
}

void DatalogFile::addSample(uint32_t sample) {
  if (packsBits_) {
    AddBooleanBit(sample != 0);
  } else {
    addWord(sample);
  }
}

bool DatalogFile::endVariable() {
  FinishBooleanWord();
  writeWords();
  return file_.good();
}

bool DatalogFile::commit(std::string_view failure) {
  const bool replaced = file_.commit() == ReplacementFile::Outcome::Replaced;
  if (!replaced) reportFailure(PrintLocation::NotSaved, failure);
  return replaced;
}

void DatalogFile::abandon(PrintLocation where, std::string_view failure) {
  reportFailure(where, failure);
  file_.abandon();
}

void DatalogFile::writeTerminated(std::string_view text) {
  file_.write(text);
  file_.writeBig<uint8_t>(0);
}

// The first sample of a word is its highest bit.
void DatalogFile::AddBooleanBit(bool value) {
  booleanWord_ |= uint32_t{value} << (kBitsPerWord - ++bitCount_);
  if (bitCount_ == kBitsPerWord) FinishBooleanWord();
}

void DatalogFile::FinishBooleanWord() {
  if (std::exchange(bitCount_, 0) > 0) addWord(std::exchange(booleanWord_, 0));
}

void DatalogFile::addWord(uint32_t word) {
  storeBig(std::span(words_).subspan(kWordBytes * wordCount_++), word);
  if (wordCount_ == kBufferWords) writeWords();
}

void DatalogFile::writeWords() {
  if (wordCount_ > 0) file_.write(std::span(words_).first(kWordBytes * std::exchange(wordCount_, 0)));
}

void DatalogFile::reportFailure(PrintLocation where, std::string_view failure) {
  context_.DLogLocationVal1 = where;
  context_.platform.events.SendAppEvent(platform::AppEventCode::Information, failure);
}

void reportCutShort(DatalogContext& context, std::string_view fileName) {
  context.platform.events.SendAppEvent(
      platform::AppEventCode::Information,
      "Print of " + std::string(fileName) + " did not end before the stop and may be lost");
}

std::string numberedStem(std::string_view name, int32_t fileNumber) {
  return HVIO_sprintf("%s%d", name, std::clamp<int32_t>(fileNumber, 1, kHighestFileNumber)).c_str();
}

}  // namespace kest::persistence
