// Values as the console reads, writes and compares them. Whatever takes a word throws Mistake for a bad one.
#pragma once

#include <variant>

#include "host/console/words.h"
#include "host/kernel/event_queue.h"
#include "values/types.h"

namespace kest::host {

// In the order of ValueType.
using Value = std::variant<bool, float, int32_t, HVTime, TextSlot>;

// Of anything but a text.
double numberOf(const Value& value);
// A real has the fewest digits that give it back exactly, and a time is in seconds.
std::string formatValue(const Value& value);
// An integer may also be hexadecimal (0x1F) or an IPv4 address. A text has at most `longestText` characters.
Value parseValue(const Word& word, ValueType type, size_t longestText = TextSlot::kMaxLength);
Time parseSeconds(const Word& word);

// What `expect` and `until` ask of a value.
class Condition {
 public:
  Condition(ValueType type, const Word& relation, const Word& value);

  // Lets a number miss by so much.
  void tolerate(const Word& tolerance);
  bool holdsFor(const Value& value) const;
  const std::string& text() const { return text_; }

 private:
  enum class Relation { Equal, Unequal, Below, AtMost, Above, AtLeast };

  Relation relation_;
  Value expected_;
  double tolerance_ = 0;
  std::string text_;
};

}  // namespace kest::host
