// What the tunables file and the value log have in common: two heading lines, then big-endian data.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"
#include "values/byte_order.h"
#include "values/tables.h"

namespace kest::persistence {

// The second heading line, without its newline.
std::string applicationLine(const ApplicationIdentity& identity);

// A file's first `limit` bytes, as far as they can be read; nothing when it cannot be opened.
std::optional<std::vector<uint8_t>> readFile(platform::Files& files, std::string_view name, size_t limit);

// Takes lines, numbers and texts from the front of a file's content. Each gives nothing when the content ends first.
class SaveFileReader {
 public:
  static constexpr size_t kMaxLineLength = 149;

  explicit SaveFileReader(std::span<const uint8_t> content) : unread_(content) {}

  // Drops carriage returns, leading blanks and whatever lies beyond kMaxLineLength.
  std::string hGetLine();

  template <class T>
  std::optional<T> number() {
    const auto bytes = take(sizeof(T));
    return bytes ? std::optional(loadBig<T>(*bytes)) : std::nullopt;
  }

  // A zero-padded field. Its last byte counts as zero, whatever it holds.
  std::optional<TextSlot> text(size_t fieldBytes);

 private:
  std::optional<std::span<const uint8_t>> take(size_t count);

  std::span<const uint8_t> unread_;
};

}  // namespace kest::persistence
