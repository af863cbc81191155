// What the kinds with lists of inputs have in common.
#pragma once

#include "generator/sheet.h"

namespace kest::generator {

// Binds a list as IN_k, and gives it without its gaps.
template <class T>
Inputs<T> takeWired(Block& block, const Inputs<T>& inputs, const std::string& prefix = "IN") {
  Inputs<T> wired;
  for (const Expr& input : block.takeAll(prefix, {inputs.begin(), inputs.end()})) {
    if (input) wired.emplace_back(input);
  }
  return wired;
}

// Calls `visit(number, row)` for the rows of a table whose flags may state their numbers.
template <class Row, class Visitor>
void forEachNumbered(const std::vector<Row>& rows, Visitor visit) {
  int number = 0;
  for (const Row& row : rows) {
    number = row.when.number() > 0 ? row.when.number() : number + 1;
    visit(number, row);
  }
}

// The value of the first row whose flag is true.
template <class T>
Input<T> firstTrue(const std::vector<Choice<T>>& rows, const Input<T>& otherwise) {
  std::string text = "(";
  std::vector<Expr> operands;
  for (const Choice<T>& row : rows) {
    text += "$ ? $ : ";
    operands.insert(operands.end(), {row.when.expr(), row.value.expr()});
  }
  operands.push_back(otherwise.expr());
  return Input<T>(code(text + "$)", operands));
}

}  // namespace kest::generator
