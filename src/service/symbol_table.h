// Browsing without the interface definition, for applications that keep a table of symbols.
#pragma once

#include "service/codec.h"
#include "service/value_handle.h"

namespace kest::service {

// What a name stands for.
struct Symbol {
  ValueHandle handle;
  uint8_t attribute = 0;
  TypeCode type = TypeCode::None;
};

struct SymbolEntry {
  std::string name;
  Symbol symbol;
  QkValueRecord minimum;  // without a value when there are no limits
  QkValueRecord maximum;
  QkValueRecord value;  // without a value when it cannot be had
};

class SymbolTable {
 public:
  virtual uint16_t size() const = 0;
  // Entries are numbered from 1.
  virtual SymbolEntry entry(uint16_t number) const = 0;

 protected:
  ~SymbolTable() = default;
};

void putSymbol(Reply& reply, const Symbol& symbol);

// Appends as many whole entries as fit, after skipping `first`.
void listSymbols(const SymbolTable& table, uint16_t first, uint16_t count, bool withValues, Reply& reply);

}  // namespace kest::service
