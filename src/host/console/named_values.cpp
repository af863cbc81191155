/*
 * Finds, shows, checks and changes values by name, whether they live in the module's memory or on
 * the board. find() turns a word into a NamedValue with either a row or a signal, and the other
 * methods branch on which is set. Rows are read directly from the current module, but a tunable is
 * written by a call into it, which may refuse the value. forEach() gives listing and suggestions
 * the same names: the directory's first, then the board's.
 */
#include "host/console/named_values.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <numeric>
#include <set>

#include "host/console/mistake.h"
#include "host/library/socket_address.h"
#include "service/value_writes.h"

namespace kest::host {
namespace {

constexpr size_t kSuggestions = 3;
constexpr size_t kLongestCompared = 100;
constexpr char kAddressKind = 'U';

bool isTunable(const NamedValue& named) { return named.row && named.row->flag != ' '; }

Value valueAt(ValueMemory& values, Slot slot) {
  return values.visit(slot, [](const auto& value) { return Value(value); });
}

// The fewest characters to add, drop or change, whatever their case.
size_t editDistance(std::string_view from, std::string_view to) {
  const auto upper = [](char character) { return std::toupper(static_cast<unsigned char>(character)); };
  std::vector<size_t> row(to.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  // One row of the distance table is kept and overwritten: diagonal holds the upper left cell,
  // row[k] still the one above, row[k - 1] already the one to the left. From "ab" to "B" the row
  // goes 0 1, then 1 1, then 2 1, so the distance is 1.
  for (const char character : from) {
    size_t diagonal = row[0]++;
    for (size_t k = 1; k < row.size(); ++k) {
      const size_t changed = diagonal + (upper(character) == upper(to[k - 1]) ? 0 : 1);
      diagonal = std::exchange(row[k], std::min({changed, row[k] + 1, row[k - 1] + 1}));
    }
  }
  return row.back();
}

}  // namespace

void requireStarted(Controller& controller) {
  if (controller.isRestarting()) throw Mistake("a started module", kRestarting);
  if (controller.isStarting()) throw Mistake("a started module", "one whose start goes on");
  if (!controller.isStarted()) throw Mistake("a started module", "a stopped one");
}

NamedValues::NamedValues(Controller& controller, std::vector<BoardSignal> furtherSignals)
    : controller_(controller), tables_(controller.module().tables()), signals_(signalsOf(controller.board)) {
  std::ranges::move(furtherSignals, std::back_inserter(signals_));
}

NamedValue NamedValues::find(const Word& name) const {
  // A board signal hides a directory name that is spelt the same. The pointer leads into signals_,
  // which must not grow or shrink after the constructor.
  if (const auto signal = std::ranges::find(signals_, name.text, &BoardSignal::name); signal != signals_.end()) {
    return {.name = name.text, .signal = &*signal};
  }
  if (const DirectoryRow* row = directory_.resolve(name.text)) return {.name = name.text, .row = row};
  throw Mistake("a known name", name.shown() + " (nearest: " + nearestTo(name.text) + ")");
}

Value NamedValues::read(const NamedValue& named) const {
  if (named.row) return valueAt(controller_.module().values(), named.row->slot);
  const float level = named.signal->get();
  return named.type() == ValueType::Bool ? Value(level != 0) : Value(level);
}

void NamedValues::requireLoaded(const NamedValue& named) const {
  if (!isTunable(named) || !(controller_.isStarting() || controller_.isRestarting())) return;
  // The module that runs holds the unit's settings until a restart's stop has ended; a new one once it has loaded them.
  if (controller_.isStarted() && controller_.module().tunablesLoaded()) return;
  throw Mistake("the setting " + named.name, std::string("that the ")
                                                 .append(controller_.isRestarting() ? "restart" : "start")
                                                 .append(" goes on and the settings are not loaded yet"));
}

std::string NamedValues::show(const NamedValue& named) const {
  const Value value = read(named);
  // The address is kept as a signed integer, and the cast keeps its bits: -1 becomes 4294967295,
  // which is 255.255.255.255. A row of this kind has to be an Int, or std::get throws.
  if (named.row && named.row->kind == kAddressKind) return dotted(static_cast<uint32_t>(std::get<int32_t>(value)));
  return formatValue(value);
}

void NamedValues::write(const NamedValue& named, const Word& word) {
  // The write keeps no more of a text, and would drop the rest unsaid.
  const Value value = parseValue(word, named.type(), service::kLongestWrittenText);
  // The word is parsed before this, so a malformed one is reported as such even for a read-only
  // name.
  if (!isTunable(named) && !(named.signal && named.signal->set)) {
    throw Mistake("a tunable or a board input", named.name + ", which is read-only");
  }
  checkLimits(named, value, word);
  if (named.signal) {
    named.signal->set(named.type() == ValueType::Bool ? static_cast<float>(std::get<bool>(value))
                                                      : std::get<float>(value));
    return;
  }

  requireStarted(controller_);
  // The call may give up while its body has still to finish, so the body shares the result and
  // copies the slot and the value instead of referring to this frame.
  const auto accepted = std::make_shared<bool>(false);
  const bool returned = controller_.call([accepted, slot = named.row->slot, value](module::Module& module) {
    *accepted = std::visit([&](const auto& typed) { return module.tune(slot, typed); }, value);
  });
  if (!returned && controller_.isSwitchedOff()) return;  // the write goes on into the power-off
  if (!*accepted) throw Mistake("a value that " + named.name + " accepts", word.shown());
}

size_t NamedValues::list(std::string_view prefix, std::ostream& out) const {
  // A separate memory is filled from the table of initial values, so the fourth column shows
  // defaults and not what the module holds now.
  ValueMemory defaults(tables_.layout);
  for (const EeTableEntry& entry : tables_._eeinittab) loadDefault(defaults, entry);

  size_t count = 0;
  forEach([&](const NamedValue& named) {
    if (!named.name.starts_with(prefix)) return;
    ++count;
    out << named.name << '\t' << nameOf(named.type()) << '\t' << nameOf(named.row ? named.row->group : RateGroup::None);
    if (isTunable(named)) {
      const auto limits = limitsOf(named);
      out << '\t' << formatValue(valueAt(defaults, named.row->slot)) << '\t'
          << (limits ? formatValue(limits->minimum) : "-") << '\t' << (limits ? formatValue(limits->maximum) : "-");
    }
    out << '\n';
  });
  return count;
}

void NamedValues::forEach(const std::function<void(const NamedValue&)>& visit) const {
  directory_.forEachName([&](const std::string& name, const DirectoryRow& row) { visit({.name = name, .row = &row}); });
  for (const BoardSignal& signal : signals_) visit({.name = signal.name, .signal = &signal});
}

std::optional<NamedValues::Limits> NamedValues::limitsOf(const NamedValue& named) const {
  const auto from = [](const auto* limits) {
    return limits ? std::optional(Limits{limits->minimum, limits->maximum}) : std::nullopt;
  };
  // A boolean is settled first, so a signal of that type is held to 0 and 1 whatever limits it
  // carries. Rows of type Time or Text end up with none, and so checkLimits() does not ask
  // numberOf() about a text from a row.
  if (named.type() == ValueType::Bool) return Limits{false, true};
  if (named.signal) return from(named.signal);
  if (named.type() == ValueType::Real) return from(findLimits(tables_, Handle<float>{named.row->slot.index}));
  if (named.type() == ValueType::Int) return from(findLimits(tables_, Handle<int32_t>{named.row->slot.index}));
  return std::nullopt;
}

// Shows the value as typed: the real it was read as may have other digits.
void NamedValues::checkLimits(const NamedValue& named, const Value& value, const Word& word) const {
  const auto limits = limitsOf(named);
  // Both limits are themselves allowed. A double holds each int32_t and float exactly, so the
  // comparison does not round.
  if (!limits || (numberOf(value) >= numberOf(limits->minimum) && numberOf(value) <= numberOf(limits->maximum))) return;
  throw Mistake(formatValue(limits->minimum) + " to " + formatValue(limits->maximum) + " for " + named.name,
                word.shown());
}

std::string NamedValues::nearestTo(std::string_view name) const {
  std::set<std::pair<size_t, std::string>> nearest;
  forEach([&](const NamedValue& named) {
    // A name that only lacks its last part is as good as found.
    const bool completes = named.name.starts_with(name) && named.name[name.size()] == '.';
    // The set sorts by distance, then by name, so dropping the last keeps the best three. Only the
    // first 100 typed characters are compared, which bounds the work for a very long word.
    nearest.emplace(completes ? 0 : editDistance(name.substr(0, kLongestCompared), named.name), named.name);
    if (nearest.size() > kSuggestions) nearest.erase(std::prev(nearest.end()));
  });
  std::string text;
  for (const auto& [distance, known] : nearest) text += (text.empty() ? "" : ", ") + known;
  return text;
}

}  // namespace kest::host
