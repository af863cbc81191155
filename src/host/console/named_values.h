// Everything that the console knows by name: the application's values and the board's signals.
#pragma once

#include <ostream>

#include "host/board/board_signals.h"
#include "host/console/value_text.h"
#include "host/controller/controller.h"
#include "values/directory.h"

namespace kest::host {

// What the console finds while a restart goes on. It does not wait for the restart, which takes as long as the disk
// does.
inline constexpr std::string_view kRestarting = "one whose restart goes on";

// Throws Mistake if the module is stopped, or a restart or its start goes on.
void requireStarted(Controller& controller);

// One of the two is set. It stays good when the module is replaced.
struct NamedValue {
  std::string name;
  const DirectoryRow* row = nullptr;
  const BoardSignal* signal = nullptr;

  ValueType type() const { return row ? row->slot.type : signal->type; }
};

class NamedValues {
 public:
  NamedValues(Controller& controller, std::vector<BoardSignal> furtherSignals);

  // Throws a Mistake that offers the nearest names.
  NamedValue find(const Word& name) const;
  Value read(const NamedValue& named) const;
  // Throws Mistake for a tunable while a start or restart goes on whose module has yet to load the settings: it holds
  // what it was made with, not the unit's.
  void requireLoaded(const NamedValue& named) const;
  std::string show(const NamedValue& named) const;
  // Throws Mistake for a word that gives no value of its type, for what is no tunable or board input, and for a value
  // outside its limits.
  void write(const NamedValue& named, const Word& word);
  // A line for each name with this beginning. The count is the result.
  size_t list(std::string_view prefix, std::ostream& out) const;

 private:
  struct Limits {
    Value minimum;
    Value maximum;
  };

  void forEach(const std::function<void(const NamedValue&)>& visit) const;
  std::optional<Limits> limitsOf(const NamedValue& named) const;
  void checkLimits(const NamedValue& named, const Value& value, const Word& word) const;
  std::string nearestTo(std::string_view name) const;

  Controller& controller_;
  const ApplicationTables& tables_;
  Directory directory_{tables_};
  std::vector<BoardSignal> signals_;
};

}  // namespace kest::host
