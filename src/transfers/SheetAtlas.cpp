/*
 * Converts a TSheetAtlas to and from the JSON atlas text and checks what it reads. Writing builds
 * each frame's entry with FrameJson, either keyed by name (hash form) or carrying its own
 * "filename" (array form), and then adds a fixed "meta" block. Reading parses into a scratch atlas
 * and passes each frame through ReadFrame, which checks every field with Member, WholeNumber and
 * OffsetOf. The result is moved into the caller's atlas only when all checks pass. Each check
 * raises TAtlasError, which ReadAtlasJson turns, like the JSON library's own exceptions, into a
 * false return with an error text.
 */
#include "transfers/SheetAtlas.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ombrelia {
namespace {

// Keeps the keys in the order of the file, so that a hash form's frames
// import in the order they were written.
using Json = nlohmann::ordered_json;

constexpr const char* kProgram = "Ombrelia";

// The offsets every library format can keep (16 bits each).
constexpr int64_t kMinOffset = -32768, kMaxOffset = 32767;

// The inverse of OffsetOf: an offset of -24 over a width of 48 gives 0.5. A zero or negative
// length gives 0, so an empty frame never divides by zero.
double Pivot(int32_t offset, int32_t length) { return length > 0 ? -double(offset) / length : 0.0; }

Json FrameJson(const TSheetFrame& f) {
  Json j;
  j["frame"] = {{"x", f.x}, {"y", f.y}, {"w", f.width}, {"h", f.height}};
  j["rotated"] = false;
  // A written frame is marked trimmed whenever its rectangle is not the whole source picture;
  // ReadFrame reads the source fields only when this flag is true.
  const bool trimmed = f.trimX != 0 || f.trimY != 0 || f.sourceWidth != f.width || f.sourceHeight != f.height;
  j["trimmed"] = trimmed;
  j["spriteSourceSize"] = {{"x", f.trimX}, {"y", f.trimY}, {"w", f.width}, {"h", f.height}};
  j["sourceSize"] = {{"w", f.sourceWidth}, {"h", f.sourceHeight}};
  j["pivot"] = {{"x", Pivot(f.offset.X, f.sourceWidth)}, {"y", Pivot(f.offset.Y, f.sourceHeight)}};
  return j;
}

// Raised for an atlas that cannot be read; caught in ReadAtlasJson.
struct TAtlasError {
  std::string text;
};

const Json& Member(const Json& object, const char* key, const std::string& where) {
  // A parent that is not an object, such as a number where "frame" should be, is reported as a
  // missing key rather than raising a type error.
  if (!object.is_object() || !object.contains(key)) throw TAtlasError{where + ": \"" + key + "\" is missing"};
  return object[key];
}

int32_t WholeNumber(const Json& object, const char* key, const std::string& where, int64_t min = 0) {
  const Json& v = Member(object, key, where);
  // Only JSON integers pass, so 3.0 is refused. Anything below min is refused too; min defaults to
  // 0, so negative positions and sizes fail. The INT32_MAX bound keeps the cast below lossless.
  if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > INT32_MAX)
    throw TAtlasError{where + ": \"" + key + "\" is not a whole number of pixels"};
  return int32_t(v.get<int64_t>());
}

// The offset of a pivot coordinate over a length: the nearest whole pixel.
int32_t OffsetOf(const Json& pivot, const char* key, int32_t length, const std::string& where) {
  const Json& v = Member(pivot, key, where + ": \"pivot\"");
  if (!v.is_number()) throw TAtlasError{where + ": the pivot's \"" + key + "\" is not a number"};
  // Example: pivot x 0.5 over a source width of 48 gives round(-24.0) = -24.
  const double offset = std::round(-v.get<double>() * length);
  if (!(offset >= double(kMinOffset) && offset <= double(kMaxOffset)))
    throw TAtlasError{where + ": the pivot lies too far from the picture for an offset"};
  return int32_t(offset);
}

TSheetFrame ReadFrame(const std::string& name, const Json& entry) {
  const std::string where = "frame \"" + name + "\"";
  if (!entry.is_object()) throw TAtlasError{where + " is not an object"};
  TSheetFrame f;
  f.name = name;
  const Json& rect = Member(entry, "frame", where);
  f.x = WholeNumber(rect, "x", where);
  f.y = WholeNumber(rect, "y", where);
  f.width = WholeNumber(rect, "w", where);
  f.height = WholeNumber(rect, "h", where);
  // Any present value other than false counts as rotated: true, but also null, a string or a
  // number.
  if (entry.contains("rotated") && entry["rotated"] != false)
    throw TAtlasError{where + " is rotated, which this program does not read"};
  // An untrimmed frame ignores sourceSize and spriteSourceSize: the rectangle is the whole picture
  // and the trim stays 0.
  f.sourceWidth = f.width;
  f.sourceHeight = f.height;
  const bool trimmed = entry.contains("trimmed") && entry["trimmed"] == true;
  if (trimmed) {
    const Json& source = Member(entry, "sourceSize", where);
    f.sourceWidth = WholeNumber(source, "w", where);
    f.sourceHeight = WholeNumber(source, "h", where);
    const Json& placed = Member(entry, "spriteSourceSize", where);
    f.trimX = WholeNumber(placed, "x", where);
    f.trimY = WholeNumber(placed, "y", where);
    // The 64-bit sums keep values near INT32_MAX from wrapping. PrepareSheetFrame relies on this
    // check when it copies rows into the source picture.
    if (int64_t(f.trimX) + f.width > f.sourceWidth || int64_t(f.trimY) + f.height > f.sourceHeight)
      throw TAtlasError{where + ": the frame does not fit in its source size"};
  }
  // Without a pivot the standing point is the picture's top-left corner.
  if (entry.contains("pivot")) {
    const Json& pivot = entry["pivot"];
    f.offset = {OffsetOf(pivot, "x", f.sourceWidth, where), OffsetOf(pivot, "y", f.sourceHeight, where)};
  }
  return f;
}

}  // namespace

std::string WriteAtlasJson(const TSheetAtlas& atlas, TAtlasForm form) {
  Json root;
  if (form == TAtlasForm::Hash) {
    // Starting from an empty object makes an atlas with no frames write "frames": {} rather than
    // null. A second frame with the same name overwrites the first one's entry at the first one's
    // position.
    Json frames = Json::object();
    for (const TSheetFrame& f : atlas.frames) frames[f.name] = FrameJson(f);
    root["frames"] = std::move(frames);
  } else {
    Json frames = Json::array();
    for (const TSheetFrame& f : atlas.frames) {
      Json entry = {{"filename", f.name}};
      // update appends the frame keys after "filename", so the name comes first in each entry.
      entry.update(FrameJson(f));
      frames.push_back(std::move(entry));
    }
    root["frames"] = std::move(frames);
  }
  root["meta"] = {{"app", kProgram},
                  {"image", atlas.image},
                  {"format", "RGBA8888"},
                  {"size", {{"w", atlas.width}, {"h", atlas.height}}},
                  {"scale", "1"},
                  {"library", atlas.library},
                  {"range", atlas.range}};
  // Names come from files and libraries: bytes that are not UTF-8 are
  // replaced rather than refused.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool ReadAtlasJson(std::string_view text, TSheetAtlas& atlas, std::string& error) {
  try {
    // Parse errors and wrong-type accesses such as get<std::string> raise Json::exception, which
    // is caught below.
    const Json root = Json::parse(text.begin(), text.end());
    // Filled separately from atlas, so a failure at any frame leaves the caller's atlas untouched.
    TSheetAtlas read;
    const Json& frames = Member(root, "frames", "the atlas");
    if (frames.is_object()) {
      for (const auto& [name, entry] : frames.items()) read.frames.push_back(ReadFrame(name, entry));
    } else if (frames.is_array()) {
      for (size_t i = 0; i < frames.size(); ++i) {
        const Json& entry = frames[i];
        // Until its filename is known, an array entry is named in messages by its 1-based
        // position.
        const std::string where = "frame " + std::to_string(i + 1);
        const Json& name = Member(entry, "filename", where);
        if (!name.is_string()) throw TAtlasError{where + ": \"filename\" is not a text"};
        read.frames.push_back(ReadFrame(name.get<std::string>(), entry));
      }
    } else {
      throw TAtlasError{"\"frames\" is neither an object nor an array"};
    }
    // meta is optional, but a "size" object that is present must hold valid whole numbers, or the
    // whole read fails.
    if (root.contains("meta") && root["meta"].is_object()) {
      const Json& meta = root["meta"];
      if (meta.contains("image") && meta["image"].is_string()) read.image = meta["image"].get<std::string>();
      if (meta.contains("size") && meta["size"].is_object()) {
        read.width = WholeNumber(meta["size"], "w", "\"meta\"");
        read.height = WholeNumber(meta["size"], "h", "\"meta\"");
      }
    }
    atlas = std::move(read);
    return true;
  } catch (const Json::exception& e) {
    error = std::string("not a JSON atlas: ") + e.what();
  } catch (const TAtlasError& e) {
    error = "not a sprite sheet atlas: " + e.text;
  }
  return false;
}

}  // namespace ombrelia
