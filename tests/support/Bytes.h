// Building and inspecting files byte by byte in tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ombrelia::test {

using Bytes = std::vector<uint8_t>;

void AppendU8(Bytes& b, uint8_t v);
void AppendU16(Bytes& b, uint16_t v);
void AppendI16(Bytes& b, int16_t v);
void AppendU32(Bytes& b, uint32_t v);
void AppendI32(Bytes& b, int32_t v);
void AppendZeros(Bytes& b, size_t n);
void Append(Bytes& b, const Bytes& more);
void PutI32At(Bytes& b, size_t pos, int32_t v);

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

// One file of a folder as a test compares it before and after a command.
struct FileState {
  Bytes bytes;
  std::filesystem::perms perms;
  friend bool operator==(const FileState&, const FileState&) = default;
};
// Every file of the folder, by name: its bytes and permissions.
std::map<std::string, FileState> FolderState(const std::filesystem::path& folder);

}  // namespace ombrelia::test
