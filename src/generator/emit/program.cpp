// Emits the code: task functions, commits, cross-rate copies, initial states and the tuning hook.
#include "generator/emit/emit.h"

namespace kest::generator {
namespace {

// Printer writes texts as literals with the suffix _text, so each file that holds printed code
// needs this line before its first function.
constexpr std::string_view kPreamble = "using blocks::operator\"\"_text;\n\n";

// The arrays of the value memory are b, r, i, t and c in the generated code.
std::string slotText(Slot slot) {
  // The letter is picked by the number of the type, so the string must keep the order of
  // ValueType. A slot of type number 1 with index 12 becomes r[12].
  return fmt("{}[{}]", std::string(1, "britc"[static_cast<size_t>(slot.type)]), slot.index);
}

// Binds the five array names that slotText uses, so printed code compiles only inside a body made
// here. Few bodies need all five, hence the maybe_unused.
std::string function(const std::string& signature, std::string_view memory, const std::string& body) {
  return signature + " {\n  [[maybe_unused]] const auto [b, r, i, t, c] = " + std::string(memory) + ".arrays();\n" +
         body + "}\n\n";
}

std::string line(const std::string& statement, const std::string& name) {
  return "  " + statement + "  // " + name + "\n";
}

// Turns the expressions of one statement into C++ text. Code nodes are expanded recursively, and
// whatever is neither code nor a literal becomes the slot of a value. It holds references only, so
// it must not outlive the application or the statement.
class Printer {
 public:
  // `reader` is the group whose view of the values the code takes; None for the values' own slots.
  Printer(const Application& application, const Statement& statement, RateGroup reader)
      : application_(application), statement_(statement), reader_(reader) {}

  std::string operator()(const Expr& expr) const {
    switch (expr->kind) {
      case Node::Kind::Number: return literal(expr->type, expr->number);
      case Node::Kind::Text: return quoted(expr->text) + "_text";
      case Node::Kind::Code: return expand(*expr);
      default: break;
    }
    // The statement is passed along as the context in which the name is resolved. The reader then
    // decides which slot stands for the value, so the same expression can print differently in two
    // groups.
    return slotText(application_.slotFor(*application_.valueOf(*expr, &statement_), reader_));
  }

  std::string operator()(const std::vector<Expr>& statements) const { return (*this)(joined("", statements, " ", "")); }

  // Without a gate the body stays bare and runs in each pass.
  std::string gated(const std::string& body) const {
    return statement_.gate ? "if (" + (*this)(statement_.gate) + ") { " + body + " }" : body;
  }

 private:
  std::string expand(const Node& node) const {
    std::string text;
    auto operand = node.operands.begin();
    // Each $ takes the next operand, so the text must not have more of them than there are
    // operands, and cannot contain a literal $. With operands r[3] and r[7], "$ + $" becomes "r[3]
    // + r[7]".
    for (const char c : node.text) text += c == '$' ? (*this)(*operand++) : std::string(1, c);
    return text;
  }

  const Application& application_;
  const Statement& statement_;
  RateGroup reader_;
};

// Serves both the declaration in program.cpp and the definition in the task file, which must match
// for the program to link. groupFunction spells the same name in its calls.
std::string signatureOf(const Task& task) {
  return fmt("void {}_TASK_{}(const Frame& frame)", nameOf(task.group), task.number);
}

std::string taskFunction(const Application& application, const Task& task) {
  std::string body;
  for (const Statement* statement : task.statements) {
    const Printer print(application, *statement, task.group);
    std::string text = print.gated(print(statement->pass));
    // The alternative is printed only when there is a gate, since it forms the else branch of the
    // if that gated() wrote.
    if (statement->gate && !statement->passWhenOff.empty()) text += " else { " + print(statement->passWhenOff) + " }";
    body += line(text, statement->fullName());
  }
  return function(signatureOf(task), "frame.values", body);
}

void emitTasks(const Application& application, RateGroup group, Files& files) {
  std::array<std::string, kFilesPerGroup> bodies;
  std::array<std::set<std::string>, kFilesPerGroup> headers;
  for (const Task& task : application.tasks) {
    if (task.group != group) continue;
    // Tasks are dealt out by number, so a task stays in its file when others are added or removed,
    // as long as its number stays.
    const int file = task.number % kFilesPerGroup;
    bodies[file] += taskFunction(application, task);
    for (const Statement* statement : task.statements) {
      headers[file].insert(statement->headers.begin(), statement->headers.end());
    }
  }
  // A file is written even when no task falls to it, so the set of generated files does not depend
  // on the application.
  for (int file = 0; file < kFilesPerGroup; ++file) {
    headers[file].insert("blocks/library.h");
    files[fmt("tasks{}_{}.cpp", nameOf(group), file)] =
        sourceFile(headers[file], std::string(kPreamble) + bodies[file]);
  }
}

// All captures come before all outputs, so a chain of delays shifts by one pass for each.
std::string commit(const Application& application, RateGroup group) {
  std::map<const Value*, std::string> entries;
  std::string captures, charts, outputs;
  for (const Statement& statement : application.model().statements) {
    const Printer print(application, statement, group);
    if (statement.group != group) continue;
    // The conditions of all links into one target are strung together, giving " || x || y". This
    // needs a pass of its own, because a link may stand in a statement after the one it leads to.
    for (const ChartLink& link : statement.links) entries[application.find(link.target)] += " || " + print(link.fired);
  }
  for (const Statement& statement : application.model().statements) {
    if (statement.group != group || !statement.committed) continue;
    const Printer print(application, statement, group);
    const std::string output = print(statement.committed) + " = ";
    // A statement with a stay condition is a chart step: it is on in the next pass if it stays or
    // if a link into it has fired. With no link leading to it, the text added is empty.
    if (statement.stay) {
      const std::string& entered = entries[application.find(statement.committed->text)];
      charts += line(print.gated(output + print(statement.stay) + entered + ";"), statement.fullName());
      continue;
    }
    // A delay takes two steps, input to buffer and buffer to output. at() throws if no buffer was
    // allotted to the statement.
    const Slot slot = application.delayBuffers.at(&statement);
    const std::string buffer = slotText(slot);
    captures += line(print.gated(buffer + " = " + print(statement.delayInput) + ";"), statement.fullName());
    // Only the capture is gated. While the gate is off the buffer keeps its content, and the
    // output goes on repeating it.
    outputs += line(output + (slot.type == ValueType::Real ? "finiteOrZero(" + buffer + ");" : buffer + ";"),
                    statement.fullName());
  }
  // The captures must come first, because they read values that the charts and outputs then
  // overwrite.
  return function(fmt("void {}_commit(const Frame& frame)", nameOf(group)), "frame.values",
                  captures + charts + outputs);
}

std::string groupFunction(const Application& application, RateGroup group) {
  std::string body;
  for (const Task& task : application.tasks) {
    // Tasks are called in the order of application.tasks, and the commit follows the last one, so
    // no task sees a delay or chart step change within the pass.
    if (task.group == group) body += fmt("  {}_TASK_{}(frame);\n", nameOf(group), task.number);
  }
  return commit(application, group) + fmt("void {}_pass(const Frame& frame) ", nameOf(group)) + "{\n" + body +
         fmt("  {}_commit(frame);\n", nameOf(group)) + "}\n\n";
}

std::string copyName(RateGroup fast, RateGroup slow) { return fmt("{}{}_move_vals", nameOf(fast), nameOf(slow)); }

std::string copyFunction(const Application& application, RateGroup fast, RateGroup slow) {
  std::string body;
  for (const auto& [key, exchange] : application.exchanges) {
    const RateGroup source = exchange.source->group;
    // One function serves both directions between two groups. The exchange is matched by its lower
    // and its higher group, whichever of them reads, which relies on the faster group having the
    // lower enumerator.
    if (std::min(source, exchange.reader) != fast || std::max(source, exchange.reader) != slow) continue;
    body += line(slotText(exchange.slot) + " = " + slotText(exchange.source->slot) + ";", key.first);
  }
  return function("void " + copyName(fast, slow) + "(ValueMemory& values)", "values", body);
}

std::string initialStates(const Application& application) {
  std::string body;
  // The first phase runs for all statements before the second starts, so an initial state may
  // build on any first initial state, wherever its statement stands.
  for (const auto phase : {&Statement::firstInitialState, &Statement::initialState}) {
    for (const Statement& statement : application.model().statements) {
      // With None as the reader, the code works on the values' own slots and not on a group's view
      // of them.
      const Printer print(application, statement, RateGroup::None);
      if (!(statement.*phase).empty()) body += line(print(statement.*phase), statement.fullName());
    }
  }
  return function("void initBlocks(ValueMemory& values)", "values", body);
}

std::string tuningHook(const Application& application) {
  std::string body;
  for (const Statement& statement : application.model().statements) {
    const Printer print(application, statement, RateGroup::None);
    for (const auto& [setting, effect] : statement.tuningHooks) {
      const std::string slot = slotLiteral(application.find(setting->text)->slot);
      // These are separate ifs without else, so when several statements hook the same setting, a
      // write to it runs each of their effects.
      body += line("if (written == Slot" + slot + ") " + print(effect), setting->text);
    }
  }
  return function("void special_case_tune(ValueMemory& values, [[maybe_unused]] Slot written)", "values", body);
}

}  // namespace

void emitProgram(const Application& application, Files& files) {
  std::string declarations, functions, passes, copies;
  for (const Task& task : application.tasks) declarations += signatureOf(task) + ";\n";
  for (const RateGroup group : kRateGroups) {
    emitTasks(application, group, files);
    functions += groupFunction(application, group);
    passes += fmt("{}_pass, ", nameOf(group));
    copies += "\n      {{";
    for (const RateGroup slow : kRateGroups) {
      if (group < slow) functions += copyFunction(application, group, slow);
      // The table is square, with a row for each group, and holds a function only where the
      // column's group is the slower. The diagonal and the other half are null, so three groups
      // give three functions and six nulls.
      copies += (group < slow ? copyName(group, slow) : "nullptr") + ", ";
    }
    copies += "}},";
  }
  files["program.cpp"] =
      sourceFile({"blocks/library.h", "generated/application.h"},
                 std::string(kPreamble) + declarations + "\nnamespace {\n\n" + functions + initialStates(application) +
                     "}  // namespace\n\n" + tuningHook(application) + "const Program& program() {\n" +
                     "  static constexpr Program kProgram{initBlocks, {" + passes + "}, {{" + copies +
                     "}}};\n  return kProgram;\n}\n");
}

}  // namespace kest::generator
