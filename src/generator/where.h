// Names that remember the statement in which they were written, so that a refusal can point at it.
#pragma once

#include <string>

namespace kest::generator {

// A line that called a helper, and the one that called that helper in turn, if any.
struct CallSite {
  const char* file;
  int line;
  const CallSite* outer;
};

struct Where {
  const char* file = "";
  int line = 0;
  // For a statement inside a helper: the line that called the helper. A helper's line alone would be shared by every
  // name that it makes, and seldom shows which of them a caller asked for.
  const CallSite* calledFrom = nullptr;

  static Where caller(const char* file = __builtin_FILE(), int line = __builtin_LINE()) { return {file, line}; }
};

// A helper that makes blocks for its callers takes `Where call = Where::caller()` and begins with
// `const CalledFrom scope(call);`, so that the names made while it runs also lead to the line that called it.
// It is a local of the helper, and not the defaulted argument itself, because arguments live until the end of the
// caller's whole expression: a helper called in the arguments of another would still seem to run.
class CalledFrom {
 public:
  explicit CalledFrom(Where from);
  ~CalledFrom();
  CalledFrom(const CalledFrom&) = delete;
  CalledFrom& operator=(const CalledFrom&) = delete;

 private:
  const CallSite* outer_;
};

struct Name {
  Name(const char* name, const char* file = __builtin_FILE(), int line = __builtin_LINE());
  Name(std::string name, const char* file = __builtin_FILE(), int line = __builtin_LINE());

  std::string text;
  Where where;
};

}  // namespace kest::generator
