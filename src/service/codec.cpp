#include "service/codec.h"

#include <algorithm>

#include "platform/text_bytes.h"

namespace kest::service {
namespace {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

class ByteCounter final : public Reply {
 public:
  void QkInsertUint8(uint8_t) override { ++count; }
  bool InsertWillOverflow(size_t) const override { return false; }

  size_t count = 0;
};

}  // namespace

QkValueRecord recordOf(bool value) { return {TypeCode::Boolean, value}; }
QkValueRecord recordOf(float value) { return {TypeCode::Float, value}; }
QkValueRecord recordOf(int32_t value) { return {TypeCode::Integer, value}; }
QkValueRecord recordOf(HVTime value) { return {TypeCode::Time, value}; }
QkValueRecord recordOf(const TextSlot& value) { return {TypeCode::Text, std::string(value.view())}; }

std::span<const uint8_t> Request::take(size_t count) {
  if (!DataAvailable(count)) {
    cutShort_ = true;
    unread_ = {};
    return {};
  }
  const auto bytes = unread_.first(count);
  unread_ = unread_.subspan(count);
  return bytes;
}

std::optional<std::string_view> Request::QkExtractString(size_t limit) {
  const auto window = unread_.first(std::min(limit, unread_.size()));
  const auto terminator = std::ranges::find(window, 0);
  if (terminator == window.end()) return std::nullopt;
  const auto length = static_cast<size_t>(terminator - window.begin());
  return platform::textOf(take(length + 1).first(length));
}

QkValueRecord Request::GetValue(TypeCode type, size_t structureSize) {
  switch (type) {
    case TypeCode::Boolean: return {type, QkExtractUint8() != 0};
    case TypeCode::Byte: return {type, QkExtractUint8()};
    case TypeCode::Integer: return {type, extract<int32_t>()};
    case TypeCode::Float: return {type, extractFloat()};
    case TypeCode::Time: return {type, HVTime{QkExtractUint32(), QkExtractUint32()}};
    case TypeCode::Unsigned:
    case TypeCode::TextHash: return {type, QkExtractUint32()};
    case TypeCode::Structure: {
      const auto bytes = take(structureSize);
      return {type, StructureBytes(bytes.begin(), bytes.end())};
    }
    case TypeCode::Text: {
      // A text of any length is taken whole, so that its tail never passes for the next item of a batch.
      const auto text = QkExtractString(unread_.size());
      cutShort_ = cutShort_ || !text;
      return {type, std::string(text.value_or(""))};
    }
    default: return {type, {}};
  }
}

void Reply::QkInsertString(std::string_view text) {
  constexpr size_t kCharacterAndTerminator = 2;
  for (const char character : text) {
    if (InsertWillOverflow(kCharacterAndTerminator)) break;
    QkInsertUint8(static_cast<uint8_t>(character));
  }
  QkInsertUint8(0);
}

void Reply::PutValue(const QkValueRecord& record) {
  const auto putTime = [this](HVTime time) {
    QkInsertUint32(time.seconds);
    QkInsertUint32(time.microseconds);
  };
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [this](bool value) { QkInsertUint8(value ? 1 : 0); },
                 [this](auto number) { insertBig(number); },
                 putTime,
                 [this](const std::string& text) { QkInsertString(text); },
                 [this](const StructureBytes& bytes) {
                   for (const uint8_t byte : bytes) QkInsertUint8(byte);
                 },
                 [&](QKEvent event) {
                   QkInsertUint16(event.number);
                   putTime(event.time);
                 },
             },
             record.value);
}

size_t SizeOfValue(const QkValueRecord& record) {
  ByteCounter counter;
  counter.PutValue(record);
  return counter.count;
}

}  // namespace kest::service
