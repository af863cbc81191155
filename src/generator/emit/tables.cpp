// Emits the constant tables: the directory, limits, saved values and the service table.
#include "generator/emit/emit.h"

namespace kest::generator {
namespace {

// Collects the arrays, and the members of ApplicationTables that view them.
class TableWriter {
 public:
  // The array and the member share a name: the rows of toolNames go into ktoolNames, and the
  // member .toolNames views it.
  void table(const std::string& member, const std::string& rowType, const std::vector<std::string>& rows) {
    set(member, array(member, rowType, rows));
  }

  // Gives the array's name.
  std::string array(const std::string& name, const std::string& rowType, const std::vector<std::string>& rows) {
    // The doubled braces are for the std::array and the array inside it, as each row has braces of
    // its own. An array of size zero has no such inner rows and gets a single pair.
    arrays_ += fmt("constexpr std::array<{}, {}> k{}", rowType, rows.size(), name) + (rows.empty() ? "{" : "{{\n");
    for (const std::string& row : rows) arrays_ += "    {" + row + "},\n";
    arrays_ += rows.empty() ? "};\n\n" : "}};\n\n";
    return "k" + name;
  }

  // These become designated initialisers, which C++ accepts only in the order in which the struct
  // declares its members. Calls to set() and table() must therefore follow the order of
  // ApplicationTables.
  void set(const std::string& member, const std::string& value) { members_ += fmt("      .{} = {},\n", member, value); }
  void define(const std::string& text) { arrays_ += text; }

  std::string finish() const {
    // The arrays have to precede the function, whose constexpr object refers to them.
    return "namespace {\n\n" + arrays_ + "}  // namespace\n\nconst ApplicationTables& tables() {\n" +
           "  static constexpr ApplicationTables kTables{\n" + members_ + "  };\n  return kTables;\n}\n";
  }

 private:
  std::string arrays_;
  std::string members_;
};

std::string braced(const std::string& text) { return "{" + text + "}"; }

void writeIdentity(const ApplicationIdentity& identity, TableWriter& out) {
  std::string files;
  for (const DesignFile& file : identity.designFiles) {
    // Each element names its type, so one pair of braces around the list is enough for the
    // std::array.
    files += "DesignFile" + braced(quoted(file.name) + ", " + quoted(file.date)) + ", ";
  }
  out.define(fmt("constexpr std::array<DesignFile, {}> kDesignFiles", identity.designFiles.size()) + braced(files) +
             ";\n\n");
  std::string texts;
  // The texts initialise the members by position, so their order here must match the struct.
  for (const char* text : {identity.uvAppName, identity._uvGENDATE, identity._FrgDate, identity.sys_control_name,
                           identity.footprintPartNumber, identity.OSReleaseDate, identity.OSVersionNumber}) {
    texts += quoted(text) + ", ";
  }
  out.set("identity", braced(texts + "kDesignFiles"));
}

void writeLayout(const MemoryLayout& layout, TableWriter& out) {
  std::string counts;
  for (const SlotCounts& c : layout) counts += braced(fmt("{}, {}, {}, {}", c.own, c.down, c.up, c.delays)) + ", ";
  out.set("layout", braced(braced(counts)));
}

// As an enumerator of RateGroup.
std::string_view groupOf(const Value& value) {
  // This is tested first, so an identity value is Unnamed whatever its group.
  if (value.attributes.identity) return "Unnamed";
  return value.group == RateGroup::None ? "None" : nameOf(value.group).substr(1);
}

std::string directoryRow(const Value& value) {
  // The letter is picked by the number of the type, as in slotText, so the string must keep the
  // order of ValueType. An address has a letter of its own, though it is stored as an integer.
  const char kind = value.attributes.isAddress ? 'U' : "BAITC"[static_cast<size_t>(value.type)];
  // A hooked tunable is tested for first, or it would be marked with the star of the ordinary
  // ones.
  const char flag = value.access == AccessClass::HookedTunable ? 'S' : value.tunable ? '*' : ' ';
  return fmt("'{}', '{}', {}, {}, RateGroup::{}", std::string(1, kind), std::string(1, flag), slotLiteral(value.slot),
             quoted(value.local), groupOf(value));
}

// A sheet or compound instance, and its values.
struct Category {
  std::string path;
  std::vector<const Value*> values;
};

// The sheets and compounds in the order of their names, then the identity's categories in the order that it gives them.
std::vector<Category> directoryCategories(const Application& application) {
  std::vector<Category> categories;
  for (const Value* value : application.named) {
    // A new category starts whenever the path changes, so this relies on application.named keeping
    // the values of one path together.
    if (categories.empty() || categories.back().path != value->path) categories.push_back({value->path, {}});
    categories.back().values.push_back(value);
  }
  std::vector<std::string> identity;
  // The identity's paths are gathered in the order of the model, each at its first appearance.
  for (const Value& value : application.model().values) {
    if (value.attributes.identity && std::ranges::find(identity, value.path) == identity.end()) {
      identity.push_back(value.path);
    }
  }
  // Sheets and compounds all have the key 0, and the stable sort leaves them in their order.
  // Identity categories have 1 and up: with the identity order Y, X, the paths A, X, B, Y become
  // A, B, Y, X.
  std::ranges::stable_sort(categories, {}, [&](const Category& category) {
    const auto at = std::ranges::find(identity, category.path);
    return at == identity.end() ? 0 : 1 + (at - identity.begin());
  });
  return categories;
}

void writeDirectory(const Application& application, TableWriter& out) {
  const Model& model = application.model();
  std::vector<std::string> rows, categories, compounds, pins, toolNames;
  std::map<const Value*, size_t> rowOf;
  for (const Category& category : directoryCategories(application)) {
    const size_t first = rows.size();
    for (const Value* value : category.values) {
      // Remembered so that the other names below can refer to a value by its row in the directory.
      rowOf[value] = rows.size();
      rows.push_back(directoryRow(*value));
    }
    // A category is a range of rows, the first one and their count: three values followed by two
    // give 0, 3 and 3, 2. This is why rows must be added category by category.
    categories.push_back(fmt("{}, {}, {}", first, rows.size() - first, quoted(model.categoryOf(category.path))));
  }
  for (const auto& [path, number] : model.compounds) {
    compounds.push_back(quoted(path) + ", " + quoted(model.categoryOf(path)));
  }
  for (const auto& [name, value] : application.otherNames) {
    // A name is a pin when what precedes its last dot is the path of a compound; other names go to
    // the tools' table.
    const bool isPin = model.compounds.contains(name.substr(0, name.rfind('.')));
    // at() throws for a value without a row, so any name that is not hidden must belong to a value
    // in application.named.
    if (!value->hidden) (isPin ? pins : toolNames).push_back(fmt("{}, {}", quoted(name), rowOf.at(value)));
  }
  out.table("_dbug_var", "DirectoryRow", rows);
  out.table("_dbug_hdr", "DirectoryCategory", categories);
  out.table("UserBlockNames", "UserBlockName", compounds);
  out.table("UserBlockOutputMappings", "OtherName", pins);
  out.table("toolNames", "OtherName", toolNames);
}

std::vector<std::string> limitRows(const Application& application, ValueType type) {
  std::vector<std::string> rows;
  for (const Value* value : application.named) {
    // A table of limits has one type throughout, so a row needs only the index of the slot.
    if (!value->tunable || value->type != type) continue;
    const auto [minimum, maximum] = limitsOf(type, *value->tunable);
    rows.push_back(braced(std::to_string(value->slot.index)) +
                   fmt(", {}, {}", literal(type, minimum), literal(type, maximum)));
  }
  return rows;
}

void writeSavedValues(const Application& application, TableWriter& out) {
  std::vector<std::string> rows;
  uint64_t fingerprint = 0xcbf29ce484222325;  // FNV-1a
  // The rows follow the order of application.saved, which the fingerprint covers as well.
  for (const Value* value : application.saved) {
    const TunableInfo& tunable = *value->tunable;
    const bool real = value->type == ValueType::Real;
    // A row has a column for reals and one for integers, and the one that does not apply is 0. The
    // comment in the row is there for readers of the generated file.
    rows.push_back(fmt("{}, {}, {}, {} /* {} */", slotLiteral(value->slot),
                       literal(ValueType::Real, real ? tunable.number : 0),
                       literal(ValueType::Int, real ? 0 : tunable.number), quoted(tunable.text), value->fullName()));
    // Only names, types and their order count. Renaming, adding, removing or reordering a saved
    // value changes the fingerprint, while a new default or limit does not. The space and the
    // semicolon keep neighbouring entries from running together.
    for (const char c : fmt("{} {};", value->fullName(), nameOf(value->type))) {
      fingerprint = (fingerprint ^ static_cast<uint8_t>(c)) * 0x100000001b3;
    }
  }
  out.table("_an_tune", "TuneLimits<float>", limitRows(application, ValueType::Real));
  out.table("_int_tune", "TuneLimits<int32_t>", limitRows(application, ValueType::Int));
  out.table("_eeinittab", "EeTableEntry", rows);
  out.set("savedLayoutFingerprint", fmt("{}u", fingerprint));
}

void writeServiceTable(const Application& application, TableWriter& out) {
  std::vector<std::string> rows, sampleTunes;
  // This value remains, and is written to the table, when no value is the change token.
  uint32_t changeToken = UINT32_MAX;
  for (const Value* value : application.named) {
    const Attributes& attributes = value->attributes;
    rows.push_back(fmt("{}, {}, AccessClass({}), {}, {}, {}, {}, {}", quoted(value->fullName()),
                       slotLiteral(value->slot), static_cast<int>(value->access), attributes.readLevel,
                       attributes.writeLevel, literal(ValueType::Bool, attributes.secret),
                       literal(ValueType::Bool, attributes.isAddress),
                       literal(ValueType::Bool, attributes.consoleOnly)));
    if (attributes.isChangeToken) changeToken = serviceHandle(value->access, value->type, value->row);
    if (value->access == AccessClass::SampleTune && value->type == ValueType::Real) {
      // The block that owns such a tunable must have an output EN_ENT_OUT. Its slot goes beside
      // the tunable's, and neither the owner nor the output is checked for null.
      const Value* entryEnabled = application.find(value->owner->fullName() + ".EN_ENT_OUT");
      sampleTunes.push_back(braced(std::to_string(value->slot.index)) + ", " +
                            braced(std::to_string(entryEnabled->slot.index)));
    }
  }
  out.table("HmiDataVals", "HmiDataVal", rows);
  out.table("_samp_tunes", "SampleTune", sampleTunes);
  out.set("ChangeTokenHandle", fmt("{}u", changeToken));
}

// The array is padded to whole words; what is served is not.
void writeInterfaceDefinition(const std::string& document, TableWriter& out) {
  constexpr size_t kBytesPerLine = 32;
  const std::vector<uint8_t> image = gzipped(document);
  std::string bytes;
  // The line break comes before the first byte of each line, at 0, 32, 64 and so on.
  for (size_t k = 0; k < image.size(); ++k)
    bytes += (k % kBytesPerLine == 0 ? "\n" : "") + std::to_string(image[k]) + ",";
  out.define(fmt("constexpr size_t SidZipBufferSize = {};\n", image.size()));
  // For 10 bytes the size is (10 + 3) / 4 * 4 = 12. The last two have no initialiser and are
  // therefore zero, while SidZipBufferSize stays 10.
  out.define("constexpr uint8_t kSidZipBuffer[(SidZipBufferSize + 3) / 4 * 4]" + braced(bytes) + ";\n\n");
  out.set("SidZipBuffer", "{kSidZipBuffer, SidZipBufferSize}");
}

// Adds the list's own arrays to `out` and returns the row that refers to them. The arrays are
// named by the list's number, so no two lists may share one.
std::string eventListRow(const Application& application, const StatedEventList& list, TableWriter& out) {
  const auto handle = [&](const std::string& field) {
    return braced(std::to_string(application.find(list.name + "." + field)->slot.index));
  };
  std::vector<std::string> events, places;
  for (size_t n = 1; n <= list.texts.size(); ++n) {
    const std::string& text = list.texts[n - 1];
    // An event without a text gets an empty descriptor but keeps its row, so that row n - 1 still
    // belongs to SEL_n.
    const std::string descriptor = text.empty() ? "" : fmt("{}.SEL_{},{},,{}", list.name, n, text, kEventSeverity);
    events.push_back(fmt("{}, {}, {}, {}", handle(fmt("SEL_{}", n)), handle(fmt("ALM_NO_{}", n)),
                         handle(fmt("EV_TM_{}", n)), quoted(descriptor)));
    places.push_back(std::to_string(application.find(fmt("{}.nIndex_{}", list.name, n))->slot.index));
  }
  std::string occurrences;
  for (const OccurrenceKind& kind : kOccurrences) {
    occurrences +=
        braced(handle(kind.timeField) + ", " + quoted(fmt("{},{},,{}", list.name, kind.text, kOccurrenceSeverity))) +
        ", ";
  }

  std::string row = fmt("{}, {}, {}, ", list.number, out.array(fmt("Events{}", list.number), "AnyEventEntry", events),
                        braced(braced(occurrences)));
  row += out.array(fmt("Places{}", list.number), "Handle<int32_t>", places);
  // The handles fill the row by position, so this order must match EventListTable. Each field must
  // exist under the list's name.
  for (const char* field : {"LATCH_AE", "LOGICAL_OR", "HORN", "FIRST_ALM", "STATE_CNT", "count", "firstOutHeld",
                            "lastReset", "lastAcknowledge"}) {
    row += ", " + handle(field);
  }
  // These two are full names of values outside the list, so the list's name is not put in front.
  for (const std::string& outside : {list.changedFlag, list.newEvents}) {
    row += ", " + braced(std::to_string(application.find(outside)->slot.index));
  }
  return row;
}

void writeEventLists(const Application& application, TableWriter& out) {
  std::vector<std::string> rows;
  // All rows are built before the table is added, which puts the arrays of each list ahead of the
  // table that names them.
  for (const StatedEventList& list : application.model().eventLists)
    rows.push_back(eventListRow(application, list, out));
  out.table("eventLists", "EventListTable", rows);
}

}  // namespace

// The order of the calls is fixed by the members they set, as the initialisers must follow the
// declaration of ApplicationTables.
void emitTables(const Application& application, Files& files) {
  TableWriter out;
  writeIdentity(application.model().identity, out);
  writeLayout(application.layout, out);
  writeDirectory(application, out);
  writeSavedValues(application, out);
  writeServiceTable(application, out);
  // The same text is written as a file, compressed into the tables and fingerprinted, so the three
  // always describe one definition.
  const std::string& document = files["interface_definition.xml"] = interfaceDefinition(application);
  writeInterfaceDefinition(document, out);
  // The date is taken out first, so generating again with nothing but a new _FrgDate leaves the
  // fingerprint as it was.
  out.set("definitionFingerprint", fmt("{}u", definitionFingerprint(document, application.model().identity._FrgDate)));
  out.set("special_case_tune", "special_case_tune");
  writeEventLists(application, out);
  files["tables.cpp"] = sourceFile({"generated/application.h"}, out.finish());
  files["application.h"] =
      "#pragma once\n" + sourceFile({"values/program.h", "values/tables.h"},
                                    "const ApplicationTables& tables();\n"
                                    "const Program& program();\n"
                                    "void special_case_tune(ValueMemory& values, Slot written);\n");
}

}  // namespace kest::generator
