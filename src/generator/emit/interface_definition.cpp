// Emits the service interface definition, from which tools learn every value. See docs/service-protocol.md.
#include <charconv>
#include <functional>

#include "generator/emit/emit.h"
#include "generator/emit/xml_writer.h"

namespace kest::generator {
namespace {

using std::to_string;

// Tools lay the saved values out in an address space of their own. The control makes no use of it.
constexpr uint32_t kFirstSavedAddress = 0xE8000;
// Saved values are placed upward from 0xE8000, so they stay below this address as long as their
// sizes total no more than 0x6000, or 24576, bytes.
constexpr uint32_t kIdentifierAddress = 0xEE000;
// The order here is also the order of placement. With the four-byte types first, reals and
// integers fall on multiples of four; reordering the rows moves the addresses that tools see.
constexpr std::array<std::pair<ValueType, uint32_t>, 4> kSavedSizes{
    {{ValueType::Real, 4}, {ValueType::Int, 4}, {ValueType::Bool, 1}, {ValueType::Text, TextSlot::kSize}}};

constexpr int kBrowseLevel = 2;  // tools keep to it by themselves
constexpr std::array<std::pair<const char*, int>, 9> kCommandLevels{{
    {"Browse", kBrowseLevel},
    {"Get Product Identifier", kReadInfoLevel},
    {"Get System Identifier", kReadInfoLevel},
    {"Get Configuration Identifier", kReadInfoLevel},
    {"Save Values", kWriteInfoLevel},
    {"Set Configuration Identifier", kWriteInfoLevel},
    {"Set Control Identifier", kServiceUserLevel},
    {"Reset Control", kServiceUserLevel},
    {"Shutdown", kServiceUserLevel},
}};

constexpr uint32_t kEventListHandle = 0xC0C08000;  // and the list's number

// The shortest digits that read back as the same float, written out in full: tools read these numbers as XML-schema
// decimals, which have no exponent.
std::string decimalText(float number) {
  // The shortest scientific form of a float has at most nine digits besides sign, point and
  // exponent, so it fits in 32 characters and the error code need not be looked at.
  std::array<char, 32> buffer{};
  const char* end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::scientific).ptr;
  const std::string_view scientific(buffer.data(), end);
  // Only finite numbers have an exponent to find, so the caller must not pass an infinity or a
  // NaN.
  const size_t exponent = scientific.find('e');
  // The sign is set aside so that the zeros put in front of the digits do not land before it.
  const std::string sign = scientific.starts_with('-') ? "-" : "";

  std::string digits;
  for (const char c : scientific.substr(sign.size(), exponent - sign.size())) {
    if (c != '.') digits += c;
  }
  // Zeros go in front or behind until the point falls among the digits, or right after them.
  ptrdiff_t whole = std::stoi(std::string(scientific.substr(exponent + 1))) + 1;
  // Here `whole` is the number of digits before the point. For 0.0125 the text is 1.25e-02, the
  // digits are 125 and whole is -1; two zeros in front make 00125, and the point after the first
  // digit gives 0.0125.
  if (whole < 1) {
    digits.insert(0, static_cast<size_t>(1 - whole), '0');
    whole = 1;
  }
  // For 1.5e+03 the digits are 15 and whole is 4, so two zeros follow and the result is 1500. When
  // whole equals the number of digits, no point is written.
  if (whole > std::ssize(digits)) digits.append(static_cast<size_t>(whole) - digits.size(), '0');
  if (whole < std::ssize(digits)) digits.insert(static_cast<size_t>(whole), 1, '.');
  return sign + digits;
}

// A real is narrowed to float first, so that its digits are those of the value the control holds
// and not the longer ones of the double. An integer loses any fraction. Other types take their C++
// literal.
std::string numberText(ValueType type, double number) {
  if (type == ValueType::Int) return to_string(static_cast<int32_t>(number));
  if (type == ValueType::Real) return decimalText(static_cast<float>(number));
  return literal(type, number);
}

// Works in two steps. The constructor sorts everything to be written into a tree of namespaces,
// each entry being a closure that writes one element; write() then walks the tree and runs them.
// The closures hold `this` and point into the model, so the writer must stay where it was built,
// and the application must outlive it.
class DefinitionWriter {
 public:
  explicit DefinitionWriter(const Application& application) : application_(application), model_(application.model()) {
    placeSavedValues();
    // Values are listed before enumerations and event lists, and entries keep their order of
    // listing, so within one namespace the elements come out in that order too.
    listValues();
    for (const Enumeration& enumeration : model_.enumerations) {
      // Where several enumerations share a path, the first one is written and the rest are
      // skipped.
      if (!enumerations_.insert(enumeration.path).second) continue;
      // The closure runs long after the loop, but the reference it captures names the model's own
      // element, which is still there.
      list(enumeration.path, [&](const std::string& name) { writeEnumeration(name, enumeration); });
    }
    for (const StatedEventList& events : model_.eventLists) {
      list(events.name, [&](const std::string& name) { writeEventList(name, events); });
    }
    // Indexing alone creates the namespace, so a function's group is written even if no value is
    // listed in it. The group is used whole and not split at dots.
    for (const auto& [function, where] : model_.momentaryFunctions) root_.children[function.group];
  }

  std::string write() {
    // This text carries _FrgDate and goes into two attributes. emitTables passes the same date to
    // definitionFingerprint, which takes out each occurrence.
    const std::string identifier = fmt("{} {}", model_.identity.uvAppName, model_.identity._FrgDate);
    const std::string build = fmt("{} {}", model_.identity.uvAppName, model_.identity._uvGENDATE);
    const XmlWriter::Attributes attributes{{"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
                                           {"xsi:noNamespaceSchemaLocation", "Sid21.xsd"},
                                           {"Identifier", identifier},
                                           {"IdentifierAddress", to_string(kIdentifierAddress)},
                                           {"Specification", build},
                                           {"ApplicationDescription", identifier},
                                           {"IsMostSignificantByteFirst", "true"}};
    xml_.element("ServiceInterfaceDefinition", attributes, [&] {
      xml_.empty("NonVolatileProtocol", {{"Type", "CorvalinSaveValues"}});
      xml_.element("SecurityProtocols", {}, [&] { writeCommandLevels(); });
      xml_.empty("SettingsPolicies", {{"AllowPartial", "true"}});
      writeContents(root_);
      for (const auto& [function, where] : model_.momentaryFunctions) writeMomentaryFunction(function);
    });
    return xml_.document();
  }

 private:
  // Writes one element under the last part of its name.
  using Entry = std::function<void(const std::string& name)>;

  // Entries come out in the order they were listed, child namespaces in the order of their names.
  struct Namespace {
    std::vector<std::pair<std::string, Entry>> entries;
    std::map<std::string, Namespace> children;
  };

  // Each part of the name before a dot leads one namespace deeper, created on first use, and the
  // last part names the entry: A.B.C becomes C in B in A. A name without dots goes into the root.
  void list(std::string_view name, Entry entry) {
    Namespace* place = &root_;
    for (size_t dot = 0; (dot = name.find('.')) != name.npos; name.remove_prefix(dot + 1)) {
      place = &place->children[std::string(name.substr(0, dot))];
    }
    place->entries.emplace_back(name, std::move(entry));
  }

  void placeSavedValues() {
    uint32_t address = kFirstSavedAddress;
    // The outer loop runs over the types, so all values of one type lie together, in the order of
    // application_.saved. Two reals and a bool get 0xE8000, 0xE8004 and 0xE8008. A type without a
    // row in kSavedSizes gets no address.
    for (const auto& [type, size] : kSavedSizes) {
      for (const Value* value : application_.saved) {
        if (value->type == type) addresses_[value] = std::exchange(address, address + size);
      }
    }
  }

  // A tunable is listed once, under its tool name if it has one, unless it is for the console only; any other value
  // under all its names.
  void listValues() {
    const auto listAs = [this](const std::string& fullName, const Value* value) {
      // The pointer is captured by copy, since the parameters of listAs are gone by the time the
      // entry runs.
      list(fullName, [this, value](const std::string& name) { writeValue(name, *value); });
    };
    std::set<const Value*> changeCounters;  // these stand in their lists
    for (const StatedEventList& events : model_.eventLists) changeCounters.insert(&changeCounterOf(events));

    for (const Value* value : application_.named) {
      if (value->attributes.consoleOnly) continue;
      // A change counter is skipped because writeEventList gives its handle as the list's
      // StateCommunicationProperties.
      if (!changeCounters.contains(value)) listAs(value->toolName.empty() ? value->fullName() : value->toolName, value);
    }
    for (const auto& [name, value] : application_.otherNames) {
      if (!value->hidden && !value->tunable) listAs(name, value);
    }
  }

  // Each event list needs a value called STATE_CNT under its name; the result is dereferenced
  // without a check.
  const Value& changeCounterOf(const StatedEventList& events) const {
    return *application_.find(events.name + ".STATE_CNT");
  }

  // The entries of a namespace precede its children, and each child is written by the same method
  // inside its own element.
  void writeContents(const Namespace& contents) {
    for (const auto& [name, entry] : contents.entries) entry(name);
    for (const auto& child : contents.children) {
      xml_.element("Namespace", {{"Name", child.first}}, [&] { writeContents(child.second); });
    }
  }

  void writeCommandLevels() {
    xml_.element("Corvalin", {}, [&] {
      xml_.empty("Accounts");
      xml_.element("CommandSecurityLevels", {}, [&] {
        for (const auto& [name, level] : kCommandLevels)
          xml_.empty("Command", {{"Name", name}, {"Level", to_string(level)}});
      });
    });
  }

  void writeValue(const std::string& name, const Value& value) {
    const Attributes& stated = value.attributes;
    // A fixed text is written into the definition itself, so it has neither a handle nor security
    // levels.
    if (stated.fixedText) return writeConstant(name, *stated.fixedText);

    XmlWriter::Attributes attributes{{"Name", name}};
    // There are three cases: a plain value states no access, the change token is written by the
    // device only, and any other tunable is a setting that tools may write. Only the setting has
    // an address, an initial value and limits.
    if (value.tunable) attributes.emplace_back("Access", stated.isChangeToken ? "DeviceOnlyWrite" : "ReadWrite");
    const bool isSetting = value.tunable && !stated.isChangeToken;
    // This relies on placeSavedValues having placed each setting, that is, on application_.saved
    // holding it; operator[] would supply 0 for one it does not know.
    if (isSetting) attributes.emplace_back("Address", to_string(addresses_[&value]));

    xml_.element("DataItem", attributes, [&] {
      writeType(value.type, stated);
      writeHandle("CommunicationProperties", value);
      if (isSetting) writeDefaultAndLimits(value.type, *value.tunable);
      for (const auto& [operation, level] : {std::pair("Write", stated.writeLevel), {"Read", stated.readLevel}}) {
        // Level 0 means that no level is stated, and the element is left out.
        if (level > 0) xml_.empty("Security", {{"Operation", operation}, {"Level", to_string(level)}});
      }
    });
  }

  // Callers that have only a type leave `stated` out. Only Int leaves the switch, as it alone
  // takes further attributes: addresses are marked unsigned, and an enumeration is named by its
  // path.
  void writeType(ValueType type, const Attributes& stated = {}) {
    switch (type) {
      case ValueType::Bool: return xml_.empty("Boolean", {{"Size", "8"}});
      case ValueType::Real: return xml_.empty("Float", {{"Precision", "Single"}});
      case ValueType::Time: return xml_.empty("HVTime", {{"Type", "DateTime"}});
      case ValueType::Text:
        return xml_.empty("String", {{"MaximumSize", to_string(TextSlot::kMaxLength)}, {"Encoding", "UTF-8"}});
      case ValueType::Int: break;
    }
    XmlWriter::Attributes attributes{{"Size", "32"}};
    if (stated.isAddress) attributes.emplace_back("IsSigned", "false");
    if (!stated.enumeration.empty()) attributes.emplace_back("Enumeration", stated.enumeration);
    xml_.empty("Integer", attributes);
  }

  void writeHandle(std::string_view element, uint32_t handle) {
    xml_.element(element, {}, [&] { xml_.empty("Corvalin", {{"Handle", to_string(handle)}}); });
  }
  // The handle is worked out from the access class, type and row. writeServiceTable uses the same
  // function for the change token, so the definition and the tables agree on it.
  void writeHandle(std::string_view element, const Value& value) {
    writeHandle(element, serviceHandle(value.access, value.type, value.row));
  }

  void writeDefaultAndLimits(ValueType type, const TunableInfo& tunable) {
    xml_.text("InitialValue", type == ValueType::Text ? tunable.text : numberText(type, tunable.number));
    // Booleans and texts have an initial value but no limits.
    if (type != ValueType::Real && type != ValueType::Int) return;
    // limitRows takes the limits from the same function, so tools are shown those that go into the
    // control's tables.
    const std::pair<double, double> limits = limitsOf(type, tunable);
    xml_.element("Minimum", {}, [&] { xml_.text("Constant", numberText(type, limits.first)); });
    xml_.element("Maximum", {}, [&] { xml_.text("Constant", numberText(type, limits.second)); });
  }

  void writeConstant(const std::string& name, const std::string& text) {
    xml_.element("Constant", {{"Name", name}}, [&] {
      writeType(ValueType::Text);
      xml_.text("Value", text);
    });
  }

  void writeEnumeration(const std::string& name, const Enumeration& enumeration) {
    xml_.element("Enumeration", {{"Name", name}, {"Else", enumeration.otherwise}}, [&] {
      int number = 0;
      for (const Case& element : enumeration.elements) {
        // An element without a positive number follows the one before it, and the first counts
        // from 1. Stated numbers 0, 5, 0 give 1, 5, 6.
        number = element.number > 0 ? element.number : number + 1;
        xml_.empty("Element", {{"Name", element.text}, {"Value", to_string(number)}});
      }
    });
  }

  void writeEventList(const std::string& name, const StatedEventList& events) {
    xml_.element("EventStatus", {{"Name", name}}, [&] {
      writeHandle("CommunicationProperties", kEventListHandle + static_cast<uint32_t>(events.number));
      writeHandle("StateCommunicationProperties", changeCounterOf(events));
      // Each event lists its constants in the order of the constant attributes declared here:
      // after the text come severity, category and source. Time is not constant and so has no
      // entry in writeEvent. Changing the order here means changing it there.
      writeEventAttribute("Time", ValueType::Time);
      writeEventAttribute("Severity", ValueType::Int);
      writeEventAttribute("Category", ValueType::Int);
      writeEventAttribute("BDX source", ValueType::Text);

      int number = 0;
      for (const std::string& text : events.texts) {
        const std::string selector = fmt("SEL_{}", ++number);
        // An event without a text is still written, so that identifier n keeps belonging to SEL_n.
        // Messages have category 0, and their source is the selector's full name.
        writeEvent(number, {text.empty() ? fmt("No Message ({})", selector) : text, to_string(kEventSeverity), "0",
                            events.name + "." + selector});
      }
      int category = 0;
      // The occurrences continue the numbering of the messages but count their categories from 1:
      // after three texts the first occurrence has identifier 4 and category 1.
      for (const OccurrenceKind& occurrence : kOccurrences) {
        writeEvent(++number, {occurrence.text, to_string(kOccurrenceSeverity), to_string(++category), events.name});
      }
    });
  }

  void writeEventAttribute(const char* name, ValueType type) {
    const bool isConst = type != ValueType::Time;
    xml_.element("Attribute", {{"Name", name}, {"IsConst", isConst ? "true" : "false"}}, [&] { writeType(type); });
  }

  // The text, the severity, the category and the source.
  void writeEvent(int number, const std::array<std::string, 4>& constants) {
    xml_.element("Event", {{"Identifier", to_string(number)}}, [&] {
      for (const std::string& constant : constants) xml_.text("Constant", constant);
    });
  }

  void writeMomentaryFunction(const MomentaryFunction& function) {
    const Value* item = application_.find(function.item);
    if (item == nullptr) return;  // an application that has no such lamp
    xml_.element("MomentaryFunction", {{"Name", function.name}, {"InvokeValue", "true"}, {"TimeoutTime", "5"}}, [&] {
      xml_.element("InvokeDataItem", {{"Name", function.item}, {"Access", "DeviceOnlyWrite"}}, [&] {
        // The item is described as a Boolean whatever its own type, so a momentary function must
        // name a boolean value.
        writeType(ValueType::Bool);
        writeHandle("CommunicationProperties", *item);
      });
    });
  }

  const Application& application_;
  const Model& model_;
  std::map<const Value*, uint32_t> addresses_;
  std::set<std::string> enumerations_;
  // Filled by the constructor and only read by write().
  Namespace root_;
  XmlWriter xml_;
};

}  // namespace

// The temporary writer lives until the end of the full expression, so its closures are still valid
// while write() runs.
std::string interfaceDefinition(const Application& application) { return DefinitionWriter(application).write(); }

// The document is taken by value because the replacement changes it. An empty date is skipped,
// since an empty string is found at every position and the loop would not end.
uint64_t definitionFingerprint(std::string document, std::string_view ownDate) {
  // The date names the definition, so it stays out of what it names.
  for (size_t at = 0; !ownDate.empty() && (at = document.find(ownDate, at)) != std::string::npos;) {
    // The placeholder has a fixed length, so a longer or shorter date gives the same fingerprint.
    // The search resumes at the placeholder itself, so the date must not be a part of that text.
    document.replace(at, ownDate.size(), "{date}");
  }
  uint64_t fingerprint = 0xcbf29ce484222325;  // FNV-1a
  // Without the cast, bytes above 0x7F would be sign-extended where char is signed, and the result
  // would depend on the platform. The product wraps modulo 2 to the 64th by design of the hash.
  for (const char c : document) fingerprint = (fingerprint ^ static_cast<uint8_t>(c)) * 0x100000001b3;
  return fingerprint;
}

}  // namespace kest::generator
