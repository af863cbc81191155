// The interface definition as tools read it: the served bytes, unpacked.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace kest::support {

// Inflates a gzip image into text and expects it to end exactly where the served bytes do.
inline std::string unpackedDefinition(std::span<const uint8_t> served) {
  std::vector<uint8_t> image(served.begin(), served.end());
  z_stream stream{.next_in = image.data(), .avail_in = static_cast<uInt>(image.size())};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
  inflateInit2(&stream, MAX_WBITS + 16);
  std::string text;
  int status = Z_OK;
  // A truncated image cannot loop forever: with no input left, inflate returns Z_BUF_ERROR, and
  // the status check below fails.
  while (status == Z_OK) {
    std::array<char, 1 << 16> piece;
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = piece.size();
    status = inflate(&stream, Z_NO_FLUSH);
    text.append(piece.data(), piece.size() - stream.avail_out);
  }
  EXPECT_EQ(status, Z_STREAM_END);
  EXPECT_EQ(stream.avail_in, 0u) << "the padding is served";
  inflateEnd(&stream);
  return text;
}

}  // namespace kest::support
