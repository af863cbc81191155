// Declares one block: its fields, its hidden state, its inputs and what it does. Kinds and native blocks are made of
// this.
#pragma once

#include "generator/input.h"
#include "generator/where.h"

namespace kest {
enum class AccessClass : uint8_t;
}

namespace kest::generator {

struct Model;
struct Statement;
struct Value;

// Each declaration also becomes a member of the struct that calls() hands to the block's C++ function. The member has
// the name given here, and the struct lists its members in the order in which they were declared.
class Block {
 public:
  Block(Model& model, Statement& statement) : model_(&model), statement_(&statement) {}

  // A named output: `T& FIELD`.
  template <class T>
  Input<T> out(const std::string& field) {
    return Input<T>(declare(kValueTypeOf<T>, field, field, Role::Output));
  }

  // The outputs PREFIX_1 to PREFIX_count: `std::span<T> PREFIX`.
  template <class T>
  Outputs<T> outs(const std::string& prefix, int count) {
    return Outputs<T>(declareRun(kValueTypeOf<T>, prefix, count, Role::Output), count);
  }

  // A hidden word, 0 at the start: `T& name`.
  template <class T>
  Input<T> state(const std::string& name, const std::string& field = {}) {
    return Input<T>(declare(kValueTypeOf<T>, name, field.empty() ? name : field, Role::State));
  }

  // Hidden words: `std::span<T> name`.
  template <class T>
  Outputs<T> states(const std::string& name, int count) {
    return Outputs<T>(declareRun(kValueTypeOf<T>, name, count, Role::State), count);
  }

  // A tunable that the block itself may rewrite: `T& name`.
  template <class T>
  Input<T> rewritten(const std::string& name, const Input<T>& setting, const std::string& field = {}) {
    return Input<T>(declareRewritten(name, field.empty() ? name : field, setting.expr()));
  }

  // An input: `T name`. A tunable given here becomes the field `field`, or `name` when that is left out.
  template <class T>
  Input<T> in(const std::string& name, const Input<T>& input, const std::string& field = {}) {
    const Input<T> bound = take(field.empty() ? name : field, input);
    argument(name, bound.expr());
    return bound;
  }

  // A list of inputs: `std::span<const T> name`, with 0 in its gaps. Tunables become the fields PREFIX_k.
  template <class T>
  void ins(const std::string& name, const Inputs<T>& inputs, const std::string& prefix = "IN") {
    argument(name, array(kValueTypeOf<T>, takeAll(prefix, {inputs.begin(), inputs.end()})));
  }

  // The group's period in seconds: `float T`.
  void period();

  // Each pass calls `function(Struct)` with what was declared since the last call. A function named "field->name" is a
  // member of field::Field. `header` declares it.
  void calls(const std::string& function, const std::string& header = {});

  // An output that is a formula of the inputs, in place of a C++ function.
  template <class T>
  Input<T> computes(const std::string& field, const Input<T>& formula) {
    const Input<T> output = reserve<T>(field);
    does(assignment(output, take("IN", formula)));
    return output;
  }

  // A named field that no pass computes: runtime code writes it, or nothing does.
  template <class T>
  Input<T> external(const std::string& field) {
    return Input<T>(define(kValueTypeOf<T>, field, Role::External));
  }

  // Makes the tunables in `input` fields of this block, and gives the input with wires in their place.
  template <class T>
  Input<T> take(const std::string& field, const Input<T>& input) {
    return Input<T>(bind(field, input.expr()));
  }

  // The value that a field or hidden word has before the first pass. It may read tunables.
  template <class T>
  void initially(const Input<T>& own, const std::type_identity_t<Input<T>>& value) {
    initialState(assignment(own, value), false);
  }

  // What an output becomes in a pass that skips the block, in place of keeping its value.
  template <class T>
  void whenOff(const Input<T>& own, const std::type_identity_t<Input<T>>& value) {
    passWhenOff(assignment(own, value));
  }

  // The rest is for kinds whose rule is spelt out in the generated code.

  // A named output that is no member of the struct.
  template <class T>
  Input<T> reserve(const std::string& field) {
    return Input<T>(define(kValueTypeOf<T>, field, Role::Output));
  }

  // A hidden word that is no member of the struct.
  template <class T>
  Input<T> reserveState(const std::string& name) {
    return Input<T>(define(kValueTypeOf<T>, name, Role::State));
  }

  // Binds a list, and gives it with every entry at the place of its number; gaps are null.
  std::vector<Expr> takeAll(const std::string& prefix, const std::vector<AnyInput>& inputs);
  void argument(const std::string& name, Expr value);
  void does(Expr statement);
  void initialState(Expr statement, bool first);
  void afterTuning(const AnyInput& setting, Expr statement);
  void setAccess(const AnyInput& setting, AccessClass access);
  void refuse(const std::string& reason);
  void runsOnlyWhile(const Bool& flag);
  std::string fullName() const;
  float periodSeconds() const;
  Statement& statement() { return *statement_; }

  static Expr own(const AnyInput& wire);
  static Expr assignment(const AnyInput& own, const AnyInput& value);
  static Expr array(ValueType type, std::vector<Expr> entries);

 private:
  enum class Role { Output, State, External };

  Expr define(ValueType type, const std::string& field, Role role);
  Expr declare(ValueType type, const std::string& name, const std::string& field, Role role);
  std::string declareRun(ValueType type, const std::string& prefix, int count, Role role);
  Expr declareRewritten(const std::string& name, const std::string& field, const Expr& setting);
  Expr bind(const std::string& field, const Expr& input);
  void passWhenOff(Expr statement);
  Value* find(const std::string& name);

  Model* model_;
  Statement* statement_;
  std::vector<Expr> arguments_;
};

// The C++ type in which a value is stored.
std::string_view cppType(ValueType type);

}  // namespace kest::generator
