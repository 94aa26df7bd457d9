// Offset text files, the one offset typed for all pictures, and the names of
// exported pictures.
#include <gtest/gtest.h>

#include "core/FileStream.h"
#include "support/Bytes.h"
#include "support/TempDir.h"
#include "transfers/Placements.h"

namespace ombrelia {
namespace {

using test::TempDir;

TEST(Placements, ReadsTwoLinesWhateverTheirEnds) {
  TempDir dir;
  const struct {
    std::string text;
    TPoint expected;
  } cases[] = {
      {"-3\r\n40\r\n", {-3, 40}},
      {"5\n6", {5, 6}},
      {"5\r6\r", {5, 6}},
      {"7\r\n", {7, 0}},           // a missing line gives 0
      {"\r\n9\r\n", {0, 9}},       // an empty line gives 0
      {" 5\r\n+6\r\nx\r\n", {0, 6}},  // a leading blank is no number
      {"1x\r\n-0\r\n", {0, 0}},
      {"12\r\n13\r\n14\r\n", {12, 13}},  // further lines are ignored
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("o.txt");
    test::WriteFile(path, test::Bytes(c.text.begin(), c.text.end()));
    EXPECT_EQ(ReadOffsetFile(path), c.expected) << c.text;
  }
  EXPECT_EQ(ReadOffsetFile(dir.File("missing.txt")), (TPoint{0, 0}));
}

TEST(Placements, WritesTwoLinesWithCrLf) {
  TempDir dir;
  const std::string path = dir.File("o.txt");
  test::WriteFile(path, test::Bytes(100, 'x'));  // a longer old file is cut
  WriteOffsetFile(path, {-10, 25});
  const test::Bytes bytes = test::ReadFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "-10\r\n25\r\n");
  EXPECT_EQ(ReadOffsetFile(path), (TPoint{-10, 25}));
  EXPECT_THROW(WriteOffsetFile(dir.File("o.txt/x.txt"), {1, 2}), EFileError);
}

TEST(Placements, SameOffsetText) {
  const struct {
    std::string text;
    TPoint expected;
  } cases[] = {
      {"0,0", {0, 0}}, {"12,-4", {12, -4}}, {"  12,-4 ", {12, -4}}, {"12", {12, 0}},
      {",5", {5, 0}},  {"5, 6", {5, 0}},    {"a,7", {0, 7}},        {"", {0, 0}},
      {",,3,,4", {3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSameOffset(c.text), c.expected) << c.text;
}

TEST(Placements, Names) {
  EXPECT_EQ(ImageNumberText(7), "00007");
  EXPECT_EQ(ImageNumberText(123456), "123456");
  EXPECT_EQ(ExportPictureName("out", 12, ifPNG), std::filesystem::path("out/00012.PNG"));
  EXPECT_EQ(ExportPictureName("out", 12, ifAuto), std::filesystem::path("out/00012.BMP"));
  EXPECT_EQ(ExportOffsetName("out", 7), std::filesystem::path("out/Placements/00007.txt"));
  // The stem is cut at the first occurrence of the extension, in any case.
  EXPECT_EQ(OffsetFileName("in/Hum.PNG"), std::filesystem::path("in/Placements/Hum.txt"));
  EXPECT_EQ(OffsetFileName("in/a.png.b.PNG"), std::filesystem::path("in/Placements/a.txt"));
}

}  // namespace
}  // namespace ombrelia
