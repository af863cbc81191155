/*
 * Cuts a block into numbered fragments laid out frame by frame in the caller's buffer, and takes
 * in event lists on the receiving side. Both directions share the header words below, so a change
 * to them must reach both CPUs.
 */
#include "redundancy/fragments.h"

#include <algorithm>

namespace kest::redundancy {
namespace {

// kData is the index of the first data word and so also the length of the header, 4 words.
enum FragmentWord : size_t { kWordCount, kWordOffset, kSequence, kExtra, kData };

constexpr size_t kMostWords = 300;
constexpr size_t kOverheadBytes = kHeadroomBytes + kData * kWordBytes;
// A full fragment fills its frame exactly, which lets fragment k start at k * kFullFrameBytes.
static_assert(kOverheadBytes + kMostWords * kWordBytes == kFullFrameBytes);

std::optional<Stream> streamOf(FragmentType type) {
  switch (type) {
    case FragmentType::R160: return Stream::R160Out;
    case FragmentType::R80: return Stream::R80Out;
    case FragmentType::R40: return Stream::R40Out;
    case FragmentType::R20: return Stream::R20Out;
    case FragmentType::R10: return Stream::R10Out;
    case FragmentType::R5: return Stream::R5Out;
    case FragmentType::LatchedEvents: return Stream::LatchAe;
  }
  return std::nullopt;
}

}  // namespace

bool Fragments::HVIO_EthCommWrite(Bytes block, FragmentType type, std::span<uint8_t> buffer) {
  const size_t words = wordCount(block);
  if (words == 0) return true;
  // Rounds up: 700 words make 3 fragments, at offsets 0, 300 and 600, with 300, 300 and 100 words.
  const size_t fragments = (words + kMostWords - 1) / kMostWords;
  const size_t size = fragments * kOverheadBytes + words * kWordBytes;
  if (size > buffer.size()) return false;

  for (size_t k = 0; k < fragments; ++k) {
    const size_t offset = k * kMostWords;
    const size_t count = std::min(kMostWords, words - offset);
    const auto fragment = buffer.subspan(k * kFullFrameBytes + kHeadroomBytes);
    setWord(fragment, kWordCount, static_cast<uint32_t>(count));
    setWord(fragment, kWordOffset, static_cast<uint32_t>(offset));
    setWord(fragment, kSequence, ++HVIO_RGStateWD[static_cast<size_t>(type)]);
    // An event list's first word is repeated here; the receiver takes the list number from its
    // upper half.
    setWord(fragment, kExtra, type == FragmentType::LatchedEvents ? wordAt(block, 0) : uint32_t{0});
    std::ranges::copy(wordsFrom(block, offset).first(count * kWordBytes), wordsFrom(fragment, kData).begin());
  }
  if (const auto stream = streamOf(type)) context_.streams.send(*stream, buffer.first(size));
  return true;
}

void Fragments::ReceiveLatchAEData(Bytes fragment) {
  if (context_.system.VmeMasterController) return;
  const auto lists = context_.data.LatchAeRedundantTable;
  const auto listNumber = [&] { return wordAt(fragment, kExtra) >> 16; };
  // The length test must come first: it ensures that the header can be read and that the
  // subtraction does not wrap.
  if (wordCount(fragment) < kData || wordAt(fragment, kWordCount) > std::min(kMostWords, wordCount(fragment) - kData) ||
      wordAt(fragment, kWordOffset) != 0 || listNumber() >= lists.size()) {
    ++context_.debug.heartbeat.HVDB_LatchAE_Error;
    return;
  }
  const auto copy = lists[listNumber()];
  // A list longer than the local copy is cut to fit; a shorter one leaves the copy's remaining
  // words as they were.
  const size_t count = std::min<size_t>(wordAt(fragment, kWordCount), wordCount(copy));
  std::ranges::copy(wordsFrom(fragment, kData).first(count * kWordBytes), copy.begin());
}

}  // namespace kest::redundancy
