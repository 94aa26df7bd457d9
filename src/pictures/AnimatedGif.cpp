// Animated GIF through giflib: the canvas as one image per frame, each with
// its graphic control block (delay, transparent index, and "restore to the
// background" so that a frame's transparent pixels never show the frame
// before), and the application block that asks for a loop.
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "pictures/AnimatedPicture.h"

namespace ombrelia {
namespace {

constexpr int kMaxColours = 255;  // and one transparent index
constexpr uint8_t kOpaqueFrom = 128;

uint32_t Key(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

// A frame's pixels as palette indices, and its palette.
struct TIndexedFrame {
  std::vector<uint8_t> indices;
  std::vector<GifColorType> palette;  // at most kMaxColours; the transparent index follows
};

// The opaque colours of the frames, in the order they first appear; stops
// counting past limit.
std::vector<uint32_t> ColoursOf(const std::vector<const TRgbaImage*>& frames, size_t limit) {
  std::unordered_map<uint32_t, size_t> seen;
  std::vector<uint32_t> colours;
  for (const TRgbaImage* frame : frames)
    for (size_t p = 0; p < frame->pixels.size(); p += 4) {
      const uint8_t* px = frame->pixels.data() + p;
      if (px[3] < kOpaqueFrom) continue;
      if (seen.emplace(Key(px), colours.size()).second) {
        colours.push_back(Key(px));
        if (colours.size() > limit) return colours;
      }
    }
  return colours;
}

std::vector<GifColorType> PaletteOf(const std::vector<uint32_t>& colours) {
  std::vector<GifColorType> palette;
  for (uint32_t c : colours) palette.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  return palette;
}

// A frame through an exact palette (every opaque colour in it).
std::vector<uint8_t> IndicesOf(const TRgbaImage& frame, const std::vector<GifColorType>& palette) {
  std::unordered_map<uint32_t, uint8_t> index;
  for (size_t i = 0; i < palette.size(); ++i)
    index[uint32_t(palette[i].Red) << 16 | uint32_t(palette[i].Green) << 8 | palette[i].Blue] = uint8_t(i);
  const uint8_t transparent = uint8_t(palette.size());
  std::vector<uint8_t> out(frame.pixels.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* px = frame.pixels.data() + 4 * i;
    out[i] = px[3] < kOpaqueFrom ? transparent : index.at(Key(px));
  }
  return out;
}

// A frame of too many colours reduced to kMaxColours by giflib's median cut
// over its opaque pixels.
bool Reduce(const TRgbaImage& frame, TIndexedFrame& out) {
  std::vector<uint8_t> r, g, b;
  std::vector<size_t> where;
  for (size_t i = 0; i < frame.pixels.size() / 4; ++i) {
    const uint8_t* px = frame.pixels.data() + 4 * i;
    if (px[3] < kOpaqueFrom) continue;
    r.push_back(px[0]);
    g.push_back(px[1]);
    b.push_back(px[2]);
    where.push_back(i);
  }
  std::vector<uint8_t> reduced(where.size());
  std::vector<GifColorType> map(256);
  int size = kMaxColours;
  if (GifQuantizeBuffer(unsigned(where.size()), 1, &size, r.data(), g.data(), b.data(), reduced.data(), map.data()) ==
      GIF_ERROR)
    return false;
  out.palette.assign(map.begin(), map.begin() + std::min(size, kMaxColours));
  out.indices.assign(frame.pixels.size() / 4, uint8_t(out.palette.size()));
  for (size_t k = 0; k < where.size(); ++k) out.indices[where[k]] = std::min<uint8_t>(reduced[k], kMaxColours - 1);
  return true;
}

// A colour map of the palette and the transparent index after it, padded
// to the power of two GIF needs.
ColorMapObject* ColourMap(const std::vector<GifColorType>& palette) {
  int size = 2;
  while (size < int(palette.size()) + 1) size *= 2;
  std::vector<GifColorType> colours(size_t(size), GifColorType{0, 0, 0});
  std::copy(palette.begin(), palette.end(), colours.begin());
  return GifMakeMapObject(size, colours.data());
}

int WriteToVector(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

// Closes the file however the encoding ends.
struct TGifFile {
  GifFileType* gif = nullptr;
  ~TGifFile() {
    if (gif) EGifCloseFile(gif, nullptr);
  }
  bool Close() {
    int error = 0;
    const bool ok = EGifCloseFile(gif, &error) == GIF_OK;
    gif = nullptr;
    return ok;
  }
};

// Frees a colour map when it goes out of scope.
struct TColourMap {
  ColorMapObject* map;
  ~TColourMap() { GifFreeMapObject(map); }
};

bool PutLoop(GifFileType* gif) {
  static const uint8_t kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const uint8_t kForever[] = {1, 0, 0};  // sub-block 1: loop count 0, forever
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kNetscape, kNetscape) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kForever, kForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

bool EncodeAnimatedGif(const TAnimation& animation, std::vector<uint8_t>& out, bool& coloursReduced,
                       std::string& error) {
  coloursReduced = false;
  if (animation.width <= 0 || animation.height <= 0 || animation.width > 0xFFFF || animation.height > 0xFFFF) {
    error = "GIF pictures are at most 65535 pixels wide and high";
    return false;
  }
  std::vector<const TRgbaImage*> all;
  for (const TRgbaImage& frame : animation.frames) all.push_back(&frame);
  const std::vector<uint32_t> allColours = ColoursOf(all, kMaxColours);
  const bool global = allColours.size() <= size_t(kMaxColours);
  const std::vector<GifColorType> globalPalette = global ? PaletteOf(allColours) : std::vector<GifColorType>();

  std::vector<uint8_t> bytes;
  int openError = 0;
  TGifFile file;
  file.gif = EGifOpen(&bytes, WriteToVector, &openError);
  if (!file.gif) {
    error = std::string("GIF: ") + GifErrorString(openError);
    return false;
  }
  EGifSetGifVersion(file.gif, true);
  const TColourMap screenMap{global ? ColourMap(globalPalette) : nullptr};
  if (EGifPutScreenDesc(file.gif, animation.width, animation.height, 8, 0, screenMap.map) != GIF_OK ||
      (animation.loop && !PutLoop(file.gif))) {
    error = std::string("GIF: ") + GifErrorString(file.gif->Error);
    return false;
  }
  const int delay = int(std::lround(100.0 / std::max(1, animation.framesPerSecond)));
  for (const TRgbaImage& frame : animation.frames) {
    TIndexedFrame indexed;
    if (global) {
      indexed.palette = globalPalette;
      indexed.indices = IndicesOf(frame, globalPalette);
    } else {
      const std::vector<uint32_t> colours = ColoursOf({&frame}, kMaxColours);
      if (colours.size() <= size_t(kMaxColours)) {
        indexed.palette = PaletteOf(colours);
        indexed.indices = IndicesOf(frame, indexed.palette);
      } else if (Reduce(frame, indexed)) {
        coloursReduced = true;
      } else {
        error = "GIF: the colours of a frame could not be reduced";
        return false;
      }
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = int(indexed.palette.size());
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const TColourMap frameMap{global ? nullptr : ColourMap(indexed.palette)};
    if (EGifPutExtension(file.gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
        EGifPutImageDesc(file.gif, 0, 0, animation.width, animation.height, false, frameMap.map) != GIF_OK) {
      error = std::string("GIF: ") + GifErrorString(file.gif->Error);
      return false;
    }
    for (int32_t y = 0; y < animation.height; ++y)
      if (EGifPutLine(file.gif, indexed.indices.data() + size_t(y) * size_t(animation.width), animation.width) !=
          GIF_OK) {
        error = std::string("GIF: ") + GifErrorString(file.gif->Error);
        return false;
      }
  }
  if (!file.Close()) {
    error = "GIF: the file could not be finished";
    return false;
  }
  out = std::move(bytes);
  return true;
}

}  // namespace ombrelia
