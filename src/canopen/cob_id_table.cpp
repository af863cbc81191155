// The table that leads from a received COB-ID to the dictionary objects that own it.
#include "canopen/cob_id_table.h"

namespace kest::canopen {

void CobIdTable::assign(std::vector<PdoIdTableEntry> rows) {
  rows_ = std::move(rows);
  can_sort();
}

void CobIdTable::update(uint16_t position, const PdoComParameter& pdo) {
  const auto row = std::ranges::find(rows_, position, &PdoIdTableEntry::position);
  if (row == rows_.end()) return;
  // The row of an invalid PDO keeps that bit, so that no frame matches it.
  row->cobId = pdo.cobId & (kPdoInvalid | kFunctionCodeMask | kNodeIdMask);
  can_sort();
}

uint16_t CobIdTable::GetIndexFromPdoIdTable(uint32_t cobId, CobIdKind kind) const {
  for (const PdoIdTableEntry& row : rowsOf(cobId)) {
    if (row.kind == kind) return row.position;
  }
  return ObjectDictionary::kNotFound;
}

// An insertion sort: stable like std::stable_sort, which may allocate.
void CobIdTable::can_sort() {
  for (auto row = rows_.begin(); row != rows_.end(); ++row) {
    std::rotate(std::ranges::upper_bound(rows_.begin(), row, row->cobId, {}, &PdoIdTableEntry::cobId), row, row + 1);
  }
}

}  // namespace kest::canopen
