/*
 * Splits a line into words from the front, and quotes text so that it can be read back.
 * splitWords() hands its view of the line by reference to takeQuoted() or takePlain(), which
 * remove what they consume, so the loop goes on where they stopped. quote() writes escapes that
 * takeEscape() reads.
 */
#include "host/console/words.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "host/console/mistake.h"
#include "platform/format.h"

namespace kest::host {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kWordEnds = " \t\r#";
constexpr size_t kLongestShown = 120;

bool isControl(char character) { return std::iscntrl(static_cast<unsigned char>(character)); }

// `rest` begins after the backslash.
char takeEscape(std::string_view& rest) {
  if (rest.starts_with('"') || rest.starts_with('\\')) {
    const char character = rest.front();
    rest.remove_prefix(1);
    return character;
  }
  uint8_t byte = 0;
  // The size is checked first, so both digits exist before from_chars looks at them. It has to use
  // up both: \x4g stops after one and is refused.
  if (rest.size() < 3 || rest[0] != 'x' || std::from_chars(&rest[1], &rest[1] + 2, byte, 16).ptr != &rest[1] + 2) {
    throw Mistake(R"(\", \\ or \xHH after a backslash)", quote(rest.substr(0, 3)));
  }
  rest.remove_prefix(3);
  return static_cast<char>(byte);
}

// `rest` begins at the opening quote.
Word takeQuoted(std::string_view& rest) {
  Word word{.quoted = true};
  // An escaped quote is consumed inside the loop and so cannot end the word. An empty rest also
  // enters the loop, to be reported there.
  for (rest.remove_prefix(1); !rest.starts_with('"');) {
    if (rest.empty()) throw Mistake("a closing quote", "the end of the line");
    const char character = rest.front();
    rest.remove_prefix(1);
    word.text += character == '\\' ? takeEscape(rest) : character;
  }
  rest.remove_prefix(1);
  if (!rest.empty() && kWordEnds.find(rest.front()) == kWordEnds.npos) {
    throw Mistake("a blank after the closing quote", quote(rest.substr(0, 1)));
  }
  return word;
}

Word takePlain(std::string_view& rest) {
  // A double quote inside a plain word is an ordinary character: a"b is one word.
  const std::string_view text = rest.substr(0, rest.find_first_of(kWordEnds));
  rest.remove_prefix(text.size());
  return {std::string(text)};
}

}  // namespace

std::string Word::shown() const {
  // Cutting comes before quoting, so no escape is cut in half.
  const std::string start = text.size() > kLongestShown ? text.substr(0, kLongestShown) + "..." : text;
  return quoted || std::ranges::any_of(start, isControl) ? quote(start) : start;
}

std::vector<Word> splitWords(std::string_view line) {
  std::vector<Word> words;
  for (;;) {
    line.remove_prefix(std::min(line.find_first_not_of(kBlanks), line.size()));
    if (line.empty() || line.front() == '#') return words;
    words.push_back(line.front() == '"' ? takeQuoted(line) : takePlain(line));
  }
}

std::string quote(std::string_view text) {
  std::string word = "\"";
  for (const char character : text) {
    if (character == '"' || character == '\\') word += '\\';
    if (isControl(character)) {
      word += platform::HVIO_sprintf("\\x%02x", static_cast<uint32_t>(character)).c_str();
    } else {
      word += character;
    }
  }
  return word + '"';
}

}  // namespace kest::host
