// Emits the index that leads from each name under which the directory lists a value to the statement that defines it.
// Many names are composed, from a compound's path or a tunable's place in a list, and cannot be found in the diagrams.
#include <array>
#include <charconv>

#include "generator/emit/emit.h"

namespace kest::generator {
namespace {

constexpr size_t kLineLength = 100;  // about, for reserving

// This runs for every name on every build: so it appends, and formats nothing.
void addPlace(std::string& index, const char* file, int line) {
  std::array<char, 12> number{};
  const auto end = std::to_chars(number.data(), number.data() + number.size(), line).ptr;
  index.append("\t").append(file).append(":").append(number.data(), end);
}

// The statement, and for one inside a helper the lines that called it, the nearest first.
void addLine(std::string& index, std::string_view path, std::string_view local, Where where) {
  index.append(path);
  if (!local.empty()) index.append(".").append(local);
  addPlace(index, where.file, where.line);
  for (const CallSite* call = where.calledFrom; call; call = call->outer) addPlace(index, call->file, call->line);
  index.append("\n");
}

}  // namespace

void emitValueSources(const Application& application, Files& files) {
  const Model& model = application.model();
  std::string index;
  index.reserve(2 * application.named.size() * kLineLength);
  const std::string* path = nullptr;
  std::string category;  // of the compound at `path`, or empty
  for (const Value* value : application.named) {
    if (!path || *path != value->path) {
      path = &value->path;
      category = model.compounds.contains(*path) ? model.categoryOf(*path) : "";
    }
    addLine(index, value->path, value->local, value->where);
    if (!category.empty()) addLine(index, category, value->local, value->where);
  }
  for (const auto& [name, value] : application.otherNames) {
    if (!value->hidden) addLine(index, name, {}, value->where);
  }
  files["value_sources.txt"] = std::move(index);
}

}  // namespace kest::generator
