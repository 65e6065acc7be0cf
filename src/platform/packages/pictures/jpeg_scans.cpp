#include "platform/packages/pictures/jpeg_scans.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace ravo {

namespace {

constexpr const char* kCut = "it is truncated (its picture data ends before the frame is complete)";

constexpr int kFastBits = 9;  // codes this short are found with one table look-up

// One Huffman table in canonical form: codes of each length run from first[len] on.
struct HuffmanTable {
  bool present = false;
  std::array<int, 17> count{};
  std::array<int, 17> first{};   // first code of each length
  std::array<int, 17> offset{};  // index of that code's symbol
  std::vector<unsigned char> symbols;
  std::array<uint16_t, 1 << kFastBits> fast{};  // length << 8 | symbol by the next bits; 0: longer

  // False when the counts ask for more codes of a length than that many bits can hold.
  bool build() {
    int code = 0, index = 0;
    for (int len = 1; len <= 16; ++len) {
      if (code + count[len] > 1 << len) return false;
      first[len] = code;
      offset[len] = index;
      for (int i = 0; i < count[len] && len <= kFastBits; ++i) {
        const int shift = kFastBits - len;
        for (int rest = 0; rest < 1 << shift; ++rest)
          fast[static_cast<size_t>((code + i) << shift | rest)] =
              static_cast<uint16_t>(len << 8 | symbols[static_cast<size_t>(index + i)]);
      }
      code = (code + count[len]) << 1;
      index += count[len];
    }
    present = true;
    return true;
  }
};

struct Component {
  int id = 0, h = 1, v = 1;
  int dcTable = 0, acTable = 0;
  bool scanned = false;
};

// Reads entropy-coded bits, most significant first, through a 64-bit window; stops at any
// marker, which is where the scan's data ends.
class BitReader {
 public:
  BitReader(const std::vector<unsigned char>& bytes, size_t at) : bytes_(bytes), at_(at) {}

  // Whether `n` more bits are there (n <= 57).
  bool has(int n) {
    fill();
    return count_ >= n;
  }
  // The next `n` bits without taking them; missing bits read as 0.
  uint32_t peek(int n) const { return static_cast<uint32_t>(window_ >> (64 - n)); }
  void skip(int n) {
    window_ <<= n;
    count_ -= n;
  }
  bool bits(int n, int& out) {
    if (n == 0) return (out = 0), true;
    if (!has(n)) return false;
    out = static_cast<int>(peek(n));
    skip(n);
    return true;
  }
  // At a restart interval: the rest of the data before the marker is padding, then a restart
  // marker must follow.
  bool restart() {
    window_ = 0;
    count_ = 0;
    while (at_ + 1 < bytes_.size() && !(bytes_[at_] == 0xFF && bytes_[at_ + 1] != 0x00))
      at_ += bytes_[at_] == 0xFF ? 2 : 1;
    if (at_ + 1 >= bytes_.size() || bytes_[at_ + 1] < 0xD0 || bytes_[at_ + 1] > 0xD7) return false;
    at_ += 2;
    return true;
  }

 private:
  void fill() {
    while (count_ <= 56 && at_ < bytes_.size()) {
      uint64_t byte = bytes_[at_];
      if (byte == 0xFF) {
        if (at_ + 1 >= bytes_.size() || bytes_[at_ + 1] != 0x00) return;  // a marker
        ++at_;  // a stuffed zero after a data byte 0xFF
      }
      ++at_;
      window_ |= byte << (56 - count_);
      count_ += 8;
    }
  }

  const std::vector<unsigned char>& bytes_;
  size_t at_;
  uint64_t window_ = 0;
  int count_ = 0;
};

enum class Step { Done, OutOfData, BadCode };

Step decodeSymbol(BitReader& in, const HuffmanTable& table, int& symbol) {
  in.has(16);
  if (const uint16_t entry = table.fast[in.peek(kFastBits)]; entry != 0) {
    const int len = entry >> 8;
    if (!in.has(len)) return Step::OutOfData;
    in.skip(len);
    symbol = entry & 0xFF;
    return Step::Done;
  }
  for (int len = 1; len <= 16; ++len) {
    if (!in.has(len)) return Step::OutOfData;
    const int code = static_cast<int>(in.peek(len));
    if (code - table.first[len] < table.count[len] && code >= table.first[len]) {
      in.skip(len);
      symbol = table.symbols[static_cast<size_t>(table.offset[len] + code - table.first[len])];
      return Step::Done;
    }
  }
  return Step::BadCode;
}

// One 8 x 8 block: a DC difference, then AC coefficients up to the end-of-block code.
Step decodeBlock(BitReader& in, const HuffmanTable& dc, const HuffmanTable& ac) {
  int s = 0, extra = 0;
  if (Step step = decodeSymbol(in, dc, s); step != Step::Done) return step;
  if (s > 16) return Step::BadCode;
  if (!in.bits(s, extra)) return Step::OutOfData;
  for (int k = 1; k < 64;) {
    int rs = 0;
    if (Step step = decodeSymbol(in, ac, rs); step != Step::Done) return step;
    const int run = rs >> 4, size = rs & 15;
    if (size == 0) {
      if (run != 15) break;  // end of block
      k += 16;
      continue;
    }
    k += run;
    if (k > 63) return Step::BadCode;
    if (!in.bits(size, extra)) return Step::OutOfData;
    ++k;
  }
  return Step::Done;
}

size_t be16(const std::vector<unsigned char>& b, size_t at) { return size_t{b[at]} << 8 | b[at + 1]; }

class JpegWalk {
 public:
  explicit JpegWalk(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

  std::string problem() {
    size_t i = 2;
    while (i + 4 <= bytes_.size()) {
      const unsigned char marker = bytes_[i + 1];
      if (bytes_[i] != 0xFF || marker == 0xFF) {  // stray bytes and fill bytes between segments
        ++i;
        continue;
      }
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
        i += 2;
        continue;
      }
      if (marker == 0xD9) break;
      const size_t length = be16(bytes_, i + 2);
      const size_t body = i + 4, end = i + 2 + length;
      if (length < 2 || end > bytes_.size()) return kCut;
      std::string trouble;
      if (marker == 0xC4) trouble = readTables(body, end);
      if (marker == 0xDD && length >= 4) restartInterval_ = static_cast<int>(be16(bytes_, body));
      if (marker == 0xC0 || marker == 0xC1) trouble = readFrame(body, end);
      if (marker == 0xDA) {
        size_t after = end;
        trouble = readScan(body, end, after);
        i = after;
      } else {
        i = end;
      }
      if (!trouble.empty()) return trouble;
    }
    if (!sequential_) return {};
    for (const Component& c : components_)
      if (!c.scanned) return kCut;
    return {};
  }

 private:
  std::string readTables(size_t at, size_t end) {
    while (at < end) {
      if (at + 17 > end) return "it is corrupt (bad Huffman table)";
      const int kind = bytes_[at] >> 4, slot = bytes_[at] & 15;
      if (kind > 1 || slot > 3) return "it is corrupt (bad Huffman table)";
      HuffmanTable table;
      size_t total = 0;
      for (int len = 1; len <= 16; ++len) total += table.count[static_cast<size_t>(len)] = bytes_[at + static_cast<size_t>(len)];
      if (total > 256 || at + 17 + total > end) return "it is corrupt (bad Huffman table)";
      table.symbols.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at + 17),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(at + 17 + total));
      if (!table.build()) return "it is corrupt (bad Huffman table)";
      tables_[static_cast<size_t>(kind)][static_cast<size_t>(slot)] = std::move(table);
      at += 17 + total;
    }
    return {};
  }

  std::string readFrame(size_t at, size_t end) {
    if (at + 6 > end) return kCut;
    height_ = static_cast<int>(be16(bytes_, at + 1));
    width_ = static_cast<int>(be16(bytes_, at + 3));
    const size_t count = bytes_[at + 5];
    if (count == 0 || at + 6 + count * 3 > end) return "it is corrupt (bad frame header)";
    components_.clear();
    for (size_t c = 0; c < count; ++c) {
      const unsigned char* p = &bytes_[at + 6 + c * 3];
      Component comp;
      comp.id = p[0];
      comp.h = p[1] >> 4;
      comp.v = p[1] & 15;
      if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4) return "it is corrupt (bad sampling factors)";
      maxH_ = std::max(maxH_, comp.h);
      maxV_ = std::max(maxV_, comp.v);
      components_.push_back(comp);
    }
    sequential_ = width_ > 0 && height_ > 0;
    return {};
  }

  // Decodes a scan's blocks; `after` is where its coded data ends (the next marker).
  std::string readScan(size_t at, size_t end, size_t& after) {
    after = skipCodedData(end);
    if (!sequential_) return {};
    if (at >= end) return kCut;
    const size_t count = bytes_[at];
    if (count == 0 || at + 1 + count * 2 > end) return "it is corrupt (bad scan header)";
    std::vector<Component*> inScan;
    for (size_t s = 0; s < count; ++s) {
      const unsigned char* p = &bytes_[at + 1 + s * 2];
      Component* found = nullptr;
      for (Component& c : components_)
        if (c.id == p[0]) found = &c;
      if (!found) return "it is corrupt (a scan names no component of the frame)";
      found->dcTable = p[1] >> 4;
      found->acTable = p[1] & 15;
      if (found->dcTable > 3 || found->acTable > 3 || !tables_[0][static_cast<size_t>(found->dcTable)].present ||
          !tables_[1][static_cast<size_t>(found->acTable)].present)
        return "it is corrupt (a scan uses a missing Huffman table)";
      inScan.push_back(found);
    }
    if (!decodeScan(inScan, end)) return kCut;
    for (Component* c : inScan) c->scanned = true;
    return {};
  }

  bool decodeScan(const std::vector<Component*>& inScan, size_t dataStart) {
    BitReader in(bytes_, dataStart);
    // A scan of one component codes its blocks one by one; an interleaved scan codes MCUs.
    const bool single = inScan.size() == 1;
    const auto ceilDiv = [](long a, long b) { return (a + b - 1) / b; };
    long units = 0;
    if (single) {
      const Component& c = *inScan.front();
      units = ceilDiv(ceilDiv(long{width_} * c.h, maxH_), 8) * ceilDiv(ceilDiv(long{height_} * c.v, maxV_), 8);
    } else {
      units = ceilDiv(width_, 8L * maxH_) * ceilDiv(height_, 8L * maxV_);
    }
    for (long u = 0; u < units; ++u) {
      if (restartInterval_ > 0 && u > 0 && u % restartInterval_ == 0 && !in.restart()) return false;
      for (const Component* c : inScan) {
        const int blocks = single ? 1 : c->h * c->v;
        const HuffmanTable& dc = tables_[0][static_cast<size_t>(c->dcTable)];
        const HuffmanTable& ac = tables_[1][static_cast<size_t>(c->acTable)];
        for (int b = 0; b < blocks; ++b)
          if (decodeBlock(in, dc, ac) != Step::Done) return false;
      }
    }
    return true;
  }

  // The position of the first marker after coded data starting at `at`.
  size_t skipCodedData(size_t at) const {
    while (at + 1 < bytes_.size()) {
      if (bytes_[at] == 0xFF && bytes_[at + 1] != 0x00 && (bytes_[at + 1] < 0xD0 || bytes_[at + 1] > 0xD7)) return at;
      ++at;
    }
    return bytes_.size();
  }

  const std::vector<unsigned char>& bytes_;
  std::array<std::array<HuffmanTable, 4>, 2> tables_{};
  std::vector<Component> components_;
  int width_ = 0, height_ = 0, maxH_ = 1, maxV_ = 1, restartInterval_ = 0;
  bool sequential_ = false;  // a baseline or extended frame header was read
};

}  // namespace

std::string jpegScanProblem(const std::vector<unsigned char>& bytes) { return JpegWalk(bytes).problem(); }

}  // namespace ravo
