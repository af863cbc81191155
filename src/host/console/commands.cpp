// What each command does.
#include <algorithm>
#include <iomanip>
#include <limits>
#include <memory>

#include "host/console/console.h"
#include "host/console/mistake.h"

namespace kest::host {
namespace {

// For commands that take any number of arguments.
constexpr size_t kAny = std::numeric_limits<size_t>::max();
constexpr int kSynopsisWidth = 34;
// No longer than a stop waits for a save: a disk that has stopped answering must not hold the console.
constexpr Time kPatience = std::chrono::minutes(1);
constexpr std::string_view kPatienceText = " within 60 s";
constexpr std::string_view kStarting = "one whose start goes on";

}  // namespace

// The two numbers in a row are the fewest and the most arguments. execute() checks them before it
// calls the method, so the methods below index their arguments without looking, up to the fewest.
// A new command needs a row here and a method of Console.
std::span<const Console::Command> Console::commands() {
  static constexpr Command kCommands[] = {
      {"run", "SECONDS", 1, 1, &Console::run, "lets time pass"},
      {"get", "NAME...", 1, kAny, &Console::get, "prints values"},
      {"set", "NAME VALUE", 2, 2, &Console::set, "writes a tunable or a board input"},
      {"expect", "NAME OP VALUE [TOLERANCE]", 3, 4, &Console::expect, "checks a value; OP is == != < <= > or >="},
      {"until", "NAME OP VALUE SECONDS", 4, 4, &Console::until, "lets time pass until it holds, at most so long"},
      {"names", "[PREFIX]", 0, 1, &Console::names, "lists name, type, rate group, and default and limits"},
      {"save", "", 0, 0, &Console::save, "saves the tunables"},
      {"stop", "", 0, 0, &Console::stop, "stops the module"},
      {"start", "", 0, 0, &Console::start, "starts a new module"},
      {"call", "FUNCTION [ARG...]", 1, kAny, &Console::call, "calls one of the module's shell functions"},
      {"include", "FILE", 1, 1, &Console::include, "runs a script"},
      {"help", "", 0, 0, &Console::help, "prints this list"},
      {"quit", "", 0, 0, &Console::quit, "switches the power off, saving nothing"},
  };
  return kCommands;
}

void Console::run(Arguments arguments) {
  // The condition never holds, so the whole time passes unless the power is switched off first.
  // Either is fine here, and the result is not looked at.
  passTime(parseSeconds(arguments[0]), [] { return false; });
}

void Console::get(Arguments arguments) {
  // Collected first and printed at the end, so that a mistake in the third name does not leave the
  // first two printed.
  std::string lines;
  for (const Word& name : arguments) {
    const NamedValue named = values_.find(name);
    values_.requireLoaded(named);
    lines += name.text + " = " + values_.show(named) + "\n";
  }
  out_ << lines;
}

void Console::set(Arguments arguments) { values_.write(values_.find(arguments[0]), arguments[1]); }

void Console::expect(Arguments arguments) {
  const NamedValue named = values_.find(arguments[0]);
  values_.requireLoaded(named);
  Condition condition(named.type(), arguments[1], arguments[2]);
  // The tolerance is the optional fourth argument.
  if (arguments.size() > 3) condition.tolerate(arguments[3]);
  if (!condition.holdsFor(values_.read(named))) throw Mistake(named.name + " " + condition.text(), values_.show(named));
}

void Console::until(Arguments arguments) {
  const NamedValue named = values_.find(arguments[0]);
  values_.requireLoaded(named);
  const Condition condition(named.type(), arguments[1], arguments[2]);
  // Reads the value anew at each call, since passTime() asks again and again while the module
  // runs.
  const auto holds = [&] { return condition.holdsFor(values_.read(named)); };
  // passTime() returns false both when the time is up and when the power goes off. The second is
  // no mistake of the script, so ended() tells them apart.
  if (passTime(parseSeconds(arguments[3]), holds) || ended()) return;
  throw Mistake(named.name + " " + condition.text() + " within " + arguments[3].text + " s", values_.show(named));
}

void Console::names(Arguments arguments) {
  const size_t listed = values_.list(arguments.empty() ? "" : arguments[0].text, out_);
  // An empty list is a mistake only if a prefix was given.
  if (listed == 0 && !arguments.empty()) throw Mistake("a name that begins with " + arguments[0].shown(), "none");
}

// A power-off while a command waits lets its task go on, and says itself what has come of it. So does a command that
// has waited too long.
void Console::save(Arguments) {
  requireStarted(controller_);
  using persistence::Saved;
  // Shared with the task, which may go on after this method has given up waiting. A local variable
  // captured by reference would then be written to after it is gone.
  const auto saved = std::make_shared<std::pair<Saved, std::string>>(Saved::No, "");
  const auto save = [saved](module::Module& module) { saved->first = module.update_ee(saved->second); };
  // False means that the task has not finished, so `saved` is not read on this path: the task may
  // still be writing to it.
  if (!controller_.call(save, kPatience)) {
    if (ended()) return;
    throw Mistake(std::string("the tunables to be saved").append(kPatienceText),
                  "that the save goes on and may be lost");
  }
  const std::string reason = saved->second.empty() ? "" : ": " + saved->second;
  // No is also the value it starts with, so a save counts as done only when update_ee() has said
  // so.
  if (saved->first == Saved::No) {
    throw Mistake("the tunables to be saved", "that their file could not be written" + reason);
  }
  // The file is there, but a script must not take it for one that outlasts a power cut, so this
  // too ends in a mistake.
  if (saved->first == Saved::NotDurably) {
    throw Mistake("the tunables to be saved", "that their file was written but may not survive a power cut" + reason);
  }
}

void Console::stop(Arguments) {
  requireStarted(controller_);
  // A stop that fails because the power went off is passed over in silence, like any command cut
  // short by it.
  if (!controller_.stop() && !ended()) {
    throw Mistake("the module to stop",
                  "that the application withholds its stop permissive: trip the turbine and wait for a standstill");
  }
}

void Console::start(Arguments) {
  // Asked before isStarted(), so that a restart under way is reported as such and not as a started
  // module.
  if (controller_.isRestarting()) throw Mistake("a stopped module", kRestarting);
  if (controller_.isStarted()) {
    throw Mistake("a stopped module", controller_.isStarting() ? kStarting : "a started one");
  }
  // When start() returns false, there are three cases: the power went off, which is no mistake;
  // the start is still going on after 60 s; or it has failed.
  if (controller_.start(kPatience) || ended()) return;
  if (controller_.isStarting()) {
    throw Mistake(std::string("the module to start").append(kPatienceText),
                  "that the start goes on and its save may be lost");
  }
  throw Mistake("the module to start", "that it failed");
}

void Console::call(Arguments arguments) {
  requireStarted(controller_);
  const std::vector<module::ShellFunction> functions = controller_.module().shellFunctions();
  // The list is a copy held by this method, and `function` points into it.
  const auto function = std::ranges::find(functions, arguments[0].text, &module::ShellFunction::name);
  if (function == functions.end()) throw Mistake("a shell function (see help)", arguments[0].shown());

  const Arguments given = arguments.subspan(1);
  // Must match exactly, as shell functions have no optional arguments here.
  if (given.size() != function->argumentCount) {
    throw Mistake(std::to_string(function->argumentCount) + " argument(s) for " + arguments[0].text,
                  std::to_string(given.size()));
  }
  module::ShellFunction::Arguments numbers{};
  for (size_t k = 0; k < given.size(); ++k) {
    // Arguments before `firstReal` are integers and the rest are reals. Both kinds are stored by
    // position in the whole list: with `firstReal` 2 and three arguments, the third goes to
    // `reals` at index 2, not 0.
    if (k < function->firstReal) {
      numbers.at(k) = std::get<int32_t>(parseValue(given[k], ValueType::Int));
    } else {
      numbers.reals.at(k) = std::get<float>(parseValue(given[k], ValueType::Real));
    }
  }
  // The function and its numbers are captured by value, because the call may go on after the wait
  // ends and this method's variables are gone.
  if (!controller_.call([function = *function, numbers](module::Module&) { function.call(numbers); }, kPatience) &&
      !ended()) {
    throw Mistake(arguments[0].text + " to return" + std::string(kPatienceText), "that it goes on and may be lost");
  }
}

void Console::include(Arguments arguments) {
  // A path is relative to the script that names it: "b.txt" included from "tests/a.txt" opens
  // "tests/b.txt". Typed at the console, with no script running, it is relative to the working
  // directory. An absolute path replaces the folder altogether.
  const std::filesystem::path folder = scripts_.empty() ? "" : scripts_.back().parent_path();
  runScript(folder / arguments[0].text);
}

void Console::help(Arguments) {
  for (const Command& command : commands()) {
    // setw() pads but never cuts, so a synopsis of 34 characters or more would run straight into
    // its meaning.
    out_ << std::left << std::setw(kSynopsisWidth) << command.synopsis() << command.meaning << '\n';
  }
  out_ << "\nShell functions, with their number of arguments:\n";
  // These come from the module, so the list follows it without a change here.
  for (const module::ShellFunction& function : controller_.module().shellFunctions()) {
    out_ << "  " << function.name << " (" << function.argumentCount << ")\n";
  }
}

}  // namespace kest::host
