// Inside a task, data flow decides the order of the blocks, and the order of the statements breaks ties.
#include "generator/linker.h"

namespace kest::generator {
namespace {

// A depth-first topological sort: a block is placed once everything it must follow has been
// placed.
class Ordering {
 public:
  Ordering(const std::vector<const Statement*>& statements, const Application& application, Model& model)
      : model_(model) {
    // All marks must be set before any edge is added, as addEdges uses them to tell which owners
    // belong to this task.
    for (const Statement* statement : statements) marks_[statement] = Mark::Waiting;
    for (const Statement* statement : statements) {
      // The delay input adds no edge, so a loop through a unit delay is no loop here.
      addEdges(statement->gate, *statement, application);
      for (const Expr& expr : statement->pass) addEdges(expr, *statement, application);
      for (const Expr& expr : statement->passWhenOff) addEdges(expr, *statement, application);
    }
    // Starting from the blocks in statement order is what breaks ties.
    for (const Statement* statement : statements) place(statement);
  }

  std::vector<const Statement*> order;

 private:
  enum class Mark { Waiting, OnPath, Placed };

  void addEdges(const Expr& expr, const Statement& reader, const Application& application) {
    forEachLeaf(expr, [&](const Node& leaf) {
      if (leaf.kind != Node::Kind::Read && leaf.kind != Node::Kind::Previous) return;
      const Value* value = application.valueOf(leaf, &reader);
      if (!value || !value->computed || !marks_.contains(value->owner)) return;
      // A read puts the writer first; a previous() puts the reader first, before the value is
      // overwritten. A block's own previous() needs no edge.
      if (leaf.kind == Node::Kind::Read) {
        follows_[&reader].push_back(value->owner);
      } else if (value->owner != &reader) {
        follows_[value->owner].push_back(&reader);
      }
    });
  }

  void place(const Statement* statement) {
    // Meeting a block still on the path closes a loop. It is refused and not entered again, so the
    // recursion ends.
    if (marks_[statement] == Mark::OnPath) refuseLoop(statement);
    if (marks_[statement] != Mark::Waiting) return;
    marks_[statement] = Mark::OnPath;
    path_.push_back(statement);
    for (const Statement* earlier : follows_[statement]) place(earlier);
    path_.pop_back();
    marks_[statement] = Mark::Placed;
    order.push_back(statement);
  }

  void refuseLoop(const Statement* statement) {
    std::string loop;
    // With A, B, C on the path and B met again, the text reads "B after C after B"; A is left out.
    for (auto step = std::ranges::find(path_, statement); step != path_.end(); ++step) {
      loop += (*step)->fullName() + " after ";
    }
    model_.refuse(statement->where, "a loop with no delay: " + loop + statement->fullName());
  }

  Model& model_;
  std::unordered_map<const Statement*, Mark> marks_;
  std::unordered_map<const Statement*, std::vector<const Statement*>> follows_;
  std::vector<const Statement*> path_;
};

}  // namespace

std::vector<const Statement*> inRunningOrder(const std::vector<const Statement*>& statements,
                                             const Application& application, Model& model) {
  return Ordering(statements, application, model).order;
}

}  // namespace kest::generator
