// ombrelia-thumbnailer as a file manager runs it: the first image that is not
// blank, scaled into the box, as a PNG file; damaged and hostile files end in
// a one-line error and no file; the entry for file managers names the types
// the package installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <sys/wait.h>

#include "pictures/PngCodec.h"
#include "support/Bytes.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;
using test::TestImage;

struct ThumbnailRun {
  int exitCode = -1;  // -1: ended by a signal
  std::string err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the thumbnailer with the program's folder dir/home (its password list).
ThumbnailRun Thumbnail(const TempDir& dir, const std::string& size, const std::string& input,
                       const std::string& output) {
  std::filesystem::create_directories(dir.Path() / "home");
  const std::string errFile = dir.File("stderr.txt");
  const std::string command = "OMBRELIA_HOME=" + Quote(dir.File("home")) + " " OMBRELIA_THUMBNAILER_PATH " -s " +
                              Quote(size) + " " + Quote(input) + " " + Quote(output) + " 2>" + Quote(errFile) +
                              " </dev/null";
  const int status = std::system(command.c_str());
  ThumbnailRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadText(errFile);
  return run;
}

TDIB DecodedPng(const std::string& path) {
  TDIB picture;
  const Bytes bytes = test::ReadFile(path);
  EXPECT_TRUE(DecodePng(bytes, picture)) << path;
  return picture;
}

// An image of raw values that are all 0: nothing of it shows.
TestImage BlankImage() {
  TestImage image;
  image.width = 8;
  image.height = 4;
  image.pixel = [](int, int) { return 0u; };
  return image;
}

// A visible image of 40 x 20 pixels, wider than the small box below.
TestImage VisibleImage(int bitCount) {
  TestImage image = test::SampleImages(1, bitCount)[0];
  image.width = 40;
  image.height = 20;
  return image;
}

TEST(Thumbnailer, FirstImageThatShowsOnEveryKindOfLibrary) {
  const struct {
    TImageType type;
    int bitCount;
    bool alpha;
  } kinds[] = {{t_Wil, 8, false},  {t_Wil, 16, false}, {t_Wil, 24, false},      {t_Wis, 8, false},
               {t_Wzl, 8, false},  {t_Wzl, 16, true},  {t_Quilbrent, 8, false}, {t_Quilbrent, 16, true}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(testing::Message() << "type " << int(kind.type) << ", " << kind.bitCount << " bits");
    TempDir dir;
    TestImage empty;
    empty.empty = true;
    TestImage visible = VisibleImage(kind.bitCount);
    if (kind.alpha) visible.alpha = [](int x, int y) { return uint8_t(40 + 5 * x + y); };
    // WIS has no empty slots; a blank image stands first there.
    std::vector<TestImage> images = {kind.type == t_Wis ? BlankImage() : empty, BlankImage(), visible,
                                     test::SampleImages(2, kind.bitCount)[1]};
    const std::string library = test::WriteTestLibrary(dir, "lib", kind.type, kind.bitCount, images);
    std::filesystem::create_directories(dir.Path() / "home");
    std::ofstream(dir.File("home/Pak.txt")) << "lib.Pak|" << test::kPakPassword << "\n";
    const auto reference = test::OpenTestLibrary(library);
    ASSERT_TRUE(reference->Initialized());

    // A box larger than the image keeps it at its size; a smaller one
    // scales its longer side to the box.
    for (const auto& [size, width, height] : {std::tuple{"256", 40, 20}, std::tuple{"16", 16, 8}}) {
      const std::string png = dir.File(std::string("thumb") + size + ".png");
      const ThumbnailRun run = Thumbnail(dir, size, library, png);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
      const TDIB thumb = DecodedPng(png);
      EXPECT_EQ(thumb.Width(), width);
      EXPECT_EQ(thumb.Height(), height);
      int32_t w = std::stoi(size), h = w;
      const auto expected = reference->StretchBlt(2, w, h);
      ASSERT_NE(expected, nullptr);
      ASSERT_EQ(thumb.BitCount(), 32);
      EXPECT_EQ(test::RawBits(thumb), test::RawBits(*expected));
    }
  }
}

// Files that give no thumbnail: each ends in one line naming the file, exit
// code 1, and no output file. The test's time limit keeps each run short.
TEST(Thumbnailer, DamagedAndHostileFilesGiveNoThumbnail) {
  TempDir dir;
  uint32_t seed = 12345;
  const auto noise = [&seed](size_t n) {
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
  };
  std::vector<std::string> inputs;
  const auto add = [&](const std::string& name, const Bytes& bytes) {
    test::WriteFile(dir.File(name), bytes);
    inputs.push_back(dir.File(name));
  };
  add("empty.wil", {});
  add("noise.wil", noise(5000));
  add("noise.WIX", noise(400));
  inputs.pop_back();
  add("noise.wzl", noise(5000));
  add("noise.wis", noise(5000));
  add("noise.pak", noise(5000));
  inputs.push_back(dir.File("missing.wil"));
  {
    // Every image claims 32767 x 32767 pixels the file does not hold.
    test::WilFixture f;
    f.images.assign(3, test::WilImage{32767, 32767, 0, 0, Bytes(100, 0)});
    test::WriteWilFixture(dir.File("claims.wil"), f);
    inputs.push_back(dir.File("claims.wil"));
  }
  {
    // An index that counts a billion images.
    test::WilFixture f;
    f.images = {test::WilImage{4, 1, 0, 0, Bytes(4, 9)}};
    f.indexCount = 1000000000;
    test::WriteWilFixture(dir.File("count.wil"), f);
    inputs.push_back(dir.File("count.wil"));
  }
  {
    // Blocks that are no zlib streams, and a picture larger than a bitmap.
    test::WzlBlock garbage{false, 5, 64, 64, 0, 0, 300, noise(300)};
    test::WzlBlock huge = test::ZlibBlock(5, 32767, 32767, Bytes(1 << 16, 0));
    test::WriteWzlFixture(dir.File("blocks.wzl"), {garbage, huge, garbage});
    inputs.push_back(dir.File("blocks.wzl"));
  }
  {
    // A package whose password is neither listed nor the default one.
    test::PakFixture f;
    f.password = "not-listed";
    test::PakImage image;
    image.width = 4;
    image.height = 2;
    image.block = Bytes(8, 1);
    f.images = {image};
    test::WritePakFixture(dir.File("locked.pak"), f);
    inputs.push_back(dir.File("locked.pak"));
  }
  {
    // Blank images and empty slots only, and a visible image past the many
    // blank ones looked at.
    std::vector<TestImage> images(200, TestImage{});
    for (TestImage& image : images) image.empty = true;
    images[1] = BlankImage();
    images.push_back(VisibleImage(8));
    inputs.push_back(test::WriteTestLibrary(dir, "blank", t_Wil, 8, images));
  }

  for (const std::string& input : inputs) {
    const std::string output = dir.File("out.png");
    const ThumbnailRun run = Thumbnail(dir, "128", input, output);
    EXPECT_EQ(run.exitCode, 1) << input << ": " << run.err;
    EXPECT_EQ(run.err.rfind("ombrelia-thumbnailer: " + input + ": ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output)) << input;
  }
}

TEST(Thumbnailer, WrongArgumentsAndUnwritableOutput) {
  TempDir dir;
  const std::string library = test::WriteTestLibrary(dir, "lib", t_Wil, 8, {VisibleImage(8)});
  const std::string png = dir.File("out.png");
  for (const std::string size : {"0", "-5", "12x", "100000", ""}) {
    const ThumbnailRun run = Thumbnail(dir, size, library, png);
    EXPECT_EQ(run.exitCode, 2) << size;
    EXPECT_NE(run.err.find("usage: ombrelia-thumbnailer -s SIZE INPUT OUTPUT"), std::string::npos) << run.err;
  }
  const std::string unwritable = dir.File("no-such-folder/out.png");
  const ThumbnailRun run = Thumbnail(dir, "64", library, unwritable);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("ombrelia-thumbnailer: " + unwritable + ": ", 0), 0u) << run.err;
  EXPECT_FALSE(std::filesystem::exists(png));
}

// The entry names exactly the library types the package's MIME file defines.
TEST(Thumbnailer, EntryNamesTheInstalledLibraryTypes) {
  const std::string entry = ReadText(OMBRELIA_SOURCE_DIR "/src/thumbnailer/ombrelia.thumbnailer");
  const std::string mime = ReadText(OMBRELIA_SOURCE_DIR "/src/app/desktop/ombrelia-mime.xml");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(entry, m, std::regex("\nMimeType=([^\n]*)\n")));
  std::set<std::string> listed;
  const std::string types = m[1];
  for (size_t start = 0, end; (end = types.find(';', start)) != std::string::npos; start = end + 1)
    listed.insert(types.substr(start, end - start));
  std::set<std::string> defined;
  const std::regex type("<mime-type type=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(mime.begin(), mime.end(), type); it != std::sregex_iterator(); ++it)
    defined.insert((*it)[1]);
  EXPECT_FALSE(defined.empty());
  EXPECT_EQ(listed, defined);
  EXPECT_NE(entry.find("\nExec=ombrelia-thumbnailer -s %s %i %o\n"), std::string::npos);
}

}  // namespace
}  // namespace ombrelia
