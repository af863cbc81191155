/*
 * Turns a tool's change of a value into one line of text for the platform's log function, but only
 * after LogTuneEvent has found that function, the log enabled and the two values different.
 */
#include "persistence/tune_log.h"

#include <algorithm>
#include <string>

namespace kest::persistence {
namespace {

constexpr size_t kMaxLineLength = 219;  // with the newline
constexpr size_t kMaxOriginatorLength = 40;

struct ValueText {
  std::string operator()(bool value) const { return value ? "1" : "0"; }
  std::string operator()(float value) const { return std::to_string(value); }  // six decimals
  std::string operator()(int32_t value) const { return std::to_string(value); }
  std::string operator()(HVTime value) const { return std::to_string(static_cast<int32_t>(value.seconds)); }
  std::string operator()(const TextSlot& value) const { return value.c_str(); }
};

bool isControlCharacter(char character) { return static_cast<unsigned char>(character) < ' ' || character == '\x7F'; }

std::string lineOf(const TuneChange& change) {
  const auto shown = [&](const ValueCopy& value) { return change.secret ? "****" : std::visit(ValueText{}, value); };
  std::string line(change.name);
  line.append(", ").append(shown(change.oldValue));
  line.append(std::holds_alternative<HVTime>(change.newValue) ? ", (new seconds)" : ", (new)");
  line.append(shown(change.newValue)).append(", ").append(change.originator.substr(0, kMaxOriginatorLength));
  // Cut to 218 characters so that the newline still fits into 219. The cut takes the end of the
  // line, so a long name or text costs the originator first.
  line.resize(std::min(line.size(), kMaxLineLength - 1));
  // Texts and login names come from outside, and must not forge a line of their own.
  std::ranges::replace_if(line, isControlCharacter, '?');
  return line.append("\n");
}

}  // namespace

void TuneLog::LogTuneEvent(const TuneChange& change) const {
  const auto& log = os_.HVOS_FindSymbol(&platform::Symbols::HVLogTuneChangeMsg);
  // A platform without the function logs nothing. A secret change still gives a line, with both
  // values as ****.
  if (log && enabled_() && differ(change.oldValue, change.newValue)) log(lineOf(change));
}

}  // namespace kest::persistence
