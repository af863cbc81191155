// Everything that the diagrams have stated. The builder fills it, the linker completes it and the emitters read it.
#pragma once

#include <deque>
#include <map>
#include <set>

#include "generator/diagram.h"
#include "values/tables.h"

namespace kest::generator {

struct Statement;

// One slot of the value memory.
struct Value {
  std::string path;   // of its sheet or compound instance
  std::string local;  // BLOCK.FIELD
  ValueType type;
  RateGroup group;
  Where where;
  bool hidden = false;               // a state word: diagrams can name it, but it is not in the directory
  const Statement* owner = nullptr;  // the statement that declared it
  bool computed = false;             // its owner writes it during the pass, so readers in the same task follow it
  std::optional<TunableInfo> tunable;
  AccessClass access = AccessClass::ReadOnly;
  Attributes attributes;  // a tunable's are completed by the linker

  // Set by the linker.
  Slot slot;
  uint32_t row = 0;      // in the service table
  std::string toolName;  // in full; for a tunable, the only name under which tools list it

  std::string fullName() const { return path + "." + local; }
};

// A chart transition: when `fired` is set at the end of a pass, the step `target` is active in the next.
struct ChartLink {
  Expr fired;
  std::string target;
};

// What one statement of a diagram makes the module do.
struct Statement {
  std::string path;
  std::string name;
  RateGroup group;
  int task;
  Where where;
  Expr gate;  // null when the block always runs
  std::vector<std::string> headers;

  std::vector<Expr> firstInitialState;  // what other initial states may read
  std::vector<Expr> initialState;
  std::vector<Expr> pass;
  std::vector<Expr> passWhenOff;
  std::vector<std::pair<Expr, Expr>> tuningHooks;  // the tunable, and what follows a write to it

  Expr delayInput;  // of a unit delay
  Expr stay;        // of a chart step
  std::vector<ChartLink> links;
  Expr committed;  // the output that the end of the pass sets: a unit delay's, or a step's flag

  std::string firstOutput;

  std::string fullName() const { return path + "." + name; }
};

// A pin or a tool name.
struct Alias {
  std::string name;
  std::string target;
  Where where;
};

// Values that runtime code reaches through a generated handle.
struct Publication {
  std::string handle;
  std::vector<Expr> values;
  RateGroup seenFrom;  // None for the slots themselves
  bool isList;
  Where where;
  std::vector<LogEntry> logEntries;  // of a data log's list, one for each value
};

struct StatedAttributes {
  std::string target;
  Attributes attributes;
  Where where;
};

struct StatedEventList {
  std::string name;  // of its block
  int number;
  std::vector<std::string> texts;
  std::string changedFlag;  // the full names of two values that only readers outside the program use
  std::string newEvents;
};

// What can happen to an event list as a whole, in the order of kest::Occurrence.
struct OccurrenceKind {
  const char* timeField;
  const char* text;
};
inline constexpr std::array<OccurrenceKind, kOccurrenceCount> kOccurrences{{
    {"resetTime", "Reset command activated"},
    {"allClearedTime", "All events cleared"},
    {"acknowledgeTime", "Acknowledge command activated"},
}};
inline constexpr int kEventSeverity = 500;
inline constexpr int kOccurrenceSeverity = 1;

struct Model {
  ApplicationIdentity identity{"", "", "", "", "", "", ""};
  std::deque<Value> values;
  std::deque<Statement> statements;
  std::map<std::string, int> compounds;  // instance path, and the number of its category
  std::vector<Alias> aliases;
  std::vector<Publication> publications;
  std::vector<StatedAttributes> attributes;
  std::vector<Enumeration> enumerations;
  std::vector<StatedEventList> eventLists;
  std::vector<std::pair<MomentaryFunction, Where>> momentaryFunctions;
  int tuningPids = 0;
  std::set<std::string> diagrams;  // the diagram's own functions, by name in full; with none, any may make blocks
  int (*defaultWriteLevel)(const TunableFacts&) = nullptr;

  std::vector<std::string> refusals;

  void refuse(Where where, const std::string& reason);
  // The directory's name for a sheet or compound instance.
  std::string categoryOf(const std::string& path) const;
};

std::string describe(Where where);

// A tunable's minimum and maximum, stated or not.
std::pair<double, double> limitsOf(ValueType type, const TunableInfo& tunable);

}  // namespace kest::generator
