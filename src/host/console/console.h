// The commands with which a person or a script works a controller.
#pragma once

#include <filesystem>
#include <span>

#include "host/console/line_reader.h"
#include "host/console/named_values.h"

namespace kest::host {

class Console {
 public:
  // `switchedOff` is asked now and then. Once it is true, the console ends as after `quit`. `furtherSignals` are
  // those of whatever is wired to the board.
  Console(Controller& controller, std::ostream& out, std::function<bool()> switchedOff,
          std::vector<BoardSignal> furtherSignals = {});

  // These two throw Mistake. A script's begins with FILE:LINE. The path "-" is standard input.
  void execute(std::string_view line);
  void runScript(const std::filesystem::path& path);
  // Takes commands while time passes, until the console ends. Mistakes go to `errors`, and end nothing. So does, once,
  // a line that says that the input has ended, after which time passes on.
  void serve(int input, std::ostream& errors);

  bool ended();

 private:
  using Arguments = std::span<const Word>;

  struct Command {
    std::string_view name;
    std::string_view usage;
    size_t fewestArguments;
    size_t mostArguments;
    void (Console::*carryOut)(Arguments);
    std::string_view meaning;

    std::string synopsis() const { return std::string(name).append(usage.empty() ? "" : " ").append(usage); }
  };

  static std::span<const Command> commands();

  void run(Arguments arguments);
  void get(Arguments arguments);
  void set(Arguments arguments);
  void expect(Arguments arguments);
  void until(Arguments arguments);
  void names(Arguments arguments);
  void save(Arguments);
  void stop(Arguments);
  void start(Arguments);
  void call(Arguments arguments);
  void include(Arguments arguments);
  void help(Arguments);
  void quit(Arguments) { ended_ = true; }

  void runLines(LineReader& lines, const std::filesystem::path& path);
  void awaitInput(LineReader& lines);
  // False when the time is up, or the console has ended, before `done`.
  bool passTime(Time limit, const std::function<bool()>& done);

  Controller& controller_;
  EventQueue& queue_;
  NamedValues values_;
  std::ostream& out_;
  std::function<bool()> switchedOff_;
  std::vector<std::filesystem::path> scripts_;  // those being run, the innermost last
  bool ended_ = false;
};

}  // namespace kest::host
