// Turns what the diagrams stated into an application: resolves names, checks them, orders the blocks and places the
// values.
#pragma once

#include <set>
#include <unordered_map>

#include "generator/model.h"

namespace kest::generator {

// The copy of a value that another rate group reads.
struct Exchange {
  const Value* source;
  RateGroup reader;
  Slot slot;
};

struct Task {
  RateGroup group;
  int number;
  std::vector<const Statement*> statements;  // in the order in which they run
};

class Application {
 public:
  // What is wrong goes to the model's refusals. With any of those, nothing may be emitted.
  explicit Application(Model& model);

  const Model& model() const { return model_; }

  // A value by any of its names; null when there is none.
  const Value* find(const std::string& name) const;
  // The value that a leaf of `statement` names; null when nothing defines it.
  const Value* valueOf(const Node& leaf, const Statement* statement) const;
  // The slot through which `reader` sees a value; RateGroup::None sees the value's own.
  Slot slotFor(const Value& value, RateGroup reader) const;

  std::vector<const Value*> named;  // in the order of the directory, which is also that of the service table
  std::vector<const Value*> saved;  // in the order of the tunables file
  std::map<std::string, const Value*> otherNames;  // pins and tool names
  std::vector<Task> tasks;                         // by group, then by number
  std::map<std::pair<std::string, RateGroup>, Exchange> exchanges;
  std::map<const Statement*, Slot> delayBuffers;
  MemoryLayout layout{};

  std::set<std::string> lateReads;  // reads of a later task's value, which give the last pass

 private:
  void indexValues();
  void indexAliases();
  void completeTunable(Value& value);
  void applyAttributes();
  void check(const Statement& statement);
  void checkReads(const Expr& expr, const Statement* statement, RateGroup reader, Where where);
  void checkPublication(const Publication& publication);
  void checkCallers(Where where);
  bool isOwnDiagram(const char* function);
  void orderTasks();
  void placeValues();
  Value* lookUp(const std::string& name) const;

  Model& model_;
  std::unordered_map<std::string, Value*> byName_;
  std::set<std::string> unmarked_;  // functions already refused, each once, by file: in two files they may be alike
  std::unordered_map<const char*, bool> diagramFunctions_;  // whether each function met so far is a diagram's own
};

// Calls `visit` for every node that is not code.
template <class Visitor>
void forEachLeaf(const Expr& expr, const Visitor& visit) {
  if (!expr) return;
  if (expr->kind != Node::Kind::Code) return visit(*expr);
  for (const Expr& operand : expr->operands) forEachLeaf(operand, visit);
}

// The order in which the blocks of one task run.
std::vector<const Statement*> inRunningOrder(const std::vector<const Statement*>& statements,
                                             const Application& application, Model& model);

}  // namespace kest::generator
