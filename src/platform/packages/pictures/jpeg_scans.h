// Whether a JPEG's coded picture data covers its whole frame.
//
// stb_image decodes a JPEG whose data stops early (a file cut short, with or without an end
// marker appended) by filling the rest with grey, and takes a small file whose header claims
// 8192 x 8192 pixels as a huge grey picture. This walks a sequential (baseline or extended)
// JPEG's scans, decoding each block's Huffman codes without transforming them, and finds where
// the data runs out. Progressive JPEGs are checked for their structure only.
#pragma once

#include <string>
#include <vector>

namespace ravo {

// Why the frame is not complete ("its picture data ends before the frame is complete"), or "".
std::string jpegScanProblem(const std::vector<unsigned char>& bytes);

}  // namespace ravo
