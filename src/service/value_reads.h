// Finds and reads values, event lists and the interface definition.
#pragma once

#include "service/control.h"
#include "service/symbol_table.h"

namespace kest::service {

// The row that a handle names; -1 when its table has none such. Kinds without a table of rows are not checked.
int32_t GetValueIndex(const Context& context, ValueHandle handle);

class ValueReads {
 public:
  explicit ValueReads(Context& context) : context_(context) {}

  // Knows only the two control items: all other handles stand in the interface definition.
  Answer<Symbol> GetValueHandle(std::string_view name) const;
  Answer<QkValueRecord> ReadValForHandle(const Session& session, ValueHandle handle) const;
  // The interface definition, which needs no login.
  Answer<std::span<const uint8_t>> ReadBytes(ValueHandle handle) const;

  uint16_t GetArraySize(ValueHandle handle) const;
  Answer<QkValueRecord> ReadArrayItem(const Session& session, ValueHandle handle, size_t index) const;

  // Nothing unless the handle names a structure.
  std::optional<size_t> structureSize(ValueHandle handle) const;

  // For the platform: the value of a row of HmiDataVals. The row must exist and be of that type.
  float& SidGetTuneAddressReal(uint32_t row) const { return valueOfRow<float>(row); }
  int32_t RQX_LL_MW_I_READ(uint32_t row) const { return valueOfRow<int32_t>(row); }
  float RQX_LL_MW_R_READ(uint32_t row) const { return valueOfRow<float>(row); }

 private:
  template <class T>
  T& valueOfRow(uint32_t row) const {
    return context_.values.at<T>(context_.tables.HmiDataVals[row].slot);
  }

  Answer<QkValueRecord> readControlItem(const Session& session, ValueHandle handle) const;
  Answer<QkValueRecord> readStructure(const Session& session, ValueHandle handle) const;
  Answer<QkValueRecord> readRow(const Session& session, ValueHandle handle) const;
  Answer<QkValueRecord> readEvent(const Session& session, ValueHandle handle, size_t index) const;

  Context& context_;
};

}  // namespace kest::service
