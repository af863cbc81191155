// Compresses the interface definition.
#include <zlib.h>

#include <stdexcept>

#include "generator/emit/emit.h"

namespace kest::generator {

std::vector<uint8_t> gzipped(std::string text) {
  constexpr int kGzipWindow = MAX_WBITS + 16;
  constexpr int kOperatingSystem = 11;  // fixed, like the time, so that every machine builds the same bytes

  z_stream stream{};
  gz_header header{.os = kOperatingSystem};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("zlib cannot start");
  }
  deflateSetHeader(&stream, &header);

  std::vector<uint8_t> image(deflateBound(&stream, text.size()));
  stream.next_in = reinterpret_cast<Bytef*>(text.data());
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = image.data();
  stream.avail_out = static_cast<uInt>(image.size());
  const int result = deflate(&stream, Z_FINISH);
  image.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("zlib cannot compress the interface definition");
  return image;
}

}  // namespace kest::generator
