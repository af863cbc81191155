// The table that leads from a received COB-ID to the dictionary objects that own it.
#pragma once

#include <algorithm>
#include <vector>

#include "canopen/object_dictionary.h"

namespace kest::canopen {

enum class CobIdKind : uint16_t { Other, ReceivePdo, TransmitPdo };

struct PdoIdTableEntry {
  uint32_t cobId;
  uint16_t position;  // of the owner in the dictionary
  CobIdKind kind;
};

// Rows are sorted by COB-ID. Several may have the same one: they keep the order in which they were given.
class CobIdTable {
 public:
  void assign(std::vector<PdoIdTableEntry> rows);

  // Follows a change of a PDO's COB-ID. Allocates nothing.
  void update(uint16_t position, const PdoComParameter& pdo);

  // The position of the first object with this COB-ID and kind, or ObjectDictionary::kNotFound.
  uint16_t GetIndexFromPdoIdTable(uint32_t cobId, CobIdKind kind) const;

  // Every row with this COB-ID.
  std::span<const PdoIdTableEntry> rowsOf(uint32_t cobId) const {
    return {std::ranges::lower_bound(rows_, cobId, {}, &PdoIdTableEntry::cobId),
            std::ranges::upper_bound(rows_, cobId, {}, &PdoIdTableEntry::cobId)};
  }

 private:
  void can_sort();

  std::vector<PdoIdTableEntry> rows_;
};

}  // namespace kest::canopen
