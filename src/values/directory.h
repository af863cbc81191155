// Finds values by name, and names by value.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "values/tables.h"

namespace kest {

class Directory {
 public:
  enum class Status { Found = 1, NotFound = -2, WrongKind = -3, NotWriteable = -4 };

  struct Lookup {
    Status status;
    const DirectoryRow* row = nullptr;  // only when found
  };

  explicit Directory(const ApplicationTables& tables) : tables_(tables) {}

  // The lookup that configuration files use. It takes directory names, pins and the paths of compounds that lie
  // directly on a sheet, but no tool names, and refuses tunables with a tuning hook. `kind` is a row's kind, or 0 for
  // any.
  Lookup get_dbug_address(std::string_view name, char kind = 0, bool mustWrite = false) const;

  // CATEGORY.BLOCK.FIELD of a slot; empty for a slot that has no name.
  std::string get_block_name(Slot slot) const;

  // The row of a name in any of its forms; null when there is none.
  const DirectoryRow* resolve(std::string_view name) const;

  // Visits every name that `resolve` takes.
  void forEachName(const std::function<void(const std::string& name, const DirectoryRow& row)>& visit) const;

 private:
  struct SplitName {
    std::string_view category;
    std::string_view field;
  };

  std::optional<SplitName> parseCatBlkFld(std::string_view name) const;
  const DirectoryRow* findRow(SplitName name) const;
  const DirectoryRow* findOther(std::span<const OtherName> names, std::string_view name) const;
  std::span<const DirectoryRow> rowsOf(std::string_view category) const;

  const ApplicationTables& tables_;
};

}  // namespace kest
