// Where commands come from: scripts, and a person while time passes.
#include "host/console/console.h"

#include <fcntl.h>

#include <cstring>
#include <utility>

#include "host/console/mistake.h"
#include "host/kernel/descriptor.h"

namespace kest::host {
namespace {

using namespace std::chrono_literals;

// Counts the scripts open at once, the outermost included: the 32nd still runs, and the 33rd is
// refused.
constexpr size_t kDeepestInclude = 32;
// How long the power switch may go unasked: in real time, and in virtual time.
constexpr auto kRealSlice = 100ms;
// Applies while the queue is not paced; virtual time may then run far ahead of real time, and so
// gets a longer slice.
constexpr auto kVirtualSlice = 1000ms;
constexpr std::string_view kClosed =
    "kest: the console has closed at the end of its input; the controller runs on until Ctrl-C or SIGTERM";

// One that already says where it was made.
class LocatedMistake : public Mistake {
 public:
  using Mistake::Mistake;
};

}  // namespace

Console::Console(Controller& controller, std::ostream& out, std::function<bool()> switchedOff,
                 std::vector<BoardSignal> furtherSignals)
    : controller_(controller),
      queue_(controller.kernel.queue()),
      values_(controller, std::move(furtherSignals)),
      out_(out),
      switchedOff_(std::move(switchedOff)) {}

// Latches: once the switch has been seen off it is not asked again, so every loop that unwinds
// gets the same answer.
bool Console::ended() { return ended_ = ended_ || switchedOff_(); }

void Console::execute(std::string_view line) {
  const std::vector<Word> words = splitWords(line);
  // Blank lines end here, before they can touch the controller.
  if (words.empty()) return;
  // So that a command that follows the line "Application is running" finds the module started.
  controller_.finishStartThatRuns();
  // commands() returns a span over a static table, so the iterator stays good after the span
  // itself is gone.
  const auto command = std::ranges::find(commands(), words[0].text, &Command::name);
  if (command == commands().end()) throw Mistake("a command (see help)", words[0].shown());

  // A view into `words` without the command's own name. It is good only until this method returns,
  // so a command must copy what a longer-lived task needs.
  const Arguments arguments = Arguments(words).subspan(1);
  if (arguments.size() < command->fewestArguments || arguments.size() > command->mostArguments) {
    throw Mistake(command->synopsis(),
                  std::to_string(arguments.size()) + (arguments.size() == 1 ? " argument" : " arguments"));
  }
  (this->*command->carryOut)(arguments);
  out_.flush();
}

void Console::runScript(const std::filesystem::path& path) {
  if (scripts_.size() == kDeepestInclude) throw Mistake("includes at most 32 deep", "a file that includes itself");
  // For "-" standard input is duplicated, so that closing this descriptor leaves the original
  // open.
  const Descriptor file(path == "-" ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) throw Mistake("a script", quote(path.string()) + ": " + std::strerror(errno));
  LineReader lines(file.get());
  runLines(lines, path);
}

void Console::runLines(LineReader& lines, const std::filesystem::path& path) {
  // include() reads the last entry to find the folder that its path is relative to. Both ways out
  // below take the entry off again.
  scripts_.push_back(path);
  int number = 1;
  try {
    while (!lines.exhausted() && !ended()) {
      if (const auto line = lines.take()) {
        execute(*line);
        // Counted after the line has succeeded, so a mistake in the third line is reported as 3.
        ++number;
      } else {
        awaitInput(lines);
      }
    }
  } catch (const Mistake& mistake) {
    scripts_.pop_back();
    // It came from an included script and already names its file and line. Thrown on unchanged, it
    // keeps the innermost place instead of gathering one for each level.
    if (dynamic_cast<const LocatedMistake*>(&mistake)) throw;
    throw LocatedMistake(path.string() + ":" + std::to_string(number) + ": " + mistake.what());
  }
  scripts_.pop_back();
}

void Console::serve(int input, std::ostream& errors) {
  LineReader lines(input);
  bool closed = false;
  while (!ended()) {
    // Inside the loop, so a mistake costs a person one line, whereas it ends a script.
    try {
      if (const auto line = lines.take()) {
        execute(*line);
      } else if (lines.exhausted()) {
        // The notice appears once. After that the loop keeps the queue running in slices, and
        // looks at the power switch between them.
        if (!std::exchange(closed, true)) errors << kClosed << std::endl;
        queue_.runFor(kRealSlice);
      } else {
        awaitInput(lines);
      }
    } catch (const Mistake& mistake) {
      errors << "error: " << mistake.what() << std::endl;
    }
  }
}

// Virtual time stands still meanwhile, so that a script does not depend on how fast it arrives.
void Console::awaitInput(LineReader& lines) {
  // Without pacing, waiting on the descriptor is enough. With it, the queue must go on running, so
  // the input is watched from there instead.
  if (!queue_.paced()) return lines.receive(kRealSlice);
  bool readable = false;
  const auto watch = queue_.watch(lines.descriptor(), POLLIN, [&] { readable = true; });
  queue_.runUntil([&] { return readable; }, kRealSlice);
  // Must happen before the return, since the callback writes to the local `readable`.
  queue_.unwatch(watch);
  // Takes what has arrived without waiting any longer; after a slice with no input there may be
  // nothing.
  lines.receive(0ms);
}

// Returns true as soon as `done` holds, and false when the limit is reached or the power goes off.
bool Console::passTime(Time limit, const std::function<bool()>& done) {
  const Time slice = queue_.paced() ? kRealSlice : kVirtualSlice;
  const Time end = queue_.now() + limit;
  // The last slice is cut to fit: 2.5 s without pacing runs as 1000, 1000 and 500 ms. Even a limit
  // of zero gives runUntil() one call before the deadline is looked at.
  while (!queue_.runUntil(done, std::min(slice, end - queue_.now()))) {
    if (queue_.now() >= end || ended()) return false;
  }
  return true;
}

}  // namespace kest::host
