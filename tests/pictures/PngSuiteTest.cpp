// Conformance of the PNG reader on PngSuite: every valid file decodes to the
// pixels of an independent reference decoder (non-interlaced files) or of its
// non-interlaced twin (interlaced files); every corrupt x* file is refused.
#include <gtest/gtest.h>

#include <map>

#include "PictureTestUtil.h"
#include "PngReference.h"
#include "core/FileStream.h"
#include "pictures/ImageFormat.h"

namespace ombrelia::test {
namespace {

namespace fs = std::filesystem;

bool IsCorrupt(const fs::path& file) { return file.filename().string()[0] == 'x'; }

std::vector<uint8_t> DecodeRgba(const fs::path& file, TDIB* picture = nullptr) {
  TDIB p;
  EXPECT_TRUE(LoadImageFile(file, p, ifPNG)) << file.filename();
  if (picture) *picture = p;
  return RgbaOf(p);
}

TEST(PngSuite, CorruptFilesAreRefused) {
  int refused = 0;
  for (const fs::path& file : FilesIn(CorpusDir("pngsuite"), ".png")) {
    if (!IsCorrupt(file)) continue;
    SCOPED_TRACE(file.filename().string());
    TDIB picture(3, 2, 24);
    picture.Fill(0x123456);
    EXPECT_FALSE(LoadImageFile(file, picture, ifPNG));
    // No partial picture: what the caller had stays.
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Pixel(2, 1), 0x123456u);
    ++refused;
  }
  EXPECT_EQ(refused, 14);
}

TEST(PngSuite, ValidFilesDecodeToTheReferencePixels) {
  int decoded = 0;
  for (const fs::path& file : FilesIn(CorpusDir("pngsuite"), ".png")) {
    if (IsCorrupt(file)) continue;
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    const auto reference = DecodeReferencePng(ReadWholeFile(file));
    ASSERT_TRUE(reference);
    TDIB picture;
    const std::vector<uint8_t> rgba = DecodeRgba(file, &picture);
    ++decoded;

    EXPECT_EQ(uint32_t(picture.Width()), reference->Width);
    EXPECT_EQ(uint32_t(picture.Height()), reference->Height);
    if (name[0] == 's' && name != "PngSuite.png") {
      const int size = std::stoi(name.substr(1, 2));
      EXPECT_EQ(picture.Width(), size);
      EXPECT_EQ(picture.Height(), size);
    }
    // Transparency gives 32 bits; otherwise truecolour 24, indexed and grey 8.
    const int depth = reference->HasTransparency ? 32 : reference->ColorType == 2 ? 24 : 8;
    EXPECT_EQ(picture.BitCount(), depth);
    if (!reference->Interlaced) {
      EXPECT_EQ(FirstDifference(rgba, reference->Rgba, reference->Width), "");
    }
  }
  EXPECT_EQ(decoded, 162);
}

// Files that show the same pixels. Interlaced files have no reference of their
// own; their twins (and with them libpng's handling of Adam7 at 16 bits) are
// checked here, together with the pairs PngSuite documents.
TEST(PngSuite, TwinsDecodeToTheSamePixels) {
  std::map<std::string, std::string> twins = {
      {"bgai4a08.png", "basn4a08.png"}, {"bgai4a16.png", "basn4a16.png"},
      {"oi1n0g16.png", "basn0g16.png"}, {"oi2n0g16.png", "basn0g16.png"},
      {"oi4n0g16.png", "basn0g16.png"}, {"oi9n0g16.png", "basn0g16.png"},
      {"oi1n2c16.png", "basn2c16.png"}, {"oi2n2c16.png", "basn2c16.png"},
      {"oi4n2c16.png", "basn2c16.png"}, {"oi9n2c16.png", "basn2c16.png"},
      {"z00n2c08.png", "z09n2c08.png"}, {"z03n2c08.png", "z09n2c08.png"},
      {"z06n2c08.png", "z09n2c08.png"},
  };
  // basiXXXX / basnXXXX and sNNi / sNNn.
  for (const fs::path& file : FilesIn(CorpusDir("pngsuite"), ".png")) {
    const std::string name = file.filename().string();
    if (name.starts_with("basi")) twins[name] = "basn" + name.substr(4);
    if (name[0] == 's' && name.size() > 4 && name[3] == 'i') twins[name] = name.substr(0, 3) + "n" + name.substr(4);
  }
  EXPECT_EQ(twins.size(), 13u + 15u + 18u);

  const fs::path suite = CorpusDir("pngsuite");
  for (const auto& [file, twin] : twins) {
    SCOPED_TRACE(file + " / " + twin);
    TDIB picture;
    const std::vector<uint8_t> a = DecodeRgba(suite / file, &picture), b = DecodeRgba(suite / twin);
    EXPECT_EQ(FirstDifference(a, b, uint32_t(picture.Width())), "");
  }
}

}  // namespace
}  // namespace ombrelia::test
