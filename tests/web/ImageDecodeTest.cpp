/*
 * Feeds the image decoder with PNG and JPEG bytes made in memory, whole or damaged, and with one
 * file on disk. A success is judged by its size and pixels, a refusal by a null image together
 * with a text in `error`. Forged headers claim sizes that the pixel data does not have, so their
 * expected messages show that the limit is applied to the claimed size. Random damage then checks
 * that one of these two outcomes holds for bytes nobody chose by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/ImageDecode.h"
#include "support/TestImages.h"

namespace pulp {
namespace {

using ::testing::HasSubstr;
using ::testing::Matcher;

TEST(ImageDecode, PngPixelsComeOutAsRgbaRowsTopToBottom) {
  std::string error;
  const ImagePtr image = decodeImage(test::makePng(3, 2), 4096, error);

  ASSERT_NE(image, nullptr) << error;
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 2);
  // 3 * 2 pixels of 4 bytes, with no padding between rows; the offsets below rely on that. Pixel
  // (2, 1) starts at (1 * 3 + 2) * 4 = 20.
  ASSERT_EQ(image->rgba.size(), 24u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const std::uint8_t* pixel = &image->rgba[static_cast<std::size_t>((y * 3 + x) * 4)];
      const std::uint32_t expected = test::testPixel(x, y);
      // The first byte is widened before the shift because a value of 128 or more moved up by 24
      // bits does not fit an int.
      EXPECT_EQ((std::uint32_t{pixel[0]} << 24) | (pixel[1] << 16) | (pixel[2] << 8) | pixel[3], expected)
          << x << "," << y;
    }
  }
}

// JPEG is lossy, so the colours are not compared with the formula. It stores no alpha either, so
// the decoder has to fill that in.
TEST(ImageDecode, JpegDecodesToItsSize) {
  std::string error;
  const ImagePtr image = decodeImage(test::makeJpeg(16, 8), 4096, error);

  ASSERT_NE(image, nullptr) << error;
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 8);
  EXPECT_EQ(image->rgba[3], 0xFF);  // opaque
}

// `bytes` is a function so that images are encoded when a case runs, not while the static table is
// being set up. A plain string given for `error` must match the whole message; the two cut-short
// cases accept any text that is not empty.
struct RefusalCase {
  const char* name;
  std::function<std::string()> bytes;
  int maxSide;
  Matcher<std::string> error;
};

class ImageRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImageRefusalTest, GivesNoImageAndOneLine) {
  std::string error;
  EXPECT_EQ(decodeImage(GetParam().bytes(), GetParam().maxSide, error), nullptr);
  EXPECT_THAT(error, GetParam().error);
}

// The size cases probe one side at a time as well: 3x2 breaks a limit of 2 by its width alone, and
// 1x4097 exceeds 4096 by one row. A PNG cut to 40 bytes keeps its full header, which ends at byte
// 33, so the loss falls in what follows it.
const RefusalCase kRefusals[] = {
    {"Empty", [] { return std::string(); }, 4096, "not a PNG or JPEG image"},
    {"Text", [] { return std::string("<games/>"); }, 4096, "not a PNG or JPEG image"},
    {"PngWiderThanTheLimit", [] { return test::makePng(3, 2); }, 2, "image 3x2 over 2x2"},
    {"PngHeaderClaimsHuge", [] { return test::withPngSize(test::makePng(2, 2), 20000, 20000); }, 4096,
     "image 20000x20000 over 4096x4096"},
    {"PngHeaderClaimsTall", [] { return test::withPngSize(test::makePng(2, 2), 1, 4097); }, 4096,
     "image 1x4097 over 4096x4096"},
    {"JpegHeaderClaimsHuge", [] { return test::withJpegSize(test::makeJpeg(8, 8), 60000, 30); }, 4096,
     "image 60000x30 over 4096x4096"},
    {"PngSignatureOnly", [] { return test::makePng(2, 2).substr(0, 8); }, 4096, "PNG without an IHDR header"},
    {"JpegWithoutFrame", [] { return std::string("\xFF\xD8\xFF\xD9", 4); }, 4096,
     "JPEG without a frame header"},
    {"PngZeroSize", [] { return test::withPngSize(test::makePng(2, 2), 0, 2); }, 4096,
     "image header gives an empty size"},
    {"PngCutShort", [] { return test::makePng(8, 8).substr(0, 40); }, 4096,
     ::testing::Not(::testing::IsEmpty())},
    {"JpegCutShort", [] { return test::makeJpeg(8, 8).substr(0, 300); }, 4096,
     ::testing::Not(::testing::IsEmpty())},
};

INSTANTIATE_TEST_SUITE_P(BadBytes, ImageRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Hostile bytes must never crash the header readers or the decoders, nor get past the size limit.
TEST(ImageDecode, DamagedBytesNeverCrashOrPassTheLimit) {
  const std::string originals[] = {test::makePng(6, 5), test::makeJpeg(6, 5)};
  // The fixed seed gives the same damage on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (const std::string& original : originals) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes = original;
      // One to four writes, which may hit the same byte twice.
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < flips; ++i) {
        bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
      }
      // Every third round also cuts the data, to anything from nothing up to one byte short of
      // full length.
      if (round % 3 == 0) bytes.resize(random() % bytes.size());
      std::string error;
      const ImagePtr image = decodeImage(bytes, 64, error);
      // Some damage leaves a decodable image, so both outcomes are accepted. The originals are
      // 6x5, far below the limit of 64, so a larger size can come only from altered bytes.
      if (image) {
        EXPECT_LE(image->width, 64);
        EXPECT_LE(image->height, 64);
        EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width) * image->height * 4);
      } else {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}

TEST(ImageDecode, LoadsPngFilesAndNamesTheFileOnFailure) {
  const auto path = std::filesystem::temp_directory_path() / "pulp_image_decode_test.png";
  std::ofstream(path, std::ios::binary) << test::makePng(7, 3);
  std::string error;
  const ImagePtr image = loadImageFile(path, 4096, error);
  // The file is removed once loaded, so the second load of the same path below meets a missing
  // file.
  std::filesystem::remove(path);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_EQ(image->width, 7);

  EXPECT_EQ(loadImageFile(path, 4096, error), nullptr);
  EXPECT_THAT(error, HasSubstr(path.string()));
}

}  // namespace
}  // namespace pulp
