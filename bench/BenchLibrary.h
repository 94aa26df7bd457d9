// The library the benchmarks work on: a 16-bit WIL library generated from a
// fixed seed, the same on every machine, written by TWil itself.
//
// The plan (every image's size and offset) comes from its own random stream,
// so that it is known without making pixels; each image's pixels come from a
// stream of their own, so that any image can be made again alone. Images are
// stored in plan order right after the 56-byte header and the palette, so the
// position of each one in the data file follows from the plan.
// Header only: each benchmark is one translation unit.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/ByteOrder.h"
#include "core/Dib.h"
#include "formats/Wil.h"

namespace ombrelia::bench {

inline constexpr uint64_t kSeed = 0x0B5E'2024'57A1'7E5Dull;
inline constexpr int kBitCount = 16;
inline constexpr int kFileHeaderSize = 56;  // a new library is of the 56-byte form
inline constexpr int kIndexHeaderSize = 48;
inline constexpr int kImageHeaderSize = 8;
inline constexpr int kPaletteBytes = 1024;

// splitmix64: small, fast, and the same sequence on every platform and
// standard library (the distributions of <random> are not).
class TRandom {
public:
  explicit TRandom(uint64_t seed) : m_State(seed) {}
  uint64_t Next() {
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= result < n.
  uint32_t Below(uint32_t n) { return uint32_t((Next() >> 32) * n >> 32); }
  // lo <= result <= hi.
  int Between(int lo, int hi) { return lo + int(Below(uint32_t(hi - lo + 1))); }
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
  uint64_t m_State;
};

struct TShape {
  int width, height, x, y;
};

// Pixel bytes of an image: its rows, each padded to 4 bytes.
inline int64_t PixelBytes(const TShape& s) { return TDIB::RowBytesFor(s.width, kBitCount) * s.height; }
// Bytes of an image in the data file: its 8-byte header and its rows.
inline int64_t StoredBytes(const TShape& s) { return kImageHeaderSize + PixelBytes(s); }

struct TPlan {
  std::vector<TShape> shapes;
  int64_t wilBytes = 0;
  int64_t wixBytes = 0;
};

// The position of the first image in the data file.
inline constexpr int64_t kFirstImage = kFileHeaderSize + kPaletteBytes;

// The sizes and offsets of every image: at least minImages images and
// minBytes bytes of data file. Most sprites are 40-250 pixels on a side,
// smaller ones more often; about one in fifty is larger (a building, a big
// monster, an effect sheet).
inline TPlan MakePlan(int minImages, int64_t minBytes) {
  TPlan plan;
  TRandom random(kSeed);
  plan.wilBytes = kFirstImage;
  while (int(plan.shapes.size()) < minImages || plan.wilBytes < minBytes) {
    TShape s{};
    if (random.Below(50) == 0) {
      s.width = random.Between(260, 640);
      s.height = random.Between(260, 640);
    } else {
      const double u = random.Unit(), v = random.Unit();
      s.width = 40 + int(210.0 * u * u + 0.5);
      s.height = 40 + int(210.0 * v * v + 0.5);
    }
    s.x = -s.width / 2 + random.Between(-16, 16);
    s.y = -s.height + random.Between(-8, 24);
    plan.wilBytes += StoredBytes(s);
    plan.shapes.push_back(s);
  }
  plan.wixBytes = kIndexHeaderSize + 4 * int64_t(plan.shapes.size());
  return plan;
}

// One sprite: a rounded body of noisy colour on a transparent background (raw
// value 0), with transparent margins, a ragged outline and a few holes, so
// that rows hold runs of 0 as real sprites do.
inline TDIB MakeSprite(const TShape& s, uint32_t index) {
  TRandom random(kSeed ^ (uint64_t(index + 1) * 0xD1B54A32D192ED03ull));
  TDIB dib(s.width, s.height, kBitCount);
  const double cx = s.width / 2.0, cy = s.height / 2.0;
  const double rx = cx * (0.75 + 0.25 * random.Unit()), ry = cy * (0.75 + 0.25 * random.Unit());
  const uint16_t base = uint16_t((random.Below(32) << 11) | (random.Below(64) << 5) | random.Below(32));
  for (int y = 0; y < s.height; ++y) {
    uint8_t* row = dib.ScanLine(y);
    const double dy = (y + 0.5 - cy) / ry;
    if (dy * dy >= 1.0) continue;  // transparent margin above and below
    const double half = rx * std::sqrt(1.0 - dy * dy) * (0.85 + 0.15 * random.Unit());
    const int left = std::max(0, int(cx - half)), right = std::min(s.width, int(cx + half));
    int hole = 0;
    uint64_t bits = 0;
    for (int x = left; x < right; ++x) {
      if ((x & 3) == 0 || bits == 0) bits = random.Next();
      const uint16_t noise = uint16_t(bits & 0x18E3);  // low bits of each channel
      bits >>= 16;
      if (hole > 0) {
        --hole;
        continue;
      }
      if ((noise & 0xFF) == 0x03) hole = int(noise >> 11) + 1;  // a run of 0 inside the body
      const uint16_t v = uint16_t((base ^ noise) | 1);          // never 0: visible
      PutU16(row + size_t(x) * 2, v);
    }
  }
  return dib;
}

// Whether the pair holds the planned library already.
inline bool LibraryIsThere(const fs::path& wil, const fs::path& wix, const TPlan& plan) {
  if (FileSize(wil) != plan.wilBytes || FileSize(wix) != plan.wixBytes) return false;
  TWil probe(wil.string());
  probe.Initialize();
  return probe.Initialized() && probe.BitCount() == kBitCount && size_t(probe.RecordCount()) == plan.shapes.size();
}

// Writes the planned library with TWil: CreateFile, Initialize,
// BeginUpdate(-1), Add per image, EndUpdate.
inline void Generate(const fs::path& wil, const TPlan& plan) {
  std::printf("generating %zu images, %.1f MB ...\n", plan.shapes.size(), double(plan.wilBytes) / 1e6);
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  TWil lib(wil.string());
  if (!lib.CreateFile(kBitCount, "")) Die("cannot create " + wil.string());
  lib.Initialize();
  if (!lib.Initialized()) Die("cannot open the new library " + wil.string());
  lib.BeginUpdate(-1);
  for (size_t i = 0; i < plan.shapes.size(); ++i) {
    const TShape& s = plan.shapes[i];
    TDIB sprite = MakeSprite(s, uint32_t(i));
    if (!lib.Add(sprite, s.x, s.y, 0, nullptr)) Die("cannot add image " + std::to_string(i));
  }
  if (!lib.EndUpdate()) Die("cannot write " + wil.string());
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("generated in %.1f s\n", Seconds(t0, t1));
}

// The library in a folder, generated there unless it is there already.
inline void ProvideLibrary(const fs::path& wil, const fs::path& wix, const TPlan& plan) {
  if (LibraryIsThere(wil, wix, plan)) {
    std::printf("reusing the library already there\n");
  } else {
    Generate(wil, plan);
  }
}

}  // namespace ombrelia::bench
