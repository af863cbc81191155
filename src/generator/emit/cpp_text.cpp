// Spells constants and files in C++.
#include <charconv>

#include "generator/emit/emit.h"

namespace kest::generator {

std::string literal(ValueType type, double number) {
  switch (type) {
    case ValueType::Bool: return number != 0 ? "true" : "false";
    case ValueType::Int: return number == INT32_MIN ? "INT32_MIN" : std::to_string(static_cast<int32_t>(number));
    case ValueType::Time: return "HVTime{}";
    case ValueType::Text: return "\"\"_text";
    case ValueType::Real: break;
  }
  // The shortest digits that read back as the same float.
  std::array<char, 32> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<float>(number)).ptr;
  const std::string text(digits.data(), end);
  return text + (text.find_first_of(".e") == std::string::npos ? ".0f" : "f");
}

std::string quoted(std::string_view text) {
  std::string result = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\' || c == '?') result += '\\';
    result += c == '\n' ? "\\n" : std::string(1, c);
  }
  return result + '"';
}

std::string slotLiteral(Slot slot) {
  constexpr std::array<std::string_view, kValueTypeCount> kTypes{"Bool", "Real", "Int", "Time", "Text"};
  return "{" + fmt("ValueType::{}, {}", kTypes[static_cast<size_t>(slot.type)], slot.index) + "}";
}

std::string sourceFile(const std::set<std::string>& headers, const std::string& body) {
  std::string text = "// Generated from the diagrams. Do not edit.\n";
  for (const std::string& header : headers) text += "#include " + quoted(header) + "\n";
  return text + "\nnamespace kest::generated {\n\n" + body + "\n}  // namespace kest::generated\n";
}

}  // namespace kest::generator
