// What a block's input can be: a wire, a name, a constant, a tunable, or a formula of those.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/types.h"

namespace kest::generator {

struct TunableInfo {
  double number = 0;  // the default of a boolean, real or integer
  std::string text;   // the default of a text
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::string field;
  std::string toolName;
  std::string enumeration;
  int readLevel = 0;
  std::optional<int> writeLevel;
  bool secret = false;
  bool consoleOnly = false;
};

struct Node;
using Expr = std::shared_ptr<const Node>;

// A node of an expression or of a statement.
struct Node {
  enum class Kind {
    Read,      // the value named `text`, once its block has run
    Previous,  // the same, before its block runs; with no name, the reading block's first output
    Own,       // a slot of the block itself, to be written
    Number,    // `number`
    Text,      // the constant `text`
    Tunable,   // becomes a field of the block that takes it
    Code,      // the C++ `text`, with the operands in place of its '$' signs
  };

  Kind kind;
  ValueType type = ValueType::Bool;
  std::string text;
  double number = 0;
  std::vector<Expr> operands;
  std::optional<TunableInfo> tunable;
};

Expr makeNode(Node::Kind kind, ValueType type, std::string_view text);
Expr makeNumber(ValueType type, double number);
Expr makeTunable(ValueType type, const TunableInfo& info);
Expr code(std::string text, std::vector<Expr> operands = {});
// The operands with `separator` between them, within `open` and `close`.
Expr joined(std::string_view open, std::vector<Expr> operands, std::string_view separator, std::string_view close);

// A setting: saved, and written by tools within its limits. T is the type of the default as it was written.
template <class T>
struct Tunable {
  TunableInfo info;

  // The field's name, where it is not the usual one for its input.
  Tunable field(std::string name) const { return with(&TunableInfo::field, name); }
  // The name under which tools list it: a full name, or one without a dot on the block's own sheet or compound.
  Tunable tool(std::string name) const { return with(&TunableInfo::toolName, name); }
  Tunable enumeration(std::string path) const { return with(&TunableInfo::enumeration, path); }
  Tunable readLevel(int level) const { return with(&TunableInfo::readLevel, level); }
  Tunable writeLevel(int level) const { return with(&TunableInfo::writeLevel, level); }
  Tunable secret() const { return with(&TunableInfo::secret, true); }
  // Saved, but kept from tools: the interface definition leaves it out, and no handle reaches it.
  Tunable consoleOnly() const { return with(&TunableInfo::consoleOnly, true); }

 private:
  template <class Member, class Value>
  Tunable with(Member member, const Value& value) const {
    Tunable changed = *this;
    changed.info.*member = value;
    return changed;
  }
};

Tunable<bool> tunable(bool byDefault);
Tunable<int32_t> tunable(int byDefault);
Tunable<int32_t> tunable(int byDefault, double minimum, double maximum);
Tunable<float> tunable(float byDefault);
Tunable<float> tunable(float byDefault, double minimum, double maximum);
Tunable<TextSlot> tunable(const char* byDefault);
Tunable<TextSlot> tunable(const std::string& byDefault);

// An entry of a list that has its number stated. The entries after it count on from there.
template <class Entry>
struct Numbered {
  int number;
  Entry entry;
};

template <class Entry>
Numbered<Entry> at(int number, Entry entry) {
  return {number, entry};
}

// Whole numbers will do for reals, but not the other way round.
template <class Given, class T>
concept Fits = std::same_as<Given, T> ||(std::same_as<Given, int32_t>&& std::same_as<T, float>);

// The part of an input that does not depend on its type.
class AnyInput {
 public:
  explicit AnyInput(Expr expr, int number = 0);
  AnyInput(const AnyInput&);
  AnyInput& operator=(const AnyInput&);
  ~AnyInput();

  const Expr& expr() const { return expr_; }
  int number() const { return number_; }  // 0 unless stated with at()

  // The full name of the value on this wire.
  const std::string& name() const { return expr_->text; }
  // The name of another field of the block that drives this wire.
  std::string operator[](std::string_view field) const;

 protected:
  AnyInput(ValueType type, std::string_view name);

 private:
  Expr expr_;
  int number_ = 0;
};

// A text in quotes is always a name. No C++ bool converts, so `!"A.B.C"` does not compile: write Not("A.B.C").
template <class T>
class Input : public AnyInput {
 public:
  explicit Input(Expr expr) : AnyInput(std::move(expr)) {}
  Input(const char* name) : AnyInput(kValueTypeOf<T>, name) {}
  Input(const std::string& name) : AnyInput(kValueTypeOf<T>, name) {}

  template <Fits<T> Given>
  requires std::is_arithmetic_v<Given> &&(!std::same_as<Given, bool>)Input(Given constant)
      : AnyInput(makeNumber(kValueTypeOf<T>, static_cast<double>(constant))) {}

  template <Fits<T> Given>
  Input(const Tunable<Given>& setting) : AnyInput(makeTunable(kValueTypeOf<T>, setting.info)) {}

  template <std::convertible_to<Input> Entry>
  Input(const Numbered<Entry>& numbered) : AnyInput(Input(numbered.entry).expr(), numbered.number) {}
};

using Bool = Input<bool>;
using Real = Input<float>;
using Int = Input<int32_t>;
using Time = Input<HVTime>;
using Text = Input<TextSlot>;

template <class T>
using Inputs = std::vector<Input<T>>;
using Bools = Inputs<bool>;
using Reals = Inputs<float>;
using Ints = Inputs<int32_t>;
using Times = Inputs<HVTime>;
using Texts = Inputs<TextSlot>;

// The numbered outputs of a block: outputs[3] is its OUT_3 or LIST_3. Used as a wire, it is the first of them.
template <class T>
class Outputs : public Input<T> {
 public:
  Outputs(std::string prefix, int count) : Input<T>(prefix + "1"), prefix_(std::move(prefix)), count_(count) {}

  using Input<T>::operator[];
  Input<T> operator[](int number) const { return prefix_ + std::to_string(number); }
  int count() const { return count_; }

 private:
  std::string prefix_;
  int count_;
};

// Constants.
Bool constant(bool value);
Text text(std::string_view value);
extern const Bool True;
extern const Bool False;

template <class T>
Input<T> zero() {
  return Input<T>(makeNumber(kValueTypeOf<T>, 0));
}

// The executive's flags.
extern const Bool AllRgExecutedwMMM;
extern const Bool VmeMasterController;

// A value as the last pass left it: the reader runs before the block that writes it.
struct Previous {
  std::string name;

  template <class T>
  operator Input<T>() const {
    return Input<T>(makeNode(Node::Kind::Previous, kValueTypeOf<T>, name));
  }
};

Previous previous(std::string name);
Previous previous(const AnyInput& wire);

// The block's own first output of the last pass, as in a switch that holds.
extern const Previous ownOutput;

// Formulas. They have no slot and no name: they are for inputs that a block combines itself, and for CALCULATE.
Bool Not(const Bool& x);
Bool operator!(const Bool& x);
Bool operator&&(const Bool& a, const Bool& b);
Bool operator||(const Bool& a, const Bool& b);
Bool anyOf(const Bools& inputs);
Bool allOf(const Bools& inputs);

Real operator-(const Real& x);
Real operator+(const Real& a, const Real& b);
Real operator-(const Real& a, const Real& b);
Real operator*(const Real& a, const Real& b);
Real operator/(const Real& a, const Real& b);
Bool operator<(const Real& a, const Real& b);
Bool operator<=(const Real& a, const Real& b);
Bool operator>(const Real& a, const Real& b);
Bool operator>=(const Real& a, const Real& b);
Bool equal(const Real& a, const Real& b);
Real absolute(const Real& x);

Int operator+(const Int& a, const Int& b);  // wraps
Int operator-(const Int& a, const Int& b);
Int operator*(const Int& a, const Int& b);
Bool operator<(const Int& a, const Int& b);
Bool operator<=(const Int& a, const Int& b);
Bool operator>(const Int& a, const Int& b);
Bool operator>=(const Int& a, const Int& b);
Bool equal(const Int& a, const Int& b);

Real toReal(const Int& x);
Int truncated(const Real& x);
Int rounded(const Real& x);  // half away from zero

template <class T>
Input<T> choose(const Bool& condition, const Input<T>& whenTrue, const std::type_identity_t<Input<T>>& whenFalse) {
  return Input<T>(code("($ ? $ : $)", {condition.expr(), whenTrue.expr(), whenFalse.expr()}));
}

// Builds a name: each "{}" takes the next argument, and "{02}" pads it with zeros to that width.
std::string fill(std::string_view pattern, const std::vector<std::string>& arguments);

template <class... Arguments>
std::string fmt(std::string_view pattern, const Arguments&... arguments) {
  const auto asText = []<class Argument>(const Argument& argument) {
    if constexpr (std::is_integral_v<Argument>) {
      return std::to_string(argument);
    } else {
      return std::string(argument);
    }
  };
  return fill(pattern, {asText(arguments)...});
}

}  // namespace kest::generator
