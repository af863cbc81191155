// Reads a binary datalog file as a viewer would. It deliberately shares no code with the writer, and throws at the
// first byte that is out of place.
#pragma once

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kest::support {

// Parses the whole file in the constructor and then offers its variables by tag. Reading moves one
// shared position forward through word and text, so the order of the calls is the file's layout
// and must not change. Section lengths are not used to skip anything: sectionEnd turns each into
// an expected position, which is compared once the fields have been read.
struct Datalog {
  struct Variable {
    std::string tag, source, type;
    uint32_t periodMs;
    bool dynamic;
    std::vector<double> samples;
  };

  explicit Datalog(std::string content) : bytes_(std::move(content)) {
    require(text() == "Halvoran Binary Datalog File (MOTOROLA)" && word() == 0x3F8CCCCD, "title");
    const size_t headerEnd = sectionEnd();
    logger = text();
    seconds = word();
    microseconds = word();
    const uint32_t count = word();
    const size_t informationEnd = sectionEnd();
    information = text();
    // The information section is the last part of the header, so both must end at the same byte.
    require(at_ == headerEnd && at_ == informationEnd, "header length");
    for (uint32_t k = 0; k < count; ++k) variables.push_back(variable());
    require(at_ == bytes_.size(), "end");
  }

  const Variable& operator[](const std::string& tag) const {
    for (const Variable& variable : variables) {
      if (variable.tag == tag) return variable;
    }
    // An unknown tag throws, so a test cannot go on with an empty variable.
    throw std::runtime_error("no variable " + tag);
  }

  std::string logger, information;
  uint32_t seconds, microseconds;
  std::vector<Variable> variables;

 private:
  Variable variable() {
    const size_t headerEnd = sectionEnd();
    // Braces guarantee evaluation from left to right, which these reads rely on.
    Variable read{text(), text(), text(), word()};
    const uint32_t count = word();
    read.dynamic = word() == 1;
    require(at_ == headerEnd, "variable header length");
    uint32_t bits = 0;
    for (uint32_t k = 0; k < count; ++k) {
      if (read.type == "b") {
        // Bits come 32 to a word, the first sample in the top bit, so 33 samples take two words.
        if (k % 32 == 0) bits = word();
        read.samples.push_back(bits >> 31);
        bits <<= 1;
      } else if (read.type == "A4") {
        read.samples.push_back(static_cast<double>(std::bit_cast<float>(word())));
      } else {
        require(read.type == "I4", "type");
        // The cast keeps the sign: 0xFFFFFFFF is read as -1.
        read.samples.push_back(static_cast<int32_t>(word()));
      }
    }
    // Used bits have been shifted out, so after 3 samples the other 29 must be zero. Other types
    // leave this at 0.
    require(bits == 0, "padding bits");
    return read;
  }

  size_t sectionEnd() {
    const uint32_t length = word();
    return at_ + length;
  }
  uint32_t word() {
    uint32_t value = 0;
    // The most significant byte comes first, and at() throws if the file ends early.
    for (int k = 0; k < 4; ++k) value = value * 256 + static_cast<unsigned char>(bytes_.at(at_++));
    return value;
  }
  std::string text() {
    std::string value;
    while (const char next = bytes_.at(at_++)) value += next;
    return value;
  }
  void require(bool holds, const std::string& what) const {
    if (!holds) throw std::runtime_error("bad " + what + " before byte " + std::to_string(at_));
  }

  std::string bytes_;
  size_t at_ = 0;
};

}  // namespace kest::support
