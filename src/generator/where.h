// Names that remember the statement in which they were written, so that a refusal can point at it.
#pragma once

#include <string>

namespace kest::generator {

struct Where {
  const char* file = "";
  int line = 0;

  static Where caller(const char* file = __builtin_FILE(), int line = __builtin_LINE()) { return {file, line}; }
};

struct Name {
  Name(const char* name, const char* file = __builtin_FILE(), int line = __builtin_LINE());
  Name(std::string name, const char* file = __builtin_FILE(), int line = __builtin_LINE());

  std::string text;
  Where where;
};

}  // namespace kest::generator
