#include "persistence/tunables_file.h"

#include "persistence/save_file.h"

namespace kest::persistence {
namespace {

using Reason = UnusableTunables::Reason;

constexpr std::string_view kTextFormTitle = "EE Tunables Save File (Text Format)";
constexpr size_t kNumberBytes = 4;
constexpr size_t kMarginBytes = 460;

std::optional<Reason> ReadValidateEEFileHeading(SaveFileReader& reader, const ApplicationIdentity& identity) {
  const std::string title = reader.hGetLine();
  if (title != kTunablesTitle && title != kTextFormTitle) return Reason::NoTitle;
  if (reader.hGetLine() != applicationLine(identity)) return Reason::OtherBuild;
  if (title == kTextFormTitle) return Reason::TextForm;
  return std::nullopt;
}

std::optional<ValueCopy> readEntry(SaveFileReader& reader, ValueType type) {
  if (type == ValueType::Text) return reader.text(TextSlot::kSize);
  const auto word = reader.number<uint32_t>();
  if (!word) return std::nullopt;
  switch (type) {
    case ValueType::Bool: return *word != 0;
    case ValueType::Real: return std::bit_cast<float>(*word);
    case ValueType::Int: return static_cast<int32_t>(*word);
    default: return HVTime{.seconds = *word};
  }
}

template <class T>
bool assign(T& target, const std::optional<T>& read) {
  if (read) target = *read;
  return read.has_value();
}

bool readSystemInformation(SaveFileReader& reader, SavedTunables& saved) {
  for (ServicePasswords& task : saved.passwords) {
    for (const auto level : kPasswordOrder) {
      if (!assign(task.*level, reader.number<int16_t>())) return false;
    }
  }
  for (TextSlot& identifier : saved.identifiers) {
    if (!assign(identifier, reader.text(kIdentifierBytes))) return false;
  }
  return true;
}

struct EntryWriter {
  bool operator()(bool value) const { return file.writeBig<int32_t>(value); }
  bool operator()(float value) const { return file.writeBig(value); }
  bool operator()(int32_t value) const { return file.writeBig(value); }
  bool operator()(HVTime value) const { return file.writeBig(value.seconds); }
  bool operator()(const TextSlot& value) const { return writeText(file, value.view(), TextSlot::kSize); }

  ReplacementFile& file;
};

}  // namespace

std::variant<SavedTunables, UnusableTunables> parseTunables(std::span<const uint8_t> content,
                                                            const ApplicationTables& tables, size_t curveValueCount) {
  SaveFileReader reader(content);
  if (const auto fault = ReadValidateEEFileHeading(reader, tables.identity)) return UnusableTunables{*fault};

  SavedTunables saved;
  if (!assign(saved._eeGENDATE, reader.text(kDateBytes))) return UnusableTunables{Reason::CutShort, "GENDATE"};
  for (const EeTableEntry& row : tables._eeinittab) {
    const auto value = readEntry(reader, row.slot.type);
    if (!value) return UnusableTunables{Reason::CutShort, entryKindName(row.slot.type)};
    saved.rows.push_back(*value);
  }
  if (!readSystemInformation(reader, saved)) return UnusableTunables{Reason::CutShort, "system information"};
  saved.curveValues.resize(curveValueCount);
  for (float& value : saved.curveValues) {
    if (!assign(value, reader.number<float>())) return UnusableTunables{Reason::CutShort, "CAL_CUR"};
  }
  return saved;
}

size_t tunablesRoomNeeded(const ApplicationTables& tables, size_t curveValueCount) {
  const size_t headingBytes = (kTunablesTitle.size() + 1) + (applicationLine(tables.identity).size() + 1);
  size_t bytes = headingBytes + kDateBytes + kNumberBytes * curveValueCount + kMarginBytes;
  for (const EeTableEntry& row : tables._eeinittab) {
    bytes += row.slot.type == ValueType::Text ? TextSlot::kSize : kNumberBytes;
  }
  return bytes;
}

std::string_view entryKindName(ValueType type) {
  constexpr std::array<std::string_view, kValueTypeCount> kNames{"HVBOOLEAN", "REAL", "INTEGER", "HVTIMER", "STRNG"};
  return kNames[static_cast<size_t>(type)];
}

bool writeEntry(ReplacementFile& file, const ValueCopy& value) { return std::visit(EntryWriter{file}, value); }

bool writeText(ReplacementFile& file, std::string_view text, size_t fieldBytes) {
  const TextSlot padded(text.substr(0, fieldBytes - 1));
  return file.write(std::string_view(padded.bytes().data(), fieldBytes));
}

}  // namespace kest::persistence
