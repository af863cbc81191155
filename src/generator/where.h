// Names that remember the statement in which they were written, so that a refusal can point at it.
#pragma once

#include <string>
#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace kest::generator {

// The function in which the line that calls this lies. Where the library can tell, it is spelt out in full, so that
// overloads differ, and lambdas, which otherwise are all "operator()".
#ifdef __cpp_lib_source_location
inline const char* functionHere(const std::source_location& here = std::source_location::current()) {
  return here.function_name();
}
#else
inline const char* functionHere(const char* function = __builtin_FUNCTION()) { return function; }
#endif

// A line that called a helper, and the one that called that helper in turn, if any.
struct CallSite {
  const char* file;
  int line;
  const CallSite* outer;
  const char* function;  // that holds the line
  const char* helper;    // that the line called
};

struct Where {
  const char* file = "";
  int line = 0;
  // For a statement inside a helper: the line that called the helper. A helper's line alone would be shared by every
  // name that it makes, and seldom shows which of them a caller asked for.
  const CallSite* calledFrom = nullptr;
  const char* function = nullptr;  // that holds the line, where known

  static Where caller(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                      const char* function = functionHere()) {
    return {file, line, nullptr, function};
  }
};

// A helper that makes blocks for its callers takes `Where call = Where::caller()` and begins with
// `const CalledFrom scope(call);`, so that the names made while it runs also lead to the line that called it.
// It is a local of the helper, and not the defaulted argument itself, because arguments live until the end of the
// caller's whole expression: a helper called in the arguments of another would still seem to run.
// Any function that makes blocks, or calls one that is marked, must be marked itself, but a diagram's own, which the
// table of all diagrams calls: else its lines would end short of the call that made them, or, while a marked helper
// runs, seem to be called from the outer helper's caller. The build refuses it.
class CalledFrom {
 public:
  // A temporary would end before the helper's first statement: the diagrams are compiled with unused results as errors.
  [[nodiscard]] explicit CalledFrom(Where from, const char* helper = functionHere());
  ~CalledFrom();
  CalledFrom(const CalledFrom&) = delete;
  CalledFrom& operator=(const CalledFrom&) = delete;

 private:
  const CallSite* outer_;
};

struct Name {
  Name(const char* name, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
       const char* function = functionHere());
  Name(std::string name, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
       const char* function = functionHere());

  std::string text;
  Where where;
};

}  // namespace kest::generator
