// Writes the pictures folder the picker tests use: a good PNG in a sub-folder, a JPEG cut in
// half, a text file named like a PNG, and a folder and a FIFO named like pictures.
//   usage: make_test_pictures DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <stb/stb_image_write.h>

namespace {
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Camera");
  std::vector<unsigned char> rgba(64 * 48 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : (i * 7) % 256);
  std::string png, jpg;
  stbi_write_png_to_func(append, &png, 64, 48, 4, rgba.data(), 64 * 4);
  stbi_write_jpg_to_func(append, &jpg, 64, 48, 4, rgba.data(), 90);
  std::ofstream(dir / "Camera" / "paint.png", std::ios::binary) << png;
  std::ofstream(dir / "cut.jpg", std::ios::binary) << jpg.substr(0, jpg.size() / 2);
  std::ofstream(dir / "notes.png", std::ios::binary) << "not a picture at all";
  std::filesystem::create_directory(dir / "folder.png");
  return mkfifo((dir / "pipe.jpg").c_str(), 0600) == 0 ? 0 : 1;
}
