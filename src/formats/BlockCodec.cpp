#include "formats/BlockCodec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/ReusePool.h"

namespace ombrelia {
namespace {

constexpr size_t kMaxPacketPixels = 128;
// zlib counts its buffers in 32-bit numbers; larger buffers go through in parts.
constexpr size_t kMaxZlibChunk = UINT_MAX;

// n rounded up to a multiple of 256; saturates instead of wrapping around.
size_t RoundUp256(size_t n) {
  if (n > kNoOutputLimit - 255) return kNoOutputLimit & ~size_t(255);
  return (n + 255) & ~size_t(255);
}

bool SamePixel(const uint8_t* a, const uint8_t* b, size_t p) { return std::memcmp(a, b, p) == 0; }

// Appends the packets of one row of w pixels.
void EncodeRow(const uint8_t* row, size_t w, size_t p, std::vector<uint8_t>& out) {
  size_t pos = 0;
  while (pos < w) {
    const size_t left = w - pos;
    const uint8_t* at = row + pos * p;
    // Pixels before the first one that equals its right neighbour; the whole
    // rest of the row when there is no such pair.
    size_t diff = 0;
    while (diff + 1 < left && diff < kMaxPacketPixels && !SamePixel(at + diff * p, at + (diff + 1) * p, p))
      ++diff;
    if (diff + 1 == left) diff = left;
    diff = std::min(diff, kMaxPacketPixels);
    if (diff > 0) {
      out.push_back(uint8_t(diff - 1));
      out.insert(out.end(), at, at + diff * p);
      pos += diff;
    } else {
      size_t same = 1;
      while (same < left && same < kMaxPacketPixels && SamePixel(at, at + same * p, p)) ++same;
      out.push_back(uint8_t((same - 1) | 0x80));
      out.insert(out.end(), at, at + p);
      pos += same;
    }
  }
}

// Decodes packets until `pixels` pixels are written or the block ends. A packet
// that reaches past the destination is cut; a packet whose body the block does
// not hold ends the decoding after its whole pixels. Returns the pixels written.
size_t DecodeRunLength(const uint8_t* block, size_t size, uint8_t* dst, size_t pixels, size_t p) {
  size_t in = 0;
  size_t done = 0;
  while (done < pixels && in < size) {
    const uint8_t header = block[in++];
    const size_t count = std::min<size_t>((header & 0x7F) + 1, pixels - done);
    if (header & 0x80) {
      if (size - in < p) break;
      const uint8_t* pixel = block + in;
      in += p;
      uint8_t* out = dst + done * p;
      if (p == 1) {
        std::memset(out, *pixel, count);
      } else {
        for (size_t i = 0; i < count; ++i) std::memcpy(out + i * p, pixel, p);
      }
      done += count;
    } else {
      const size_t available = std::min(count, (size - in) / p);
      if (available > 0) std::memcpy(dst + done * p, block + in, available * p);
      in += available * p;
      done += available;
      if (available < count) break;
      // An overlong literal has reached the end of the destination; the loop
      // ends here, so its unread pixels do not matter.
    }
  }
  return done;
}

struct InflateStream {
  z_stream zs{};
  ~InflateStream() { inflateEnd(&zs); }
};

// A deflate state, made once and reset for each block (reused by the
// compressing threads through a pool):
// deflateReset gives the stream a new deflateInit would give, byte for byte,
// without freeing and allocating the state again (some 270 KB, once per
// image otherwise, on every compressing thread at once).
class TDeflater {
public:
  TDeflater() = default;
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  ~TDeflater() {
    if (m_bReady) deflateEnd(&m_Stream);
  }
  // The state, ready for a new stream at zlib's default level.
  z_stream& Start() {
    if (m_bReady && deflateReset(&m_Stream) == Z_OK) return m_Stream;
    if (m_bReady) deflateEnd(&m_Stream);
    m_bReady = false;
    m_Stream = z_stream{};
    const int rc = deflateInit(&m_Stream, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) throw EZCompressionError(rc);
    m_bReady = true;
    return m_Stream;
  }

private:
  z_stream m_Stream{};
  bool m_bReady = false;
};

// Hands zlib the next part of the input once it has used up the last one.
void FeedInput(z_stream& zs, const uint8_t* input, size_t n, size_t& handedOver) {
  if (zs.avail_in != 0 || handedOver == n) return;
  const size_t chunk = std::min(n - handedOver, kMaxZlibChunk);
  zs.next_in = const_cast<Bytef*>(input + handedOver);
  zs.avail_in = uInt(chunk);
  handedOver += chunk;
}

}  // namespace

const char* ZLibErrorText(int zlibResult) {
  switch (zlibResult) {
    case Z_NEED_DICT: return "need dictionary";
    case Z_STREAM_END: return "stream end";
    case Z_OK: return "";
    case Z_ERRNO: return "file error";
    case Z_STREAM_ERROR: return "stream error";
    case Z_DATA_ERROR: return "data error";
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_BUF_ERROR: return "buffer error";
    case Z_VERSION_ERROR: return "incompatible version";
    default: return "unknown error";
  }
}

EZLibError::EZLibError(int zlibResult) : std::runtime_error(ZLibErrorText(zlibResult)), FResult(zlibResult) {}

size_t BlockByteCount(int32_t w, int32_t h, int32_t p) {
  if (w < 1 || h < 1 || p < 1 || p > 4) return 0;
  const uint64_t bytes = uint64_t(w) * uint64_t(h) * uint64_t(p);
  if (bytes > kNoOutputLimit) throw std::bad_alloc();
  return size_t(bytes);
}

std::vector<uint8_t> EncodeBlock(uint8_t blockType, const uint8_t* source, int32_t w, int32_t h, int32_t p) {
  const size_t bytes = BlockByteCount(w, h, p);
  switch (blockType) {
    case bkRunLength: {
      std::vector<uint8_t> out;
      if (bytes == 0) return out;
      out.reserve(bytes + bytes / 64 + size_t(h) + 16);
      const size_t rowBytes = size_t(w) * size_t(p);
      for (size_t r = 0; r < size_t(h); ++r) EncodeRow(source + r * rowBytes, size_t(w), size_t(p), out);
      return out;
    }
    case bkZlib: return DeflateBlock(source, bytes);
    default: return std::vector<uint8_t>(source, source + bytes);
  }
}

bool DecodeBlock(uint8_t blockType, const uint8_t* block, size_t blockSize, uint8_t* destination, int32_t w,
                 int32_t h, int32_t p) {
  const size_t bytes = BlockByteCount(w, h, p);
  if (bytes == 0) return true;
  size_t filled = 0;
  switch (blockType) {
    case bkRunLength:
      filled = DecodeRunLength(block, blockSize, destination, bytes / size_t(p), size_t(p)) * size_t(p);
      break;
    case bkZlib: {
      const std::vector<uint8_t> pixels = InflateBlock(block, blockSize, bytes);
      filled = pixels.size();
      if (filled > 0) std::memcpy(destination, pixels.data(), filled);
      break;
    }
    default:
      filled = std::min(bytes, blockSize);
      if (filled > 0) std::memcpy(destination, block, filled);
      break;
  }
  std::memset(destination + filled, 0, bytes - filled);
  return filled == bytes;
}

std::vector<uint8_t> DeflateBlock(const uint8_t* input, size_t n) {
  // Room for incompressible data plus zlib's overhead, so that one call
  // usually finishes; otherwise the buffer grows by 256 bytes per call.
  const size_t margin = n / 10 + 12;
  std::vector<uint8_t> out(RoundUp256(n > kNoOutputLimit - margin ? kNoOutputLimit : n + margin));

  static TReusePool<TDeflater> deflaters;
  const auto deflater = deflaters.Take();
  z_stream& zs = deflater->Start();
  int rc = Z_OK;
  size_t handedOver = 0;
  size_t used = 0;
  for (;;) {
    FeedInput(zs, input, n, handedOver);
    const int flush = handedOver == n ? Z_FINISH : Z_NO_FLUSH;
    const size_t room = std::min(out.size() - used, kMaxZlibChunk);
    zs.next_out = out.data() + used;
    zs.avail_out = uInt(room);
    rc = deflate(&zs, flush);
    used += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc < 0) throw EZCompressionError(rc);
    if (used == out.size()) out.resize(out.size() + 256);
  }
  out.resize(used);
  return out;
}

std::vector<uint8_t> InflateBlock(const uint8_t* input, size_t n, size_t maxOutput) {
  return InflateBlockInto(input, n, {}, maxOutput).rest;
}

TInflatedParts InflateBlockInto(const uint8_t* input, size_t n, std::span<uint8_t> first, size_t maxRest) {
  TInflatedParts out;
  InflateStream stream;
  z_stream& zs = stream.zs;
  int rc = inflateInit(&zs);
  if (rc != Z_OK) throw EZDecompressionError(rc);
  size_t handedOver = 0;
  // Into first, as far as it goes; then into rest, which starts at the input
  // size and grows by the same step, at least 256 bytes, never beyond maxRest.
  const size_t increment = std::max<size_t>(RoundUp256(n), 256);
  size_t used = 0;
  for (;;) {
    const bool intoFirst = out.firstBytes < first.size();
    if (!intoFirst) {
      if (used == maxRest) break;
      if (used == out.rest.size()) out.rest.resize(out.rest.size() + std::min(increment, maxRest - out.rest.size()));
    }
    FeedInput(zs, input, n, handedOver);
    uint8_t* to = intoFirst ? first.data() + out.firstBytes : out.rest.data() + used;
    const size_t room = std::min(intoFirst ? first.size() - out.firstBytes : out.rest.size() - used, kMaxZlibChunk);
    zs.next_out = to;
    zs.avail_out = uInt(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    (intoFirst ? out.firstBytes : used) += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    // A preset dictionary is never supplied here: the stream cannot be decoded.
    if (rc == Z_NEED_DICT || rc < 0) throw EZDecompressionError(rc);
  }
  out.rest.resize(used);
  return out;
}

}  // namespace ombrelia
