// Animated pictures read back by the decoders of their own libraries:
// libwebp's animation decoder, giflib's reader, and for APNG a walk of its
// chunks with each frame decoded by libpng. Frame count, canvas size, delay,
// loop and every frame's pixels against the frames given.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>
#include <zlib.h>

#include <cstring>

#include "pictures/AnimatedPicture.h"
#include "support/PngFileChecks.h"

namespace ombrelia {
namespace {

// Three frames of 5 x 4: a moving opaque block, half-transparent pixels and
// fully transparent ones whose colour does not count.
TAnimation SmallAnimation(int fps, bool loop) {
  TAnimation a;
  a.width = 5;
  a.height = 4;
  a.framesPerSecond = fps;
  a.loop = loop;
  for (int f = 0; f < 3; ++f) {
    TRgbaImage image(5, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        uint8_t* p = image.At(x, y);
        // The opaque block covers columns f and f+1 of rows 1 to 3, so it moves one column right
        // per frame: columns 0-1 in frame 0, 2-3 in frame 2.
        const bool block = x >= f && x < f + 2 && y >= 1;
        // Red also depends on the frame, so frames differ outside the block too; the largest
        // value, 40*4+10*2 = 180, still fits in a byte.
        p[0] = uint8_t(40 * x + 10 * f);
        p[1] = uint8_t(60 * y);
        p[2] = uint8_t(block ? 200 : 7);
        // Only pixel (4, 0) is half transparent, with alpha 200; every other pixel outside the
        // block has alpha 0.
        p[3] = block ? 255 : x == 4 && y == 0 ? 200 : 0;
      }
    a.frames.push_back(std::move(image));
  }
  return a;
}

// The pixels with the colour of transparent ones cleared.
std::vector<uint8_t> Visible(std::vector<uint8_t> rgba) {
  // Steps one RGBA pixel (4 bytes) at a time and keeps alpha, so half-transparent pixels keep
  // their colour.
  for (size_t p = 0; p < rgba.size(); p += 4)
    if (rgba[p + 3] == 0) rgba[p] = rgba[p + 1] = rgba[p + 2] = 0;
  return rgba;
}

// The match ignores case and the directory part; both .png and .apng give APNG, and a name without
// a known extension gives nullopt.
TEST(AnimatedPicture, FormatByExtension) {
  EXPECT_EQ(AnimationFormatOf("a/walk.WEBP"), TAnimationFormat::WebP);
  EXPECT_EQ(AnimationFormatOf("walk.gif"), TAnimationFormat::Gif);
  EXPECT_EQ(AnimationFormatOf("walk.png"), TAnimationFormat::Apng);
  EXPECT_EQ(AnimationFormatOf("walk.apng"), TAnimationFormat::Apng);
  EXPECT_EQ(AnimationFormatOf("walk.bmp"), std::nullopt);
  EXPECT_EQ(AnimationFormatOf("walk"), std::nullopt);
}

TEST(AnimatedPicture, WebpReadByLibwebp) {
  for (const bool loop : {true, false}) {
    const TAnimation a = SmallAnimation(8, loop);
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(EncodeAnimatedWebp(a, file, error)) << error;
    const WebPData data{file.data(), file.size()};
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    // RGBA output has the same byte layout as TRgbaImage pixels, so the canvas can be compared
    // byte for byte.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
    EXPECT_EQ(info.canvas_width, 5u);
    EXPECT_EQ(info.canvas_height, 4u);
    EXPECT_EQ(info.frame_count, 3u);
    // In WebP a loop count of 0 means endless, so a non-looping animation is expected to play
    // once.
    EXPECT_EQ(info.loop_count, loop ? 0u : 1u);
    for (int f = 0; f < 3; ++f) {
      uint8_t* pixels = nullptr;
      int timestamp = 0;
      // At 8 frames per second each frame lasts 1000/8 = 125 ms; frame 2 ends at 375.
      ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &pixels, &timestamp));
      EXPECT_EQ(timestamp, 125 * (f + 1));  // the end of the frame, at 8 per second
      // The decoder hands back the whole reconstructed canvas: 5 * 4 pixels of 4 bytes, 80 bytes.
      EXPECT_EQ(Visible({pixels, pixels + 5 * 4 * 4}), Visible(a.frames[size_t(f)].pixels)) << "frame " << f;
    }
    WebPAnimDecoderDelete(decoder);
  }
}

// Input state for giflib's read callback, reached through the UserData pointer given to DGifOpen.
struct TMemoryReader {
  const std::vector<uint8_t>* file;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<TMemoryReader*>(gif->UserData);
  // pos only grows by take, which never exceeds what remains, so the subtraction cannot wrap; at
  // the end take becomes 0.
  const size_t take = std::min(size_t(n), in->file->size() - in->pos);
  std::memcpy(out, in->file->data() + in->pos, take);
  in->pos += take;
  return int(take);
}

// Reads a GIF whole with giflib; checks what every frame shares and gives
// each frame's pixels as RGBA (transparent index: alpha 0).
std::vector<std::vector<uint8_t>> ReadGif(const std::vector<uint8_t>& file, int width, int height, int delay,
                                          bool& looped) {
  TMemoryReader reader{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (!gif) return {};
  // DGifSlurp loads every image with its extension blocks into SavedImages, which the loop below
  // walks.
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->SWidth, width);
  EXPECT_EQ(gif->SHeight, height);
  looped = false;
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // A NETSCAPE2.0 application block in any frame counts as looping.
    for (int e = 0; e < image.ExtensionBlockCount; ++e)
      if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
          image.ExtensionBlocks[e].ByteCount == 11 &&
          std::memcmp(image.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0)
        looped = true;
    // Zero-initialized so that fields are defined even if the call below fails.
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, delay);
    // Each frame must clear to the background and span the full width from column 0, so its raster
    // alone gives the picture.
    EXPECT_EQ(control.DisposalMode, DISPOSE_BACKGROUND);
    EXPECT_EQ(image.ImageDesc.Left, 0);
    EXPECT_EQ(image.ImageDesc.Width, width);
    // A frame's own colour map wins over the global one; the many-colours test relies on one
    // palette per frame.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<uint8_t> rgba;
    for (int p = 0; p < width * height; ++p) {
      const int index = image.RasterBits[p];
      // An index beyond the palette reads as black.
      const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{};
      rgba.insert(rgba.end(), {c.Red, c.Green, c.Blue, uint8_t(index == control.TransparentColor ? 0 : 255)});
    }
    frames.push_back(Visible(rgba));
  }
  DGifCloseFile(gif, &error);
  return frames;
}

TEST(AnimatedPicture, GifReadByGiflib) {
  for (const bool loop : {true, false}) {
    const TAnimation a = SmallAnimation(8, loop);
    std::vector<uint8_t> file;
    std::string error;
    // Starts true so that the check below shows the encoder clearing it.
    bool reduced = true;
    ASSERT_TRUE(EncodeAnimatedGif(a, file, reduced, error)) << error;
    EXPECT_FALSE(reduced);
    bool looped = false;
    const auto frames = ReadGif(file, 5, 4, 13, looped);  // 12.5 hundredths, rounded
    EXPECT_EQ(looped, loop);
    ASSERT_EQ(frames.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
      // Alpha 200 is opaque in a GIF, alpha 0 transparent.
      std::vector<uint8_t> expected = a.frames[f].pixels;
      // Alpha is thresholded at 128: 200 becomes 255 and 0 stays 0.
      for (size_t p = 3; p < expected.size(); p += 4) expected[p] = expected[p] >= 128 ? 255 : 0;
      EXPECT_EQ(frames[f], Visible(expected)) << "frame " << f;
    }
  }
}

TEST(AnimatedPicture, GifOfManyColoursTakesAPaletteEachAndReduces) {
  // framesPerSecond is left at its default here; ReadGif below expects a delay of 10 hundredths.
  TAnimation a;
  a.width = 20;
  a.height = 20;
  for (int colours : {100, 400}) {  // the first fits a palette, the second is reduced
    TRgbaImage image(20, 20);
    for (int p = 0; p < 400; ++p) {
      // With 100 colours the 400 pixels repeat the ramp four times; with 400 every pixel has its
      // own value.
      const int c = p % colours;
      image.pixels[4 * p] = uint8_t(c);
      // For c of 256 and above red wraps (c = 300 gives red 44), so green, 255 - 44 = 211, keeps
      // those colours distinct.
      image.pixels[4 * p + 1] = uint8_t(c >> 8 ? 255 - c % 256 : 0);
      image.pixels[4 * p + 2] = uint8_t(3 * c);
      // Pixel 0 is transparent, so it takes a palette entry. 100 colours plus it fit in 256; 400
      // do not, so the second frame must be reduced.
      image.pixels[4 * p + 3] = p == 0 ? 0 : 255;
    }
    a.frames.push_back(std::move(image));
  }
  std::vector<uint8_t> file;
  std::string error;
  bool reduced = false;
  ASSERT_TRUE(EncodeAnimatedGif(a, file, reduced, error)) << error;
  EXPECT_TRUE(reduced);
  bool looped = false;
  const auto frames = ReadGif(file, 20, 20, 10, looped);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], Visible(a.frames[0].pixels));  // exact in its own palette
  EXPECT_EQ(frames[1][3], 0);                          // the transparent pixel stays so
  int near = 0;
  // Starts at pixel 1, skipping the transparent one, and checks red only: within 16 of the source
  // and opaque. 399 means every other pixel.
  for (size_t p = 4; p < frames[1].size(); p += 4)
    near += std::abs(frames[1][p] - a.frames[1].pixels[p]) <= 16 && frames[1][p + 3] == 255;
  EXPECT_EQ(near, 399);
}

// PNG stores integers big-endian.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// A PNG chunk is length, four-byte type, data, then a CRC over type and data but not the length.
void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Put32(out, uint32_t(size));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size > 0) crc = crc32(crc, data, uInt(size));  // crc32 of a null buffer is 0, whatever came before
  Put32(out, uint32_t(crc));
}

// A PNG file decoded by libpng's simplified reader to RGBA.
std::vector<uint8_t> LibpngRgba(const std::vector<uint8_t>& file, uint32_t& width, uint32_t& height) {
  // The simplified API needs a zeroed png_image with its version set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  // The size is computed after the format is set to RGBA: 5 * 4 * 4 = 80 bytes here.
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // Row stride 0 asks for tightly packed rows; on failure an empty vector is returned, which fails
  // the caller's comparison.
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return rgba;
}

TEST(AnimatedPicture, ApngChunksAndFramesReadByLibpng) {
  for (const bool loop : {true, false}) {
    const TAnimation a = SmallAnimation(8, loop);
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(EncodeApng(a, file, error)) << error;

    // A reader without animation shows the first frame, and finds nothing
    // wrong in the chunks it does not know.
    EXPECT_EQ(test::PngChunkProblem(file), "");
    EXPECT_EQ(test::StrictLibpngProblem(file), "");
    uint32_t width = 0, height = 0;
    // The IDAT data is the first frame, so a reader that ignores animation shows frame 0.
    EXPECT_EQ(LibpngRgba(file, width, height), a.frames[0].pixels);
    EXPECT_EQ(width, 5u);

    // The chunk walk: every CRC, the order of the chunks and one sequence
    // over fcTL and fdAT; each frame's data made into a PNG of its own.
    ASSERT_GE(file.size(), 8u);
    std::vector<uint8_t> header;
    std::vector<std::vector<uint8_t>> frameData;
    std::vector<std::string> order;
    // plays starts at 99 so that a missing acTL cannot pass for either loop setting.
    uint32_t sequence = 0, plays = 99, frameCount = 0;
    // Chunks start after the 8-byte signature; each needs at least 12 bytes of length, type and
    // CRC.
    for (size_t pos = 8; pos + 12 <= file.size();) {
      const uint32_t size = Get32(&file[pos]);
      // Asserted so that reading the data and the CRC after it stays inside the file.
      ASSERT_LE(pos + 12 + size, file.size());
      const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
      const uint8_t* data = &file[pos + 8];
      EXPECT_EQ(Get32(data + size), uint32_t(crc32(crc32(0, &file[pos + 4], 4), data, size))) << type;
      // Repeated types next to each other are recorded once, so a frame split over several IDAT or
      // fdAT chunks still matches the order below.
      if (order.empty() || order.back() != type) order.push_back(type);
      if (type == "IHDR") header.assign(data, data + size);
      // acTL holds the frame count, then the play count.
      if (type == "acTL") frameCount = Get32(data), plays = Get32(data + 4);
      // fcTL fields: sequence, width, height, then x and y offsets at 12 and 16, delay numerator
      // at 20 and denominator at 22.
      if (type == "fcTL") {
        // fcTL and fdAT share one counter: fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
        EXPECT_EQ(Get32(data), sequence++);
        EXPECT_EQ(Get32(data + 4), 5u);
        EXPECT_EQ(Get32(data + 8), 4u);
        EXPECT_EQ(data[20] << 8 | data[21], 1);  // 1/8 of a second
        EXPECT_EQ(data[22] << 8 | data[23], 8);
        // Each fcTL opens a frame; the IDAT or fdAT chunks after it add to that frame's data.
        frameData.emplace_back();
      }
      if (type == "IDAT") frameData.back().insert(frameData.back().end(), data, data + size);
      if (type == "fdAT") {
        EXPECT_EQ(Get32(data), sequence++);
        // fdAT is IDAT data behind a four-byte sequence number, which is dropped here.
        frameData.back().insert(frameData.back().end(), data + 4, data + size);
      }
      pos += 12 + size;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT",
                                               "IEND"}));
    EXPECT_EQ(frameCount, 3u);
    EXPECT_EQ(plays, loop ? 0u : 1u);
    ASSERT_EQ(frameData.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
      // Because every frame covers the full 5 x 4 canvas, the file's own signature and IHDR make
      // each frame a valid PNG.
      std::vector<uint8_t> png(file.begin(), file.begin() + 8);
      PutChunk(png, "IHDR", header.data(), header.size());
      PutChunk(png, "IDAT", frameData[f].data(), frameData[f].size());
      PutChunk(png, "IEND", nullptr, 0);
      EXPECT_EQ(test::PngChunkProblem(png), "") << "frame " << f;
      EXPECT_EQ(LibpngRgba(png, width, height), a.frames[f].pixels) << "frame " << f;
    }
  }
}

// WebP limits a canvas side to 16383 pixels and GIF to 65535, so 20000 is only tested against WebP
// and 70000 against GIF.
TEST(AnimatedPicture, CanvasTooLargeForTheFormatIsRefused) {
  TAnimation a;
  a.width = 20000;
  a.height = 1;
  a.frames.emplace_back(20000, 1);
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_FALSE(EncodeAnimatedWebp(a, file, error));
  EXPECT_NE(error.find("16383"), std::string::npos) << error;
  a.width = 70000;
  // The frame is resized with the canvas, so only the size limit can cause the refusal.
  a.frames[0] = TRgbaImage(70000, 1);
  bool reduced = false;
  EXPECT_FALSE(EncodeAnimatedGif(a, file, reduced, error));
  EXPECT_NE(error.find("65535"), std::string::npos) << error;
}

}  // namespace
}  // namespace ombrelia
