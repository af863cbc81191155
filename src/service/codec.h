// Takes arguments out of a request and puts results into a reply. Everything on the wire is big-endian.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "service/protocol.h"
#include "values/byte_order.h"
#include "values/types.h"

namespace kest::service {

// The longest text argument, with its terminator.
inline constexpr size_t kTextArgumentSize = 128;

// One entry of an event list.
struct QKEvent {
  uint16_t number = 0;
  HVTime time;
};

using StructureBytes = std::vector<uint8_t>;

// One value on its way to or from a tool. A type code that has no encoding comes with no value.
struct QkValueRecord {
  TypeCode type = TypeCode::None;
  std::variant<std::monostate, bool, uint8_t, int32_t, uint32_t, float, HVTime, std::string, StructureBytes, QKEvent>
      value;

  bool hasValue() const { return !std::holds_alternative<std::monostate>(value); }
};

// The record of a value of the value memory.
QkValueRecord recordOf(bool value);
QkValueRecord recordOf(float value);
QkValueRecord recordOf(int32_t value);
QkValueRecord recordOf(HVTime value);
QkValueRecord recordOf(const TextSlot& value);

// The unread part of a request. Reading beyond its end gives zeros and marks it as cut short, so a handler reads all
// its arguments and then asks once.
class Request {
 public:
  explicit Request(std::span<const uint8_t> payload) : unread_(payload) {}

  bool DataAvailable(size_t count) const { return unread_.size() >= count; }
  bool cutShort() const { return cutShort_; }

  uint8_t QkExtractUint8() { return extract<uint8_t>(); }
  uint16_t QkExtractUint16() { return extract<uint16_t>(); }
  uint32_t QkExtractUint32() { return extract<uint32_t>(); }
  float extractFloat() { return extract<float>(); }

  // The next text, which stays in the request's buffer. Nothing is taken unless it ends within `limit` bytes.
  std::optional<std::string_view> QkExtractString(size_t limit = kTextArgumentSize);

  // Decodes a value of that type. A structure has no length on the wire: the caller knows it from the handle.
  QkValueRecord GetValue(TypeCode type, size_t structureSize = 0);

 private:
  std::span<const uint8_t> take(size_t count);

  template <class T>
  T extract() {
    const auto bytes = take(sizeof(T));
    return bytes.empty() ? T{} : loadBig<T>(bytes);
  }

  std::span<const uint8_t> unread_;
  bool cutShort_ = false;
};

// A reply being built. Each transport has its own room, and its own way to count it.
class Reply {
 public:
  // Drops a byte that does not fit.
  virtual void QkInsertUint8(uint8_t byte) = 0;
  // Whether that many more bytes may not fit.
  virtual bool InsertWillOverflow(size_t count) const = 0;

  void QkInsertUint16(uint16_t value) { insertBig(value); }
  void QkInsertUint32(uint32_t value) { insertBig(value); }
  // A text that is cut to the room left still ends with its terminator.
  void QkInsertString(std::string_view text);
  void insertStatus(QkStatusCode status) { QkInsertUint8(static_cast<uint8_t>(status)); }
  void PutValue(const QkValueRecord& record);

 protected:
  ~Reply() = default;

 private:
  template <class T>
  void insertBig(T value) {
    std::array<uint8_t, sizeof(T)> bytes;
    storeBig(bytes, value);
    for (const uint8_t byte : bytes) QkInsertUint8(byte);
  }
};

// The number of bytes that PutValue appends.
size_t SizeOfValue(const QkValueRecord& record);

}  // namespace kest::service
