#include "service/symbol_table.h"

#include <algorithm>

namespace kest::service {
namespace {

constexpr size_t kEntryRoomBesideName = 42;

bool listsValue(const Symbol& symbol) { return symbol.attribute == 2 || symbol.attribute == 3; }

void putOptionalValue(Reply& reply, const QkValueRecord& value) {
  const size_t size = SizeOfValue(value);
  const bool present = value.hasValue() && !reply.InsertWillOverflow(size + 1);
  reply.QkInsertUint8(present ? 1 : 0);
  reply.QkInsertUint8(present ? static_cast<uint8_t>(size) : 0);
  if (present) reply.PutValue(value);
}

}  // namespace

void putSymbol(Reply& reply, const Symbol& symbol) {
  reply.QkInsertUint32(symbol.handle.bits);
  reply.QkInsertUint8(symbol.attribute);
  reply.QkInsertUint8(static_cast<uint8_t>(symbol.type));
}

void listSymbols(const SymbolTable& table, uint16_t first, uint16_t count, bool withValues, Reply& reply) {
  if (first >= table.size()) return reply.insertStatus(QkStatusCode::BadArgument);
  if (count == 0) return reply.insertStatus(QkStatusCode::Success);

  const int last = std::min<int>(first + count, table.size());
  for (int number = first + 1; number <= last; ++number) {
    const SymbolEntry entry = table.entry(static_cast<uint16_t>(number));
    if (reply.InsertWillOverflow(entry.name.size() + kEntryRoomBesideName)) return;
    if (number == first + 1) {
      reply.insertStatus(QkStatusCode::Success);
      reply.QkInsertUint16(first);
    }
    reply.QkInsertString(entry.name);
    putSymbol(reply, entry.symbol);
    reply.PutValue(entry.minimum);
    reply.PutValue(entry.maximum);
    if (withValues && listsValue(entry.symbol)) putOptionalValue(reply, entry.value);
  }
}

}  // namespace kest::service
