/*
 * Reads a saved file into memory in one go and then takes it apart from the front; a reader's
 * position is simply the span of bytes not yet taken.
 */
#include "persistence/save_file.h"

#include "platform/format.h"

namespace kest::persistence {

std::string applicationLine(const ApplicationIdentity& identity) {
  return platform::HVIO_sprintf("Application \"%s\" FORGE-generated %s", identity.uvAppName, identity._uvGENDATE)
      .c_str();
}

std::optional<std::vector<uint8_t>> readFile(platform::Files& files, std::string_view name, size_t limit) {
  const platform::FileId file = files.HVOS_OpenFileRead(name);
  if (file == platform::FileId::None) return std::nullopt;
  std::vector<uint8_t> content(limit);
  size_t size = 0;
  while (size < limit) {
    // One read may bring less than was asked for, hence the loop. A failed read ends it like the
    // end of the file, and what came before is kept.
    const size_t count = files.HVOS_ReadFileBytes(file, std::span(content).subspan(size)).value_or(0);
    if (count == 0) break;
    size += count;
  }
  files.HVOS_CloseFile(file);
  content.resize(size);
  return content;
}

// An empty result can mean a blank line or the end of the content. An overlong line is still
// consumed up to its newline.
std::string SaveFileReader::hGetLine() {
  std::string line;
  for (auto next = number<char>(); next && *next != '\n'; next = number<char>()) {
    const bool leadingBlank = line.empty() && (*next == ' ' || *next == '\t');
    if (*next != '\r' && !leadingBlank && line.size() < kMaxLineLength) line.push_back(*next);
  }
  return line;
}

std::optional<TextSlot> SaveFileReader::text(size_t fieldBytes) {
  const auto bytes = take(fieldBytes);
  if (!bytes) return std::nullopt;
  return TextSlot(platform::textOf(bytes->first(fieldBytes - 1)));
}

std::optional<std::span<const uint8_t>> SaveFileReader::take(size_t count) {
  // A request that cannot be met in full consumes nothing.
  if (unread_.size() < count) return std::nullopt;
  const auto bytes = unread_.first(count);
  unread_ = unread_.subspan(count);
  return bytes;
}

}  // namespace kest::persistence
