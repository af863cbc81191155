#include "values/directory.h"

namespace kest {
namespace {

// What follows "path." in a name.
std::optional<std::string_view> below(std::string_view path, std::string_view name) {
  if (name.size() <= path.size() || !name.starts_with(path) || name[path.size()] != '.') return std::nullopt;
  return name.substr(path.size() + 1);
}

std::string joined(std::string_view path, std::string_view field) {
  return std::string(path).append(".").append(field);
}

}  // namespace

Directory::Lookup Directory::get_dbug_address(std::string_view name, char kind, bool mustWrite) const {
  const DirectoryRow* row = findOther(tables_.UserBlockOutputMappings, name);
  if (!row) {
    if (const auto split = parseCatBlkFld(name)) row = findRow(*split);
  }
  if (!row) return {Status::NotFound};
  if (kind != 0 && kind != row->kind) return {Status::WrongKind};
  if (mustWrite) return {Status::NotWriteable};  // no row is writeable through the directory
  if (row->flag == 'S') return {Status::WrongKind};
  return {Status::Found, row};
}

std::string Directory::get_block_name(Slot slot) const {
  for (const DirectoryCategory& category : tables_._dbug_hdr) {
    for (const DirectoryRow& row : tables_._dbug_var.subspan(category.firstRow, category.rowCount)) {
      if (row.slot == slot) return joined(category.name, row.name);
    }
  }
  return {};
}

const DirectoryRow* Directory::resolve(std::string_view name) const {
  if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
    if (const DirectoryRow* row = findRow({name.substr(0, dot), name.substr(dot + 1)})) return row;
  }
  for (const UserBlockName& compound : tables_.UserBlockNames) {
    if (const auto field = below(compound.path, name)) {
      if (const DirectoryRow* row = findRow({compound.category, *field})) return row;
    }
  }
  if (const DirectoryRow* row = findOther(tables_.UserBlockOutputMappings, name)) return row;
  return findOther(tables_.toolNames, name);
}

void Directory::forEachName(const std::function<void(const std::string&, const DirectoryRow&)>& visit) const {
  for (const DirectoryCategory& category : tables_._dbug_hdr) {
    for (const DirectoryRow& row : rowsOf(category.name)) visit(joined(category.name, row.name), row);
  }
  for (const UserBlockName& compound : tables_.UserBlockNames) {
    for (const DirectoryRow& row : rowsOf(compound.category)) visit(joined(compound.path, row.name), row);
  }
  for (const auto names : {tables_.UserBlockOutputMappings, tables_.toolNames}) {
    for (const OtherName& other : names) visit(other.name, tables_._dbug_var[other.row]);
  }
}

// The first compound that matches wins, so a nested one is hidden by its parent.
std::optional<Directory::SplitName> Directory::parseCatBlkFld(std::string_view name) const {
  for (const UserBlockName& compound : tables_.UserBlockNames) {
    if (const auto field = below(compound.path, name)) return SplitName{compound.category, *field};
  }
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  return SplitName{name.substr(0, dot), name.substr(dot + 1)};
}

const DirectoryRow* Directory::findRow(SplitName name) const {
  for (const DirectoryRow& row : rowsOf(name.category)) {
    if (row.name == name.field) return &row;
  }
  return nullptr;
}

const DirectoryRow* Directory::findOther(std::span<const OtherName> names, std::string_view name) const {
  for (const OtherName& other : names) {
    if (other.name == name) return &tables_._dbug_var[other.row];
  }
  return nullptr;
}

std::span<const DirectoryRow> Directory::rowsOf(std::string_view category) const {
  for (const DirectoryCategory& header : tables_._dbug_hdr) {
    if (header.name == category) return tables_._dbug_var.subspan(header.firstRow, header.rowCount);
  }
  return {};
}

}  // namespace kest
