// Splits a command line into its words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kest::host {

struct Word {
  std::string text;
  bool quoted = false;

  // As it was written, made fit for a one-line message.
  std::string shown() const;
};

// Blanks separate words and # begins a comment, except between double quotes, where \" and \\ stand for " and \ and
// \xHH for any byte. Throws Mistake.
std::vector<Word> splitWords(std::string_view line);

// The word that gives this text.
std::string quote(std::string_view text);

}  // namespace kest::host
