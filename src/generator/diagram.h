// The builder that the application's diagrams are written with. See docs/diagrams.md.
#pragma once

#include "generator/sheet.h"

namespace kest {
struct ApplicationIdentity;
}

namespace kest::generator {

// How tools may treat a value, where it is not a tunable that says so itself.
struct Attributes {
  int readLevel = 0;
  int writeLevel = 0;
  bool secret = false;
  bool writable = false;       // tools may write it, though it is not saved
  bool isAddress = false;      // an integer that holds an IPv4 address
  bool isChangeToken = false;  // the one value through which a tool takes the right to make changes
  bool consoleOnly = false;    // a setting that tools are neither told of nor given
  std::string enumeration;
  std::optional<std::string> fixedText;  // tools are shown this constant in place of the value
  bool identity = false;                 // names the application: the directory lists it last, under no rate group
};

// The texts that tools show for the values of an integer.
struct Enumeration {
  std::string path;
  std::vector<Case> elements;
  std::string otherwise;
};

// A test that tools offer as a button: they set the item, and clear it again after five seconds.
struct MomentaryFunction {
  std::string name;
  std::string group;  // the namespace under which tools show it
  std::string item;
};

// What is known of a tunable that does not state its write level.
struct TunableFacts {
  std::string_view toolName;  // in full; empty when it has none
  bool inCompound;
  std::string_view gate;         // the name of the flag under which its block runs; empty when there is none
  std::string_view firstOutput;  // the full name of its block's first output
};

// A value that a data log records, and the texts under which its files show it.
struct LogEntry {
  std::string tag;
  std::string source;
  AnyInput wire;
};

class Diagram {
 public:
  explicit Diagram(Model& model) : model_(&model) {}

  // Runs one of the diagram's own functions, those that the table of all diagrams calls. Any other function that makes
  // blocks, or calls a marked helper, must be marked itself, else the build refuses it.
  void draw(std::string function, void (*drawing)(Diagram&));

  Sheet sheet(std::string name) const { return Sheet(*model_, std::move(name)); }
  // The compound instance at `path`, whose values the directory keeps in the category _ub<number>.
  Sheet compound(Name path, int number) const;

  // Gives runtime code the handle `generated::SHEET_BLOCK_FIELD`, or one of the name given. With a group, it is the
  // handle of the value as that group sees it, which is a cross-rate copy when another group computes it.
  void publish(const AnyInput& wire, RateGroup seenFrom = RateGroup::None, Where where = Where::caller()) const;
  void publish(Name handle, const AnyInput& wire, RateGroup seenFrom = RateGroup::None) const;
  // The same for a list: an array of Handle<T> when all are of one type, else of Slot.
  void publishAll(Name handle, const std::vector<AnyInput>& wires, RateGroup seenFrom = RateGroup::None) const;
  // A data log's list: an array of LoggedValue, each with the group that computes it.
  void publishLog(Name handle, const std::vector<LogEntry>& entries) const;

  void describe(const AnyInput& wire, const Attributes& attributes, Where where = Where::caller()) const;
  void enumeration(const Enumeration& enumeration) const;
  void momentaryFunction(const MomentaryFunction& function, Where where = Where::caller()) const;
  void identify(const ApplicationIdentity& identity) const;
  void defaultWriteLevel(int (*rule)(const TunableFacts&)) const;

 private:
  Model* model_;
};

}  // namespace kest::generator

// Diagrams are written in this namespace.
namespace kest::application {
using namespace generator;
}
