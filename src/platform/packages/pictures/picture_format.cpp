#include "platform/packages/pictures/picture_format.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/packages/pictures/jpeg_scans.h"

namespace ravo {

namespace {

const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
size_t be16(const std::vector<unsigned char>& b, size_t at) { return size_t{b[at]} << 8 | b[at + 1]; }

// A JPEG stream ends with the end-of-image marker; stb_image quietly fills a cut-off file with
// grey, so a truncated file is caught here.
bool jpegComplete(const std::vector<unsigned char>& bytes) {
  size_t end = bytes.size();
  while (end > 2 && bytes[end - 1] == 0) --end;  // some writers pad with zeros
  return end >= 4 && bytes[end - 2] == 0xFF && bytes[end - 1] == 0xD9;
}

// The Huffman tables of one DHT segment: each a class/slot byte, 16 counts of codes by length,
// and that many symbols, within the segment. A JPEG table holds at most 256 symbols.
bool huffmanSegmentFits(const std::vector<unsigned char>& bytes, size_t at, size_t length) {
  if (length < 2 || at + length - 2 > bytes.size()) return false;
  const size_t end = at + length - 2;
  while (at < end) {
    if (at + 17 > end) return false;
    size_t symbols = 0;
    for (size_t i = 1; i <= 16; ++i) symbols += bytes[at + i];
    if (symbols > 256) return false;
    at += 17 + symbols;
  }
  return at == end;
}

// stb_image trusts a JPEG's Huffman table counts and writes past its tables when they add up
// to more than 256, or when a table runs past the end of the file; such files are refused here,
// before decoding. Walks the markers, stepping over the coded data after each scan header.
bool jpegHuffmanTablesFit(const std::vector<unsigned char>& bytes) {
  size_t i = 2;  // after the start-of-image marker
  while (i + 1 < bytes.size()) {
    const unsigned char marker = bytes[i + 1];
    if (bytes[i] != 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += bytes[i] == 0xFF ? 2 : 1;  // coded data, a stuffed 0xFF, a restart marker
      continue;
    }
    if (marker == 0xFF) {  // fill byte before a marker
      ++i;
      continue;
    }
    if (marker == 0xD9) return true;  // end of image
    if (i + 4 > bytes.size()) return marker != 0xC4;
    const size_t length = be16(bytes, i + 2);  // counts its own two bytes
    if (marker == 0xC4 && !huffmanSegmentFits(bytes, i + 4, length)) return false;
    i += 2 + length;
  }
  return true;
}

// A start-of-frame marker: C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool isFrameMarker(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegDeclaredSize(const std::vector<unsigned char>& bytes, int& width, int& height) {
  size_t i = 2;
  while (i + 4 <= bytes.size() && bytes[i] == 0xFF) {
    const unsigned char marker = bytes[i + 1];
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // coded data before any frame header
    if (isFrameMarker(marker)) {
      if (i + 9 > bytes.size()) return false;
      height = static_cast<int>(be16(bytes, i + 5));
      width = static_cast<int>(be16(bytes, i + 7));
      return true;
    }
    i += 2 + be16(bytes, i + 2);
  }
  return false;
}

uint32_t crc32(const unsigned char* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Every chunk of a PNG, from the header to the end chunk: its length inside the file and its
// checksum right. stb_image checks neither, and decodes damaged data into a wrong picture.
std::string pngProblem(const std::vector<unsigned char>& bytes) {
  size_t at = sizeof kPngSignature;
  bool first = true;
  while (true) {
    if (at + 12 > bytes.size()) return "it is truncated (the PNG file ends before its end chunk)";
    const uint32_t length = be32(bytes, at);
    if (length > bytes.size() - at - 12) return "it is truncated (a PNG chunk runs past the end of the file)";
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    if (first && type != "IHDR") return "it is a corrupt PNG file (it does not start with its header chunk)";
    if (crc32(&bytes[at + 4], length + 4) != be32(bytes, at + 8 + length))
      return "it is a corrupt PNG file (bad checksum in its " + type + " chunk)";
    if (type == "IEND") return {};
    at += 12 + length;
    first = false;
  }
}

}  // namespace

PictureFormat pictureFormat(const std::vector<unsigned char>& bytes) {
  if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
    return PictureFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

const char* formatName(PictureFormat format) { return format == PictureFormat::Png ? "PNG" : "JPEG"; }

bool declaredSize(PictureFormat format, const std::vector<unsigned char>& bytes, int& width, int& height) {
  if (format == PictureFormat::Jpeg) return jpegDeclaredSize(bytes, width, height);
  // The header chunk comes first: length, "IHDR", width, height.
  if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return false;
  const uint32_t w = be32(bytes, 16), h = be32(bytes, 20);
  width = w > INT32_MAX ? INT32_MAX : static_cast<int>(w);
  height = h > INT32_MAX ? INT32_MAX : static_cast<int>(h);
  return true;
}

std::size_t largestFileFor(int width, int height) {
  // 16-bit RGBA stored without compression, a filter byte per row, and room for metadata
  // (colour profiles, camera data, thumbnails).
  constexpr std::size_t metadata = std::size_t{4} << 20;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 8 + static_cast<std::size_t>(height) +
         metadata;
}

std::string structureProblem(PictureFormat format, const std::vector<unsigned char>& bytes) {
  if (format == PictureFormat::Png) return pngProblem(bytes);
  if (!jpegComplete(bytes)) return "it is truncated";
  if (!jpegHuffmanTablesFit(bytes)) return "it is corrupt (bad Huffman table)";
  return jpegScanProblem(bytes);
}

}  // namespace ravo
