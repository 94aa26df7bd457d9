/*
 * Builds test files byte by byte in little-endian order. The Append functions add values to the
 * end of a Bytes vector, low byte first, and PutI32At overwrites four bytes already there.
 * WriteFile and ReadFile move whole vectors to and from disk. FolderState reads each entry of one
 * folder level with ReadFile and keys its bytes and permissions by file name, so two snapshots can
 * be compared with ==.
 */
#include "support/Bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ombrelia::test {

void AppendU8(Bytes& b, uint8_t v) { b.push_back(v); }
// Low byte first: 0x1234 is appended as 34 12.
void AppendU16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// A signed value goes in as its two's complement bits, so -1 becomes FF FF.
void AppendI16(Bytes& b, int16_t v) { AppendU16(b, uint16_t(v)); }
void AppendU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void AppendI32(Bytes& b, int32_t v) { AppendU32(b, uint32_t(v)); }
void AppendZeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void PutI32At(Bytes& b, size_t pos, int32_t v) {
  // at() throws std::out_of_range when fewer than four bytes follow pos, instead of growing the
  // vector; bytes before the out-of-range one are already changed.
  for (int i = 0; i < 4; ++i) b.at(pos + size_t(i)) = uint8_t(uint32_t(v) >> (8 * i));
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // trunc leaves the file exactly as long as bytes.
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, FileState> FolderState(const std::filesystem::path& folder) {
  std::map<std::string, FileState> state;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    state[entry.path().filename().string()] = {ReadFile(entry.path().string()), entry.status().permissions()};
  return state;
}

}  // namespace ombrelia::test
