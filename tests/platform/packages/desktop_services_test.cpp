/*
 * Tests which addresses may be opened, which picture files may be loaded, and how pictures are
 * saved, using real files in temporary folders. Pictures are drawn in memory, encoded, and in some
 * tests damaged by small helpers that edit PNG or JPEG bytes, then given to PictureLoader. A
 * refused file yields no picture and one log line, so those tests start a log capture just before
 * the load and look for the reason in it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/packages/outside/address_opener.h"
#include "platform/packages/pictures/picture_files.h"
#include "platform/packages/pictures/picture_loader.h"
#include "support/log_capture.h"

namespace ravo {
namespace {

// Owns a folder for one test. The process id keeps test processes running side by side apart, and
// the counter does the same for folders within one process.
class TempFolder {
 public:
  TempFolder() : path_(std::filesystem::temp_directory_path() / ("ravo-pictures-" + std::to_string(getpid()) + "-" +
                                                                 std::to_string(counter_++))) {
    std::filesystem::create_directories(path_);
  }
  // Removes a symbolic link itself and does not follow it, which matters for the test that links
  // to /dev/zero.
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before its path is returned. Binary mode keeps the bytes unchanged.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return path_ / name;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// Draws opaque squares of 4 x 4 pixels. The square at the top left is dark, so pixel (0, 0) is 20,
// 100, 200, 255, which the PNG test relies on.
Bitmap checkerboard(int w, int h) {
  Bitmap image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel, row by row: in a picture 64 wide, the pixel at x = 1, y = 2 starts
      // at byte (2 * 64 + 1) * 4 = 516.
      uint8_t* p = &image.rgba[static_cast<size_t>((y * w + x) * 4)];
      const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
      p[0] = dark ? 20 : 230;
      p[1] = 100;
      p[2] = dark ? 200 : 40;
      p[3] = 255;
    }
  return image;
}

// ============================================================================ addresses

TEST(Addresses, OnlyKnownSchemesPassAndStoreLinksGoToTheWebPage) {
  struct Case {
    const char* address;
    const char* opened;  // nullptr: refused
  };
  // The scheme is matched without regard to case, but the address is passed on as written. A
  // market link is rewritten only if it is a details, search or dev link, and an empty id or query
  // is refused. A line break spoils an otherwise good https address, and "--help" is refused
  // because it has no scheme.
  for (const Case& c : {Case{"https://example.com/ravo", "https://example.com/ravo"}, Case{"HTTP://example.com", "HTTP://example.com"},
                        Case{"mailto:studio@example.com", "mailto:studio@example.com"},
                        Case{"market://details?id=com.ravo.drive", "https://play.google.com/store/apps/details?id=com.ravo.drive"},
                        Case{"market://search?q=pub:Ravo+Studio", "https://play.google.com/store/search?q=pub:Ravo+Studio"},
                        Case{"market://dev?id=5700313618786177705", "https://play.google.com/store/apps/dev?id=5700313618786177705"},
                        Case{"market://search?q=", nullptr}, Case{"market://details?id=", nullptr},
                        Case{"market://collection/topselling", nullptr}, Case{"file:///etc/passwd", nullptr},
                        Case{"javascript:alert(1)", nullptr}, Case{"", nullptr}, Case{"https://a.example/\nrm -rf", nullptr},
                        Case{"--help", nullptr}, Case{"ftp://example.com", nullptr}}) {
    std::string reason;
    const auto opened = AddressOpener::resolve(c.address, reason);
    if (c.opened) {
      ASSERT_TRUE(opened) << c.address << ": " << reason;
      EXPECT_EQ(*opened, c.opened);
    } else {
      EXPECT_FALSE(opened) << c.address;
      // Every refusal must come with a reason, as the caller has nothing else to report.
      EXPECT_FALSE(reason.empty());
    }
  }
}

TEST(Addresses, ListenersHearWhatIsOpenedAndRefusalsAreLogged) {
  AddressOpener opener(false);
  std::vector<std::string> heard;
  opener.setListener([&](const std::string& a) { heard.push_back(a); });
  test::LogCapture log;
  EXPECT_TRUE(opener.open("market://details?id=com.ravo.drive"));
  EXPECT_FALSE(opener.open("smb://server/share"));
  // The listener gets the resolved web address and not the market link that was asked for, and the
  // refused address does not reach it.
  EXPECT_EQ(heard, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.ravo.drive"}));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("smb://server/share"), std::string::npos);
}

// ============================================================================ pictures in

std::string pngHeaderClaiming(uint32_t width, uint32_t height) {
  // Builds only the start of a PNG, the signature and the IHDR chunk, with no picture data. That
  // is enough for a test in which the claimed size alone must lead to refusal.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  auto be32 = [&](uint32_t v) {
    // PNG numbers have the high byte first: 9000 is 0x2328 and becomes 00 00 23 28.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  // The length of the chunk's data: two sizes of 4 bytes and the 5 bytes that follow them. The
  // type and the CRC are not counted.
  be32(13);
  bytes += "IHDR";
  be32(width);
  be32(height);
  // The length is given because a plain literal would end at the first zero byte.
  bytes += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // CRC, not checked by the decoder
  return bytes;
}

// The CRC-32 that PNG chunks use, worked out bit by bit over size bytes starting at `at`. That
// range must lie within the string.
uint32_t crc32(const std::string& bytes, size_t at, size_t size) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = at; i < at + size; ++i) {
    c ^= static_cast<unsigned char>(bytes[i]);
    // Shifts out one bit per pass and mixes in the polynomial when that bit was 1. The bytes are
    // taken low bit first, which is why the polynomial is in its reversed form.
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// The PNG with the first byte of its picture data changed; with its checksum made to match or not.
std::string flipFirstDataByte(std::string png, bool fixChecksum) {
  const size_t type = png.find("IDAT");
  // A chunk is laid out as 4 bytes of length, 4 of type, the data, then 4 of checksum. Only the
  // low two length bytes are read, so the data must be shorter than 65536 bytes. The casts keep a
  // byte above 127 from turning negative.
  const size_t length = static_cast<unsigned char>(png[type - 2]) << 8 | static_cast<unsigned char>(png[type - 1]);
  png[type + 4] = static_cast<char>(png[type + 4] ^ 0x5A);
  if (fixChecksum) {
    // The checksum covers the type and the data but not the length field, hence length + 4 bytes
    // starting at the type.
    const uint32_t crc = crc32(png, type, length + 4);
    for (int i = 0; i < 4; ++i) png[type + 4 + length + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
  }
  return png;
}

// The JPEG with its frame header claiming another size.
std::string withFrameSize(std::string jpeg, int width, int height) {
  // After the two marker bytes come two of length and one of precision, so the height is at offset
  // 5 and the width at 7, each with its high byte first. 8192 is written as 20 00.
  const size_t frame = jpeg.find("\xFF\xC0");
  jpeg[frame + 5] = static_cast<char>(height >> 8);
  jpeg[frame + 6] = static_cast<char>(height & 0xFF);
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

TEST(Pictures, AGoodPngLoadsWithItsSize) {
  TempFolder folder;
  const auto path = folder.write("car.png", encodePng(checkerboard(64, 32)));
  const auto image = PictureLoader::loadNow(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 32);
  // The blue byte of a dark square. PNG is lossless, so it comes back exactly.
  EXPECT_EQ(image->pixel(0, 0)[2], 200);
}

// Only the size is compared, because JPEG does not keep pixel values exactly.
TEST(Pictures, AGoodJpegLoadsWithItsSize) {
  TempFolder folder;
  const auto jpg = savePicture(checkerboard(48, 40), folder.path(), "tmp", "shot", "jpeg", std::tm{});
  ASSERT_TRUE(jpg.saved) << jpg.error;
  const auto image = PictureLoader::loadNow(jpg.path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 48);
  EXPECT_EQ(image->height, 40);
}

TEST(Pictures, BadFilesAreRefusedWithTheirNameAndReason) {
  TempFolder folder;
  const Bitmap picture = checkerboard(64, 64);
  const std::string png = encodePng(picture);
  const auto jpg = savePicture(picture, folder.path(), "tmp", "shot", "jpeg", std::tm{});
  ASSERT_TRUE(jpg.saved) << jpg.error;
  std::ifstream in(jpg.path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // The rows fail at different stages: the file's type, its claimed size, its structure, its
  // checksums and finally the decoding. The size of 8192 in claims.jpg is just within the limit,
  // so that file gets as far as the check for a complete frame, while 9000 in huge.png is refused
  // for its size.
  const std::vector<Case> cases = {
      {"notes.png", "just some text, renamed", "not a PNG or JPEG"},
      {"cut.jpg", jpeg.substr(0, jpeg.size() / 2), "truncated"},
      {"cut.png", png.substr(0, png.size() / 2), "truncated (a PNG chunk runs past the end of the file)"},
      // Cut short and closed with an end marker: the decoder would fill the rest with grey.
      {"spliced.jpg", jpeg.substr(0, jpeg.size() / 2) + "\xFF\xD9", "ends before the frame is complete"},
      {"claims.jpg", withFrameSize(jpeg, 8192, 8192), "ends before the frame is complete"},
      {"badcrc.png", flipFirstDataByte(png, false), "bad checksum in its IDAT chunk"},
      // Damaged compressed data under a right checksum: the decoder's reason, named as PNG.
      {"baddata.png", flipFirstDataByte(png, true), "it is a corrupt PNG file ("},
      {"huge.png", pngHeaderClaiming(9000, 100), "larger than 8192"},
      {"empty.png", "", "not a PNG or JPEG"},
      // A Huffman table of 472 symbols running past the end: the decoder would write past its tables.
      {"tables.jpg", std::string("\xFF\xD8\xFF\xC4\xC4\x09\x00\xFF\xD9", 9), "bad Huffman table"},
      // Three one-bit codes where one bit holds two: the code look-up would be written past its end.
      {"overfull.jpg", std::string("\xFF\xD8\xFF\xC4\x00\x16\x00\x03", 8) + std::string(15, '\0') + "abc\xFF\xD9",
       "bad Huffman table"},
  };
  for (const Case& c : cases) {
    const auto path = folder.write(c.name, c.bytes);
    // A new capture for each file, so that the count of one line covers this load alone.
    test::LogCapture log;
    EXPECT_FALSE(PictureLoader::loadNow(path)) << c.name;
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_NE(log.lines()[0].text.find(path.string()), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
  }
  test::LogCapture log;
  EXPECT_FALSE(PictureLoader::loadNow(folder.path() / "gone.png"));
  EXPECT_NE(log.lines().at(0).text.find("gone"), std::string::npos);
}

// Things a stored or picked path may name besides a picture: none is read whole, none blocks,
// none throws.
TEST(Pictures, OnlyRegularFilesOfAPlausibleSizeAreRead) {
  TempFolder folder;
  const std::string png = encodePng(checkerboard(16, 16));
  std::filesystem::create_directory(folder.path() / "folder.png");
  // Opening a pipe for reading normally waits for a writer, and there is none here. A loader that
  // opened it without looking at its kind first would hang the test.
  ASSERT_EQ(mkfifo((folder.path() / "pipe.jpg").c_str(), 0600), 0);
  // The link leads to a device that never runs out of bytes, so reading to the end would not
  // finish.
  std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.jpg");
  const auto padded = [&](const char* name, off_t size) {
    const auto path = folder.write(name, png);
    EXPECT_EQ(truncate(path.c_str(), size), 0);  // sparse: nothing is written to the disk
    return path;
  };
  // 600 MiB is above the general limit of 128 MiB, so the size alone is enough to refuse it.
  padded("padded.png", off_t{600} << 20);
  // 5 MiB is below the general limit, but 16 x 16 pixels of 4 bytes are only 1024 bytes, so this
  // tests the limit that depends on the picture's own size.
  padded("trailing.png", off_t{5} << 20);
  struct Case {
    const char* name;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"folder.png", "it is a folder"},
      {"pipe.jpg", "not a regular file"},
      {"zero.jpg", "not a regular file"},
      {"padded.png", "more than the 128 MiB a picture may have"},
      {"trailing.png", "more than a 16 x 16 PNG picture can take"},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    EXPECT_FALSE(PictureLoader::loadNow(folder.path() / c.name)) << c.name;
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
  }
}

// The parameter goes straight to the loader's constructor, and both settings must pass the same
// checks.
class LoadLater : public ::testing::TestWithParam<bool> {};

TEST_P(LoadLater, CallsBackOnPollOnlyForGoodFiles) {
  TempFolder folder;
  const auto good = folder.write("good.png", encodePng(checkerboard(8, 8)));
  const auto bad = folder.write("bad.png", "nope");
  std::filesystem::create_directory(folder.path() / "folder.png");
  ASSERT_EQ(mkfifo((folder.path() / "pipe.jpg").c_str(), 0600), 0);
  PictureLoader loader(GetParam());
  std::vector<std::string> done;
  loader.loadLater(good, [&](Bitmap image, const std::string& path) {
    EXPECT_EQ(image.width, 8);
    done.push_back(path);
  });
  // These callbacks also add to done, so a call for a refused file would show up in the final
  // comparison.
  for (const auto& refused : {bad, folder.path() / "folder.png", folder.path() / "pipe.jpg"})
    loader.loadLater(refused, [&](Bitmap, const std::string& path) { done.push_back(path); });
  EXPECT_TRUE(done.empty());  // never inside the request
  // The capture starts after the requests, so finding all three refusals in it shows that they are
  // reported during polling and not inside loadLater.
  test::LogCapture log;
  // At most 500 rounds of 2 ms, about a second, so a loader that stays busy fails the test instead
  // of blocking it.
  for (int i = 0; i < 500 && loader.busy(); ++i) {
    loader.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  loader.poll();
  EXPECT_EQ(done, (std::vector<std::string>{good.string()}));
  EXPECT_EQ(log.lines().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(WorkerAndNot, LoadLater, ::testing::Bool());

// ============================================================================ pictures out

TEST(SavedPictures, NeverOverwriteAndAreNamedByTime) {
  TempFolder folder;
  // In std::tm months count from 0 and years from 1900, so month 11 is written as 12 and year 126
  // as 26. Hour 15 becomes 03, as the name uses a twelve-hour clock, and the format "jpeg" gets
  // the ending "jpg".
  std::tm t{};
  t.tm_hour = 15;
  t.tm_min = 4;
  t.tm_sec = 5;
  t.tm_mday = 23;
  t.tm_mon = 11;
  t.tm_year = 126;
  EXPECT_EQ(pictureFileName("MyScreenshot", "jpeg", t), "MyScreenshot_03-04-05_23-12-26.jpg");
  const Bitmap image = checkerboard(16, 16);
  const auto first = savePicture(image, folder.path(), "RAVO", "MyScreenshot", "png", t);
  // The same name and time as the first picture, so the file name is taken and "-2" is added.
  const auto second = savePicture(image, folder.path(), "RAVO", "MyScreenshot", "png", t);
  ASSERT_TRUE(first.saved && second.saved) << first.error << second.error;
  EXPECT_EQ(first.path.filename(), "MyScreenshot_03-04-05_23-12-26.png");
  EXPECT_EQ(second.path.filename(), "MyScreenshot_03-04-05_23-12-26-2.png");
  EXPECT_EQ(first.path.parent_path().filename(), "RAVO");
  const auto back = PictureLoader::loadNow(second.path);
  ASSERT_TRUE(back);
  // Comparing every byte is possible because the picture was saved as PNG.
  EXPECT_EQ(back->rgba, image.rgba);
}

TEST(SavedPictures, AFailedWriteIsAFailure) {
  TempFolder folder;
  // A plain file already has the album's name, so the folder cannot be created.
  const auto blocker = folder.write("RAVO", "a file where the album folder should be");
  const auto result = savePicture(checkerboard(4, 4), folder.path(), "RAVO", "Shot", "png", std::tm{});
  EXPECT_FALSE(result.saved);
  EXPECT_FALSE(result.error.empty());
  // An album name that leads out of the target folder is refused.
  EXPECT_FALSE(savePicture(checkerboard(4, 4), folder.path(), "../escape", "Shot", "png", std::tm{}).saved);
  // Uses another album name because "RAVO" is blocked and would fail anyway. Here the empty
  // picture has to be the cause.
  EXPECT_FALSE(savePicture(Bitmap{}, folder.path(), "RAVO2", "Shot", "png", std::tm{}).saved);
}

}  // namespace
}  // namespace ravo
