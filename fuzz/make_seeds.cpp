// Writes the seed inputs of every fuzz target into a folder, one subfolder per
// target: small libraries of every format, depth and layout made by our own
// writers (raw and compressed images, alpha planes, blank images, empty
// slots), pixel blocks, pictures and password lists. Each library seed takes
// the path through files in its target (see AlsoThroughFiles), so that the
// seeds alone reach the writers as well as the readers. The forms our writers do
// not make from nothing (WIS, the 60-byte WIL header, packages of versions 0
// and 1 and the older layout) start from the byte-level fixtures of the tests
// and are then edited and rewritten by our writers.
//
// Usage: make_seeds <folder>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "core/ByteOrder.h"
#include "core/Dib.h"
#include "formats/BlockCodec.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"
#include "pictures/BmpCodec.h"
#include "pictures/PngCodec.h"
#include "pictures/TgaCodec.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"

using namespace ombrelia;
namespace fs = std::filesystem;

namespace {

fs::path g_Out;
fs::path g_Scratch;
int g_Count = 0;

void Seed(const std::string& target, const std::string& name, std::span<const uint8_t> bytes) {
  const fs::path folder = g_Out / target;
  fs::create_directories(folder);
  fuzz::WriteBytes(folder / name, bytes);
  ++g_Count;
}

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "make_seeds: %s\n", message.c_str());
  std::exit(1);
}

// Sets the byte at `at`, one the reader does not read, so that the library
// targets take this input on through files as well (AlsoThroughFiles): the
// seeds then reach the writing, conversion and offset paths every time.
fuzz::Bytes ThroughFiles(fuzz::Bytes input, size_t at) {
  for (int value = 0; value < 256; ++value) {
    input[at] = uint8_t(value);
    if (fuzz::AlsoThroughFiles(input.data(), input.size())) return input;
  }
  Die("no byte value takes a seed through files");
}

// Cuts the last n bytes off a file.
void CutShort(const fs::path& path, size_t n) {
  fuzz::Bytes bytes = fuzz::ReadBytes(path);
  bytes.resize(bytes.size() - std::min(n, bytes.size()));
  fuzz::WriteBytes(path, bytes);
}

// A library target's input of two files whose second one, an index, ends
// with a byte or two past the entries its count gives. Where sizeParity is 0
// or 1, the input's size gets that parity: the WIL target converts inputs of
// odd size into a package and of even size into WZL.
fuzz::Bytes PairThroughFiles(const fs::path& data, const fs::path& index, int sizeParity = -1) {
  fuzz::Bytes input = fuzz::JoinParts(fuzz::ReadBytes(data), fuzz::ReadBytes(index));
  input.push_back(0);
  if (sizeParity >= 0 && int(input.size() % 2) != sizeParity) input.push_back(0);
  const size_t last = input.size() - 1;
  return ThroughFiles(std::move(input), last);
}

// Trimming keeps one empty row and column on every side; these pictures have
// two on the left and the top, so that trimming has one to take.
constexpr int kBorder = 2;

// A picture with a transparent border on the left and the top.
TDIB Picture(int w, int h, int bitCount, uint32_t seed) {
  TDIB bmp(w, h, bitCount);
  for (int y = kBorder; y < h; ++y)
    for (int x = kBorder; x < w; ++x) bmp.SetPixel(x, y, (seed * 2654435761u + uint32_t(x * 31 + y * 17)) | 1);
  return bmp;
}

// An alpha plane with the same transparent border, or a wider one on the left.
TDIB AlphaOf(int w, int h, int left = kBorder) {
  TDIB alpha(w, h, 8);
  for (int y = kBorder; y < h; ++y)
    for (int x = left; x < w; ++x) alpha.SetPixel(x, y, uint32_t((x * 40 + y * 25) & 0xFF) | 1);
  return alpha;
}

fs::path Scratch(const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(g_Scratch)) fs::remove_all(entry.path(), ec);
  return g_Scratch / name;
}

// Adds the usual mix of images to an open library: a bordered picture stored
// as the flag says, another one with the other flag, one with an alpha plane,
// a 1 x 1 blank; then empties slot 1.
void AddImages(TGameImages& library, int bitCount, uint8_t firstFlag, uint8_t secondFlag) {
  library.BeginUpdate(-1);
  TDIB a = Picture(6, 5, bitCount, 1), b = Picture(9, 7, bitCount, 2), c = Picture(7, 6, bitCount, 3);
  TDIB blank(1, 1, bitCount);
  const TDIB alpha = AlphaOf(7, 6);
  if (!library.Add(a, 2, -3, firstFlag, nullptr) || !library.Add(blank, 0, 0, 0, nullptr) ||
      !library.Add(b, -5, 4, secondFlag, nullptr) || !library.Add(c, 1, 1, firstFlag, &alpha))
    Die("cannot add images to " + library.FileName());
  if (!library.EndUpdate()) Die("cannot write " + library.FileName());
  if (!library.Fill(1, 1)) Die("cannot empty a slot of " + library.FileName());
}

void WilSeeds() {
  for (const int bits : {8, 16, 24, 32}) {
    const fs::path path = Scratch("seed.wil");
    TWil library(path.string());
    library.CreateFile(uint8_t(bits), "");
    library.Initialize();
    AddImages(library, bits, 0, 0);
    library.Finalize();
    Seed("wil", "writer-" + std::to_string(bits), PairThroughFiles(path, g_Scratch / "seed.WIX", bits / 8 % 2));
    // The last image cut short: its missing bytes read, and are written, as zeros.
    if (bits == 16) {
      CutShort(path, 5);
      Seed("wil", "cut-short", PairThroughFiles(path, g_Scratch / "seed.WIX"));
    }
  }
  // The 60-byte header form, with 16-byte image headers.
  for (const uint32_t colors : {256u, 65536u}) {
    const fs::path path = Scratch("seed.wil");
    test::WilFixture f;
    f.oldForm = false;
    f.colorCount = colors;
    const int bits = colors == 256u ? 8 : 16;
    f.images.push_back({5, 3, 1, 2, test::PaddedRows(5, 3, bits, [](int x, int y) { return uint32_t(x + y + 1); })});
    test::WriteWilFixture(path.string(), f);
    TWil library(path.string());
    library.Initialize();
    AddImages(library, bits, 0, 0);
    library.Finalize();
    Seed("wil", "long-header-" + std::to_string(bits), PairThroughFiles(path, g_Scratch / "seed.WIX", bits / 8 % 2));
  }
  // An image whose pixel rows would lie far past the end of the file (it
  // reads as blank), before an ordinary one.
  {
    const fs::path path = Scratch("seed.wil");
    test::WilFixture f;
    f.colorCount = 0xFFFFFFFFu;
    f.images.push_back({4000, 4000, 3, 3, test::Bytes(64, 7)});
    f.images.push_back({5, 3, 1, 2, test::PaddedRows(5, 3, 32, [](int x, int y) { return uint32_t(0x10203 * (x + y + 1)); })});
    test::WriteWilFixture(path.string(), f);
    Seed("wil", "image-past-end", PairThroughFiles(path, g_Scratch / "seed.WIX"));
  }
  // A colour count that gives no depth: the library does not open.
  {
    const fs::path path = Scratch("seed.wil");
    test::WilFixture f;
    f.colorCount = 70000;
    f.images.push_back({5, 3, 0, 0, test::PaddedRows(5, 3, 8, [](int x, int) { return uint32_t(x); })});
    test::WriteWilFixture(path.string(), f);
    Seed("wil", "unknown-depth", fuzz::JoinParts(fuzz::ReadBytes(path), fuzz::ReadBytes(g_Scratch / "seed.WIX")));
  }
}

// A library whose first image, the one the targets trim and write anew, has
// an alpha plane, at an even width (stored at half resolution, which blurs
// the empty columns on the left: trimming takes only rows) and at an odd one
// (stored whole: 9 columns, three of them empty, are trimmed to 7).
void AlphaFirstSeed(TGameImages& library, int width) {
  TDIB picture = Picture(width, 6, 32, 4);
  const TDIB alpha = AlphaOf(width, 6, 3);
  TDIB second = Picture(6, 5, 32, 5);
  library.BeginUpdate(-1);
  if (!library.Add(picture, 3, -2, 1, &alpha) || !library.Add(second, 0, 0, 0, nullptr))
    Die("cannot add images to " + library.FileName());
  if (!library.EndUpdate()) Die("cannot write " + library.FileName());
}

void WzlSeeds() {
  for (const int bits : {8, 16, 24, 32}) {
    const fs::path path = Scratch("seed.wzl");
    TWzl library(path.string());
    library.CreateFile(uint8_t(bits), "");
    library.Initialize();
    AddImages(library, bits, 0, 1);
    library.Finalize();
    Seed("wzl", "writer-" + std::to_string(bits), PairThroughFiles(path, g_Scratch / "seed.wzx"));
    if (bits == 24) {
      CutShort(path, 5);
      Seed("wzl", "cut-short", PairThroughFiles(path, g_Scratch / "seed.wzx"));
    }
  }
  // A block of at most 4 pixels (blank) and an empty slot between ordinary ones.
  {
    const fs::path tinyPath = Scratch("tiny.wzl");
    const auto rows = [](int w, int h) { return test::PaddedRows(w, h, 8, [](int x, int y) { return uint32_t(x + y + 1); }); };
    std::vector<test::WzlBlock> tiny(4);
    tiny[0] = {false, 3, 6, 5, 1, 1, 0, rows(6, 5)};
    tiny[1] = {false, 3, 2, 2, 0, 0, 0, rows(2, 2)};
    tiny[2].empty = true;
    tiny[3] = test::ZlibBlock(3, 7, 3, rows(7, 3));
    test::WriteWzlFixture(tinyPath.string(), tiny);
    Seed("wzl", "tiny-and-empty", PairThroughFiles(tinyPath, g_Scratch / "tiny.wzx"));
  }
  // Half-resolution alpha planes of the length the encoder of the libraries
  // in the field allocates, (H * ((W + 3) / 4 * 4)) / 2 bytes, at widths that
  // are not multiples of 4.
  std::vector<test::WzlBlock> blocks;
  for (const int16_t w : {6, 7, 13}) {
    const int16_t h = 5;
    test::Bytes content = test::PaddedRows(w, h, 16, [](int x, int y) { return uint32_t(0x1234 + x * 7 + y * 3); });
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w / 2; ++i) content.push_back(uint8_t(y == 0 ? 0 : 40 * i + 9 * y));
    content.resize(content.size() + size_t(h * ((w + 3) / 4 * 4) / 2 - h * (w / 2)), 0);
    blocks.push_back(test::ZlibBlock(5, w, h, content));
  }
  const fs::path path = Scratch("encoder-alpha.wzl");
  test::WriteWzlFixture(path.string(), blocks);
  Seed("wzl", "encoder-alpha-length", PairThroughFiles(path, g_Scratch / "encoder-alpha.wzx"));

  for (const int width : {8, 9}) {
    const fs::path alphaPath = Scratch("seed.wzl");
    TWzl library(alphaPath.string());
    library.CreateFile(32, "");
    library.Initialize();
    AlphaFirstSeed(library, width);
    library.Finalize();
    Seed("wzl", "alpha-first-" + std::to_string(width), PairThroughFiles(alphaPath, g_Scratch / "seed.wzx"));
  }
}

void WisSeeds() {
  // Raw and run-length images (code n: n times the next byte; 0, n: n literal bytes).
  const fs::path path = Scratch("seed.wis");
  std::vector<test::WisImage> images;
  images.push_back({false, 4, 3, 1, -2, test::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
  images.push_back({true, 5, 2, 3, 4, test::Bytes{3, 7, 0, 4, 1, 2, 3, 4, 3, 9}});
  images.push_back({false, 1, 1, 0, 0, test::Bytes{0}});
  test::WriteWisFixture(path.string(), images);
  // Byte 0 lies in the leading block, which is not read.
  Seed("wis", "fixture", ThroughFiles(fuzz::ReadBytes(path), 0));
}

// A package target's input with one byte more after the end of the package.
fuzz::Bytes PackageThroughFiles(fuzz::Bytes input) {
  input.push_back(0);
  const size_t last = input.size() - 1;
  return ThroughFiles(std::move(input), last);
}

// A package and its inputs for the package target: plain form with the
// check code set, and the file itself.
void PackageSeed(const std::string& name, const fs::path& path, uint8_t flags) {
  const fuzz::Bytes file = fuzz::ReadBytes(path);
  const fuzz::Bytes input = fuzz::InputFromPackage(file, flags);
  if (input.empty()) Die(name + " is not a package");
  // The plain form must open as the package did.
  int32_t count = -1;
  {
    TQuilbrent original(path.string());
    original.InputPassWord(fuzz::kPassword);
    if (original.CheckPassword()) original.Initialize();
    count = original.RecordCount();
  }
  const fs::path again = g_Scratch / "again.Pak";
  fuzz::WriteBytes(again, fuzz::PackageFromInput(input));
  TQuilbrent copy(again.string());
  copy.InputPassWord(fuzz::kPassword);
  if (!copy.CheckPassword()) Die(name + ": the plain form does not take the password");
  copy.Initialize();
  if (copy.RecordCount() != count || count <= 0) Die(name + ": the plain form does not read back");
  Seed("pak", name, PackageThroughFiles(input));
  fuzz::Bytes raw = file;
  raw.insert(raw.begin(), fuzz::kRawFile);
  Seed("pak", name + "-raw", PackageThroughFiles(raw));
}

void PakSeeds() {
  for (const int bits : {8, 16, 24, 32}) {
    const fs::path path = Scratch("seed.Pak");
    {
      TQuilbrent maker(path.string());
      maker.CreateFile(uint8_t(bits), fuzz::kPassword);
      TQuilbrent package(path.string());
      package.InputPassWord(fuzz::kPassword);
      if (!package.CheckPassword()) Die("a new package refuses its password");
      package.Initialize();
      AddImages(package, bits, 0, 1);
    }
    PackageSeed("writer-" + std::to_string(bits), path, fuzz::kSetCheckCode);
  }
  // Other versions and the older layout: a fixture, then our writer's images.
  struct TKind {
    const char* signature;
    bool newer;
    int bits;
    uint8_t first, second;
  };
  const TKind kinds[] = {{"D3DM2", false, 8, 0, 1},   {"QUILBRENT", false, 16, 1, 2}, {"QUILBRENT2", false, 24, 2, 0},
                         {"Quilbrent", false, 32, 1, 2}, {"D3DM2", true, 16, 0, 1},   {"QUILBRENT", true, 32, 1, 0}};
  for (const TKind& kind : kinds) {
    const fs::path path = Scratch("seed.Pak");
    test::PakFixture f;
    f.signature = kind.signature;
    f.newerLayout = kind.newer;
    f.bitCount = uint16_t(kind.bits);
    f.password = fuzz::kPassword;
    test::WritePakFixture(path.string(), f);
    {
      TQuilbrent package(path.string());
      package.InputPassWord(fuzz::kPassword);
      if (!package.CheckPassword()) Die(std::string(kind.signature) + " fixture refuses its password");
      package.Initialize();
      AddImages(package, kind.bits, kind.first, kind.second);
    }
    const bool keepSignature = std::string(kind.signature) == "Quilbrent";
    PackageSeed(std::string(kind.newer ? "newer-" : "older-") + kind.signature + "-" + std::to_string(kind.bits), path,
                uint8_t(fuzz::kSetCheckCode | (keepSignature ? fuzz::kKeepSignature : 0)));
  }
  // An old version-0 header that carries its key and no check code, once
  // with two images and once, under the signature "Quilbrent" (which the
  // upgrade written in place replaces with "D3DM2"), with one.
  struct TKeyInHeaderSeed {
    const char* signature;
    size_t images;
    const char* name;
    uint8_t flags;
  };
  for (const TKeyInHeaderSeed& seed :
       {TKeyInHeaderSeed{"D3DM2", 2, "key-in-header", fuzz::kKeyInHeader},
        TKeyInHeaderSeed{"Quilbrent", 1, "key-in-header-long-signature",
                         uint8_t(fuzz::kKeyInHeader | fuzz::kKeepSignature)}}) {
    const fs::path path = Scratch("seed.Pak");
    test::PakFixture f;
    f.signature = seed.signature;
    f.newerLayout = false;
    f.password = fuzz::kPassword;
    f.checkTextVersion = -1;
    f.keyInHeader = true;
    test::PakImage image;
    image.width = 4;
    image.height = 2;
    image.block = test::Bytes{1, 2, 3, 4, 5, 6, 7, 8};
    f.images.assign(seed.images, image);
    const test::Bytes file = test::WritePakFixture(path.string(), f);
    Seed("pak", seed.name, PackageThroughFiles(fuzz::InputFromPackage(file, seed.flags)));
  }
  // Images without pixels in both layouts, and a zlib stream that inflates
  // to nothing.
  for (const bool newer : {true, false}) {
    const fs::path path = Scratch("seed.Pak");
    test::PakFixture f;
    f.newerLayout = newer;
    f.password = fuzz::kPassword;
    test::PakImage none;
    none.width = 0;
    none.height = 3;
    none.block = test::Bytes{1, 2, 3};
    test::PakImage ordinary;
    ordinary.width = 4;
    ordinary.height = 2;
    ordinary.block = test::Bytes{1, 2, 3, 4, 5, 6, 7, 8};
    f.images = {ordinary, none};
    if (newer) {
      test::PakImage inflatesToNothing = ordinary;
      inflatesToNothing.block = test::Zlib({});
      inflatesToNothing.compressedSize = int32_t(inflatesToNothing.block.size());
      f.images.push_back(inflatesToNothing);
    }
    const test::Bytes file = test::WritePakFixture(path.string(), f);
    Seed("pak", newer ? "newer-no-pixels" : "older-no-pixels",
         PackageThroughFiles(fuzz::InputFromPackage(file, fuzz::kSetCheckCode)));
  }
  // A newer-layout package whose first image has an alpha plane.
  for (const int width : {8, 9}) {
    const fs::path path = Scratch("seed.Pak");
    {
      TQuilbrent maker(path.string());
      maker.CreateFile(32, fuzz::kPassword);
      TQuilbrent package(path.string());
      package.InputPassWord(fuzz::kPassword);
      if (!package.CheckPassword()) Die("a new package refuses its password");
      package.Initialize();
      AlphaFirstSeed(package, width);
    }
    PackageSeed("alpha-first-" + std::to_string(width), path, fuzz::kSetCheckCode);
  }
}

void BlockSeeds() {
  const TDIB source = Picture(7, 5, 32, 9);
  for (const uint8_t type : {uint8_t(bkStored), uint8_t(bkRunLength), uint8_t(bkZlib)}) {
    for (int p = 1; p <= 4; ++p) {
      // Rows without padding: w * p bytes each, taken from the picture.
      const int32_t w = 7, h = 5;
      std::vector<uint8_t> pixels(size_t(w * h * p));
      for (int y = 0; y < h; ++y) std::memcpy(&pixels[size_t(y * w * p)], source.ScanLine(y), size_t(w * p));
      const std::vector<uint8_t> block = EncodeBlock(type, pixels.data(), w, h, p);
      fuzz::Bytes input(8);
      input[0] = type;
      PutI16(&input[1], int16_t(w));
      PutI16(&input[3], int16_t(h));
      input[5] = uint8_t(p);
      PutU16(&input[6], 4096);
      input.insert(input.end(), block.begin(), block.end());
      Seed("block", "type" + std::to_string(type) + "-p" + std::to_string(p), input);
    }
  }
}

void PictureSeeds() {
  for (const int bits : {8, 16, 24, 32}) {
    const TDIB picture = Picture(5, 3, bits, uint32_t(bits));
    std::vector<uint8_t> bytes;
    if (EncodePng(picture, bytes)) Seed("png", "writer-" + std::to_string(bits) + ".png", bytes);
    bytes.clear();
    if (EncodeBmp(picture, bytes)) Seed("bmp", "writer-" + std::to_string(bits) + ".bmp", bytes);
    bytes.clear();
    if (EncodeTga(picture, bytes)) Seed("tga", "writer-" + std::to_string(bits) + ".tga", bytes);
  }
}

void PakListSeeds() {
  auto text = [](const std::string& s) { return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  Seed("paklist", "plain.txt", text("Data\\ZudorUI.Pak|torvelink\r\nData/Items.pak|secret\r\nMaps.Pak\r\n1 comment\r\n"));
  Seed("paklist", "bars.txt", text("||a.pak||pw|extra\n\n  b.pak | x \r\r\n"));
  Seed("paklist", "utf8-bom.txt", text("\xEF\xBB\xBF\xE5\x9B\xBE\xE7\x89\x87.Pak|\xE5\xAF\x86\r\n"));
  Seed("paklist", "gbk.txt", text("\xCD\xBC\xC6\xAC.Pak|\xC3\xDC\xC2\xEB\r\n"));
  static const char kUtf16[] = "\xFF\xFE" "a\0.\0P\0a\0k\0|\0p\0\r\0\n\0";
  Seed("paklist", "utf16.txt", text(std::string(kUtf16, sizeof kUtf16 - 1)));
  Seed("paklist", "settings.ini",
       text("[Package]\r\nDefaultPassword=abc\r\nHeaderKey0=12\r\nCheckText1=Check\r\nChainFill=0x5A\r\n[Text]\r\nCodePage=BIG5\r\n"));
}

void OffsetSeeds() {
  auto text = [](const std::string& s) { return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  Seed("offset", "crlf.txt", text("12\r\n-4\r\n"));
  Seed("offset", "lf.txt", text("-2147483648\n2147483647\n"));
  Seed("offset", "cr.txt", text("+7\r 3x\r"));
  Seed("offset", "typed.txt", text(" 12, -4 "));
  // Image numbers for the export names: -5 and 123456, beyond five digits.
  Seed("offset", "negative-number", std::vector<uint8_t>{0xFB, 0xFF, 0xFF, 0xFF, 0x00});
  Seed("offset", "long-number", std::vector<uint8_t>{0x40, 0xE2, 0x01, 0x00, 0x02});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Die("usage: make_seeds <folder>");
  g_Out = argv[1];
  fs::create_directories(g_Out);
  g_Scratch = g_Out / ".scratch";
  fs::create_directories(g_Scratch);
  WilSeeds();
  WzlSeeds();
  WisSeeds();
  PakSeeds();
  BlockSeeds();
  PictureSeeds();
  PakListSeeds();
  OffsetSeeds();
  fs::remove_all(g_Scratch);
  std::printf("make_seeds: %d seeds in %s\n", g_Count, g_Out.string().c_str());
  return 0;
}
