// Command lines: whatever the console takes as a value, it must read back from its own output.
#include <cstdlib>

#include "host/console/mistake.h"
#include "host/console/value_text.h"

using namespace kest;
using namespace kest::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto type = static_cast<ValueType>(data[0] % kValueTypeCount);
  Value value;
  try {
    const std::vector<Word> words = splitWords({reinterpret_cast<const char*>(data + 1), size - 1});
    if (words.empty()) return 0;
    value = parseValue(words[0], type);
    if (words.size() > 2) Condition(type, words[1], words[2]).holdsFor(value);
    if (words.size() > 3) parseSeconds(words[3]);
  } catch (const Mistake&) {
    return 0;
  }
  if (parseValue(splitWords(formatValue(value)).at(0), type) != value) std::abort();
  return 0;
}
