// The 32-bit number by which a tool names a value.
#pragma once

#include "service/protocol.h"
#include "values/tables.h"

namespace kest::service {

enum class TableKind : uint8_t {
  Directory = 0x0,
  ControlItems = 0x1,
  Structures = 0x4,
  ValuesReadOnly = 0xB,
  EventLists = 0xC,
  ValuesUnwritten = 0xD,  // the value table again; no write accepts it
  RecordArrays = 0xE,
  Values = 0xF,
};

// Bits 31-29 access class, 28-24 value type, 23-20 table kind, 19-0 row. A handle comes from the tool, so the class
// and type in it are only claims: the table's row decides.
struct ValueHandle {
  uint32_t bits = 0;

  constexpr AccessClass access() const { return static_cast<AccessClass>(bits >> 29); }
  constexpr TableKind kind() const { return static_cast<TableKind>(bits >> 20 & 0xF); }
  constexpr uint32_t row() const { return bits & 0xFFFFF; }

  // An event list's handle holds these two in place of a row.
  constexpr int listNumber() const { return bits & 0xFF; }
  constexpr int listReadLevel() const { return bits >> 16 & 0xF; }

  constexpr TypeCode GetValueType() const {
    switch (bits >> 24 & 0x1F) {
      case 0x01: return TypeCode::Boolean;
      case 0x02: return TypeCode::Float;
      case 0x04: return TypeCode::Integer;
      case 0x08: return TypeCode::Unsigned;
      case 0x09: return TypeCode::Time;
      case 0x0A: return TypeCode::Structure;
      case 0x10: return TypeCode::Text;
      case 0x14: return TypeCode::TextHash;
      default: return TypeCode::None;
    }
  }

  // Whether the handle's type is a way to reach a value of that type.
  constexpr bool fits(ValueType type) const {
    constexpr std::array kCodes{TypeCode::Boolean, TypeCode::Float, TypeCode::Integer, TypeCode::Time, TypeCode::Text};
    return GetValueType() == kCodes[static_cast<size_t>(type)] ||
           (type == ValueType::Text && GetValueType() == TypeCode::TextHash);
  }

  friend constexpr bool operator==(const ValueHandle&, const ValueHandle&) = default;
};

// The two control items.
inline constexpr ValueHandle kControlTimeHandle{0xC9100000};
inline constexpr ValueHandle kInterfaceDefinitionHandle{0xD0100001};

}  // namespace kest::service
