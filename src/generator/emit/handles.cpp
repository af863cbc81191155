// Emits the handles through which runtime code reaches values. Their numbers stay out of the header, so that moving a
// slot recompiles none of that code.
#include "generator/emit/emit.h"

namespace kest::generator {
namespace {

// The rows keep the order of the entries, and the doubled braces in the result are those of a
// std::array and of the array inside it.
std::string logRows(const Application& application, const std::vector<LogEntry>& entries) {
  std::string rows;
  for (const LogEntry& entry : entries) {
    // Each entry's wire must name a value the application knows, as the lookup is dereferenced
    // unchecked.
    const Value& value = *application.find(entry.wire.name());
    // Without its first character the group's name is its RateGroup enumerator; None is spelled
    // out here instead.
    const std::string_view group = value.group == RateGroup::None ? "None" : nameOf(value.group).substr(1);
    rows += "\n    {" +
            fmt("{}, {}, {}, RateGroup::{}", generator::quoted(entry.tag), generator::quoted(entry.source),
                slotLiteral(value.slot), group) +
            "},";
  }
  return "{{" + rows + "\n}}";
}

}  // namespace

void emitHandles(const Application& application, Files& files) {
  std::map<std::string, std::pair<std::string, std::string>> handles;  // name: type and initialiser
  for (const Publication& publication : application.model().publications) {
    const std::vector<Expr>& wires = publication.values;
    if (!publication.logEntries.empty()) {
      handles[publication.handle] = {fmt("std::array<LoggedValue, {}>", wires.size()),
                                     logRows(application, publication.logEntries)};
      continue;
    }
    // A Handle holds only an index and has its type in the template argument, so wires of
    // different types need a Slot. The test for an empty list comes first because wires[0] would
    // not exist.
    const bool mixed =
        wires.empty() || std::ranges::any_of(wires, [&](const Expr& w) { return w->type != wires[0]->type; });
    const std::string element = mixed ? "Slot" : fmt("Handle<{}>", cppType(wires[0]->type));

    std::string slots;
    for (const Expr& wire : wires) {
      const Slot slot = application.slotFor(*application.find(wire->text), publication.seenFrom);
      slots += "\n    " + (mixed ? slotLiteral(slot) : "{" + std::to_string(slot.index) + "}");
      // The comma has to precede the comment, which would otherwise swallow it. A single handle
      // ends in a newline for the same reason: the semicolon follows on the next line.
      slots += (publication.isList ? ",  // " : "  // ") + wire->text;
    }
    handles[publication.handle] =
        publication.isList ? std::pair(fmt("std::array<{}, {}>", element, wires.size()), "{{" + slots + "\n}}")
                           : std::pair(element, slots + "\n");
  }

  std::string declarations, definitions;
  for (const auto& [name, handle] : handles) {
    // A const at namespace scope is local to its file unless declared extern, so handles.cpp
    // includes this header to give the definitions external linkage.
    declarations += fmt("extern const {} {};\n", handle.first, name);
    definitions += fmt("const {} {}{};\n", handle.first, name, handle.second);
  }
  files["handles.h"] = "#pragma once\n" + sourceFile({"values/logged_value.h", "values/types.h"}, declarations);
  files["handles.cpp"] = sourceFile({"generated/handles.h"}, definitions);
}

}  // namespace kest::generator
