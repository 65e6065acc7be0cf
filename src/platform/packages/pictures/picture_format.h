// What a picture file's bytes say about themselves, checked before a decoder sees them.
//
// stb_image trusts what it reads: it fills a cut-off JPEG with grey, ignores PNG checksums and
// writes past its tables on some damaged JPEGs. These checks walk the file's own structure so
// such files are refused with a reason that names the format.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ravo {

enum class PictureFormat { Unknown, Png, Jpeg };

PictureFormat pictureFormat(const std::vector<unsigned char>& bytes);
const char* formatName(PictureFormat format);  // "PNG", "JPEG"

// The width and height the file's header declares, from its first bytes; false when they are
// not among `bytes` (a JPEG's frame header may follow long metadata).
bool declaredSize(PictureFormat format, const std::vector<unsigned char>& bytes, int& width, int& height);

// The most bytes a picture of width x height can take, metadata included: a file larger than
// this is padded or hides something else, and is not read whole.
std::size_t largestFileFor(int width, int height);

// Why the whole file's structure is broken, or "" when it holds together.
std::string structureProblem(PictureFormat format, const std::vector<unsigned char>& bytes);

}  // namespace ravo
