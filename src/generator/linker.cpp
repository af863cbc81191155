/*
 * The constructor runs a chain of passes over the model, and each pass leans on those before it.
 * Names are indexed first, then aliases, then attributes, because a tunable's default write level
 * may depend on a tool name that an alias supplies. The checks that follow also collect: they fill
 * the exchanges and the late reads. Placement comes last, since it gives slots to the exchanges
 * that the checks found. Refusals are recorded in the model and the passes go on, so one run can
 * report several. The name index holds pointers into the model's values, so the model must outlive
 * the application.
 */
#include "generator/linker.h"

namespace kest::generator {
namespace {

bool namesValue(const Node& leaf) {
  return leaf.kind == Node::Kind::Read || leaf.kind == Node::Kind::Previous || leaf.kind == Node::Kind::Own;
}

std::string taskName(const Statement& statement) { return fmt("{} task {}", nameOf(statement.group), statement.task); }

void checkLength(Model& model, Where where, const std::string& text) {
  if (text.size() > TextSlot::kMaxLength) {
    model.refuse(where, fmt("the text \"{}\" is longer than {} characters", text, TextSlot::kMaxLength));
  }
}

// Cuts at the last dot, so "TMR.OUT" gives "TMR"; a name without a dot comes back whole. The view
// points into `value.local`, so it must not outlive the value.
std::string_view blockOf(const Value& value) { return std::string_view(value.local).substr(0, value.local.rfind('.')); }

// A function as the compiler spells it out, without its result.
std::string_view withoutResult(std::string_view function) {
  // `start` moves past each space outside angle brackets until the parameter list opens.
  // "std::map<int, int> a::f(int x)" thus gives "a::f(int x)": the space inside the template
  // arguments does not count, and the one before `x` is not reached.
  size_t start = 0;
  int depth = 0;
  for (size_t k = 0; k < function.size(); ++k) {
    const char c = function[k];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == '(') break;
    if (depth == 0 && c == ' ') start = k + 1;
  }
  return function.substr(start);
}

// The same, without the project's namespaces.
std::string readable(std::string_view function) {
  std::string text(withoutResult(function));
  for (const std::string_view space : {"kest::application::", "kest::generator::", "{anonymous}::"}) {
    for (size_t at; (at = text.find(space)) != std::string::npos;) text.erase(at, space.size());
  }
  return text;
}

// Whether the compiler's spelling of a function is that of the diagram's own function `name`, in full with its
// namespaces, and not, say, that of a lambda within it, or of a helper of the same name in another file.
bool isDiagram(std::string_view function, const std::string& name) {
  const std::string_view text = withoutResult(function);
  // A compiler that spells out only the function's own name.
  if (text.find('(') == std::string_view::npos) return name.ends_with(fmt("::{}", text));
  // The parenthesis keeps a longer name such as "a::f2" from passing for "a::f".
  if (!text.starts_with(name + "(")) return false;
  int depth = 0;
  for (size_t k = name.size(); k < text.size(); ++k) {
    if (text[k] == '(') ++depth;
    // The parenthesis that closes the parameters must be the last character. For "a::f(int)" it is
    // at 8 of 9 characters and passes; a lambda's spelling goes on after it and fails.
    if (text[k] == ')' && --depth == 0) return k + 1 == text.size();
  }
  return false;
}

constexpr std::string_view kMarking =
    "give it `Where call = Where::caller()` and begin it with `const CalledFrom scope(call);`";

}  // namespace

Application::Application(Model& model) : model_(model) {
  indexValues();
  indexAliases();
  applyAttributes();
  for (const Publication& publication : model_.publications) checkPublication(publication);
  for (const Statement& statement : model_.statements) check(statement);
  // No statement or rate group stands behind these reads, so they are checked for existence and
  // type alone and record no exchange.
  for (const auto& [function, where] : model_.momentaryFunctions) {
    checkReads(Bool(function.item).expr(), nullptr, RateGroup::None, where);
  }
  orderTasks();
  placeValues();
}

Value* Application::lookUp(const std::string& name) const {
  auto found = byName_.find(name);
  // A value of a compound can also be named by its category: with path "P" numbered 3,
  // "_ub3.TMR.OUT" is looked up as "P.TMR.OUT". A name without a dot has an empty remainder.
  if (found == byName_.end() && name.starts_with("_ub")) {
    const size_t dot = std::min(name.find('.'), name.size());
    for (const auto& [path, number] : model_.compounds) {
      if (name.substr(0, dot) == fmt("_ub{}", number)) found = byName_.find(path + name.substr(dot));
    }
  }
  return found == byName_.end() ? nullptr : found->second;
}

const Value* Application::find(const std::string& name) const { return lookUp(name); }

const Value* Application::valueOf(const Node& leaf, const Statement* statement) const {
  // A leaf without text stands for the first output of the statement it belongs to.
  return find(leaf.text.empty() && statement ? statement->firstOutput : leaf.text);
}

Slot Application::slotFor(const Value& value, RateGroup reader) const {
  if (reader == RateGroup::None || value.group == RateGroup::None || value.group == reader) return value.slot;
  // `at` throws for a pair that checkReads has not recorded, and the slot is filled in by
  // placeValues, so this is for use after construction, with reads that were checked.
  return exchanges.at({value.fullName(), reader}).slot;
}

void Application::indexValues() {
  for (Value& value : model_.values) {
    checkCallers(value.where);
    // `emplace` keeps the existing entry, so after a duplicate the name still leads to the first
    // definition.
    const auto [entry, isNew] = byName_.emplace(value.fullName(), &value);
    if (!isNew) {
      model_.refuse(value.where, value.fullName() + " is defined twice; first at " + describe(entry->second->where));
    }
    if (value.tunable) completeTunable(value);
  }
}

void Application::completeTunable(Value& value) {
  const TunableInfo& tunable = *value.tunable;
  const auto [minimum, maximum] = limitsOf(value.type, tunable);
  // A Real is compared as the float it becomes. Otherwise a default of 0.1 already rounded to
  // float, about 0.1000000015, would exceed a maximum of 0.1 held as a double.
  const auto stored = [&](double x) { return value.type == ValueType::Real ? double{static_cast<float>(x)} : x; };
  if (stored(tunable.number) < stored(minimum) || stored(tunable.number) > stored(maximum)) {
    model_.refuse(value.where, "the default of " + value.fullName() + " is outside its limits");
  }
  checkLength(model_, value.where, tunable.text);

  if (!tunable.toolName.empty()) {
    // A tool name with a dot is taken as full; one without gets the path in front, so "GAIN" on
    // sheet "P" becomes "P.GAIN".
    const bool isFull = tunable.toolName.find('.') != std::string::npos;
    // This adds to the list that indexAliases resolves, so the values must be indexed before it
    // runs.
    model_.aliases.push_back(
        {isFull ? tunable.toolName : value.path + "." + tunable.toolName, value.fullName(), value.where});
    value.toolName = model_.aliases.back().name;
  }
  // The write level is left for applyAttributes, as its default depends on the final tool name.
  value.attributes = {.readLevel = tunable.readLevel,
                      .secret = tunable.secret,
                      .consoleOnly = tunable.consoleOnly,
                      .enumeration = tunable.enumeration};
}

// An alias may name another alias, so those that cannot be resolved yet get another turn.
void Application::indexAliases() {
  for (const Alias& alias : model_.aliases) checkCallers(alias.where);
  std::vector<Alias> waiting = model_.aliases;
  const auto resolve = [&](const Alias& alias) {
    Value* value = lookUp(alias.target);
    if (!value) return false;
    // Repeating an alias for the same value is accepted; the same name for another value is
    // refused, and the first meaning stays.
    const auto [entry, isNew] = byName_.emplace(alias.name, value);
    if (entry->second != value) {
      model_.refuse(alias.where, alias.name + " is defined twice; first at " + describe(entry->second->where));
    }
    if (isNew) otherNames.emplace(alias.name, value);
    // A tunable that states no tool name takes the first alias that resolves to it.
    if (value->tunable && value->toolName.empty()) value->toolName = alias.name;
    return true;
  };
  // Each round drops what it resolved, until a round resolves nothing. With A naming B, and B,
  // listed later, naming a value, the first round resolves B and the second A. Aliases that name
  // each other stay in `waiting`.
  while (std::erase_if(waiting, resolve) > 0) {
  }
  // Borrows the "nothing defines" refusal of checkReads. The target cannot be found, so the Bool
  // type given here is not compared with anything.
  for (const Alias& alias : waiting) {
    checkReads(makeNode(Node::Kind::Read, ValueType::Bool, alias.target), nullptr, RateGroup::None, alias.where);
  }
}

// Each line of a name's place lies in the function that the next line called, and the last in one of the diagram's own
// functions. A function that is not marked would break that: its lines would seem to be called from where the marked
// helper running it was, or, with none, would not say which line of the diagram called it.
void Application::checkCallers(Where where) {
  // Walks outwards, one call for each turn. If diagram function f calls marked helper g, a name
  // made in g matches the helper of the innermost call; `where` then becomes the line in f, and
  // with no call left f must be a diagram's own function.
  for (const CallSite* call = where.calledFrom; where.function; call = call->outer) {
    if (!call) {
      // With no diagram functions registered, any function may make blocks. The insertion comes
      // last in the condition, so that only functions about to be refused are remembered.
      if (!model_.diagrams.empty() && !isOwnDiagram(where.function) &&
          unmarked_.insert(fmt("{} {}", where.file, where.function)).second) {
        model_.refuse(where, fmt("{} makes blocks, or calls a marked helper, but is neither marked nor one of the "
                                 "diagram's own functions: {}",
                                 readable(where.function), kMarking));
      }
      return;
    }
    if (!call->helper) return;
    // Compares the spelling, not the pointers.
    if (std::string_view(where.function) != call->helper) {
      if (unmarked_.insert(fmt("{} {}", where.file, where.function)).second) {
        model_.refuse(where, fmt("{} makes blocks, or calls a marked helper, while {} runs (called at {}:{}), but is "
                                 "not marked itself: {}",
                                 readable(where.function), readable(call->helper), call->file, call->line, kMarking));
      }
      return;
    }
    where = {call->file, call->line, call->outer, call->function};
  }
}

// Every name that a diagram makes asks this of its function, so each answer is kept, by the address of the function's
// spelling, which lasts the whole run.
bool Application::isOwnDiagram(const char* function) {
  const auto [known, isNew] = diagramFunctions_.try_emplace(function, false);
  if (isNew) {
    known->second =
        std::ranges::any_of(model_.diagrams, [&](const std::string& name) { return isDiagram(function, name); });
  }
  return known->second;
}

void Application::applyAttributes() {
  for (Value& value : model_.values) {
    if (!value.tunable) continue;
    const Expr& gate = value.owner->gate;
    // The gate is passed on by name when it is a single named value; a gate worked out by code is
    // given as an empty text.
    const TunableFacts facts{.toolName = value.toolName,
                             .inCompound = model_.compounds.contains(value.path),
                             .gate = gate && namesValue(*gate) ? std::string_view(gate->text) : "",
                             .firstOutput = value.owner->firstOutput};
    // The level stated on the tunable comes first, then the model's default function, then 0.
    value.attributes.writeLevel =
        value.tunable->writeLevel.value_or(model_.defaultWriteLevel ? model_.defaultWriteLevel(facts) : 0);
  }
  for (const StatedAttributes& stated : model_.attributes) {
    Value* value = lookUp(stated.target);
    // Being a change token is the one attribute that may be stated for a tunable from outside; its
    // other attributes stay as they are.
    if (value && value->tunable && stated.attributes.isChangeToken) {
      value->attributes.isChangeToken = true;
      continue;
    }
    if (!value || value->tunable) {
      model_.refuse(stated.where, stated.target + " is not defined, or is a tunable, which describes itself");
      continue;
    }
    // Replaces the whole set, so of two statements about one value the later wins.
    value->attributes = stated.attributes;
    if (stated.attributes.writable) value->access = AccessClass::Tunable;
  }
}

void Application::check(const Statement& statement) {
  const bool runs = !statement.pass.empty();
  // A statement that commits an output needs a rate group even without a pass, but the task number
  // is demanded only of one that has a pass.
  if ((runs && statement.task < 1) || ((runs || statement.committed) && statement.group == RateGroup::None)) {
    model_.refuse(statement.where, statement.fullName() + " needs a rate group and a task: use in()");
  }
  const auto checkAll = [&](const std::vector<Expr>& list, RateGroup reader) {
    for (const Expr& expr : list) checkReads(expr, &statement, reader, statement.where);
  };
  checkAll({statement.gate, statement.delayInput}, statement.group);
  checkAll(statement.pass, statement.group);
  checkAll(statement.passWhenOff, statement.group);
  // Initial states are checked without a reader's group, so they make no exchange and are exempt
  // from the task order checks.
  checkAll(statement.firstInitialState, RateGroup::None);
  checkAll(statement.initialState, RateGroup::None);
  for (const ChartLink& link : statement.links) {
    const Value* target = find(link.target);
    if (!target || target->group != statement.group) {
      model_.refuse(statement.where, link.target + " is no step of this rate group");
    }
  }
}

void Application::checkReads(const Expr& expr, const Statement* statement, RateGroup reader, Where where) {
  forEachLeaf(expr, [&](const Node& leaf) {
    if (leaf.kind == Node::Kind::Text) checkLength(model_, where, leaf.text);
    if (leaf.kind == Node::Kind::Tunable) model_.refuse(where, "a tunable cannot stand here: it is no block's field");
    if (!namesValue(leaf)) return;

    const Value* value = valueOf(leaf, statement);
    if (!value) return model_.refuse(where, "nothing defines " + leaf.text);
    if (value->type != leaf.type) {
      model_.refuse(where, fmt("{} is read as {}, but {} defines it as {}", leaf.text, nameOf(leaf.type),
                               describe(value->where), nameOf(value->type)));
    }
    // Without a group on either side there is no copy to make and no task order to keep.
    if (reader == RateGroup::None || value->group == RateGroup::None) return;
    if (value->group != reader) {
      // The key is the value's full name, not the text of the leaf, so reads through different
      // aliases share one copy, the same that slotFor looks up. Its slot stays empty until
      // placeValues.
      exchanges.emplace(std::pair(value->fullName(), reader), Exchange{value, reader, {}});
    } else if (statement && value->computed && expr != statement->delayInput) {
      const Statement& writer = *value->owner;
      // With the writer in task 1 and the reader in task 2, the last pass's value has been
      // overwritten by the time it is read. Within one task, inRunningOrder puts the reader first
      // instead.
      if (leaf.kind == Node::Kind::Previous && writer.task < statement->task) {
        model_.refuse(where, fmt("previous({}) cannot be had in {}: {} has already computed it", leaf.text,
                                 taskName(*statement), taskName(writer)));
      }
      // Allowed, but noted: a reader in task 2 of a value computed in task 3 gets that of the last
      // pass.
      if (leaf.kind == Node::Kind::Read && writer.task > statement->task) {
        lateReads.insert(fmt("{} ({})\treads {} (task {})\t{}", statement->fullName(), taskName(*statement), leaf.text,
                             writer.task, describe(where)));
      }
    }
  });
}

void Application::checkPublication(const Publication& publication) {
  for (const Expr& wire : publication.values) {
    // A publication seen from another rate group gets an exchange just as a statement's read does.
    checkReads(wire, nullptr, publication.seenFrom, publication.where);
    if (wire->kind != Node::Kind::Read) model_.refuse(publication.where, "only named values can be published");
  }
}

void Application::orderTasks() {
  // The map sorts by group and then by number, while each list keeps the order of the statements,
  // which settles ties in inRunningOrder.
  std::map<std::pair<RateGroup, int>, std::vector<const Statement*>> byTask;
  for (const Statement& statement : model_.statements) {
    if (!statement.pass.empty()) byTask[{statement.group, statement.task}].push_back(&statement);
  }
  for (const auto& [task, statements] : byTask) {
    tasks.push_back({task.first, task.second, inRunningOrder(statements, *this, model_)});
  }
}

// Values are placed by name, so moving a statement to another file changes no slot, handle or saved file.
void Application::placeValues() {
  std::vector<std::pair<std::string, Value*>> sorted;
  for (Value& value : model_.values) {
    // The key stops at the block, so the stable sort leaves the fields of one block in the order
    // in which they were declared.
    sorted.emplace_back(fmt("{} {}", model_.categoryOf(value.path), blockOf(value)), &value);
  }
  std::ranges::stable_sort(sorted, {}, [](const auto& entry) -> const std::string& { return entry.first; });

  const auto countsOf = [&](ValueType type) -> SlotCounts& { return layout[static_cast<size_t>(type)]; };
  // A slot's index is the type's total before it is counted. The regions are contiguous only
  // because they are filled one after another: own, down, up, delays. After 5 own and 2 down slots
  // of a type, its first up slot is 7.
  const auto place = [&](ValueType type, uint32_t SlotCounts::*region) {
    const Slot slot{type, countsOf(type).total()};
    ++(countsOf(type).*region);
    return slot;
  };
  for (const auto& [key, value] : sorted) {
    value->slot = place(value->type, &SlotCounts::own);
    // A hidden value has a slot but no row: its `row` stays 0 and means nothing.
    if (value->hidden) continue;
    value->row = static_cast<uint32_t>(named.size());
    named.push_back(value);
    if (value->tunable) saved.push_back(value);
  }
  std::ranges::sort(saved, {}, &Value::fullName);

  // Two turns over the same map, so that all copies read by a higher group are placed before those
  // read by a lower one.
  for (const bool down : {true, false}) {
    for (auto& [key, exchange] : exchanges) {
      if ((exchange.source->group < exchange.reader) != down) continue;
      exchange.slot = place(exchange.source->type, down ? &SlotCounts::down : &SlotCounts::up);
    }
  }
  for (const Statement& statement : model_.statements) {
    if (statement.delayInput) delayBuffers[&statement] = place(statement.committed->type, &SlotCounts::delays);
  }
}

}  // namespace kest::generator
