// Library files: positional and sequential access, buffered writing and the
// replacement of a file in one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FileStream.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Keeps only the permission bits (file-type bits masked off), so results compare directly with
// octal values such as 0640.
unsigned Mode(const fs::path& path) { return unsigned(fs::status(path).permissions() & fs::perms::mask); }

// Sorted, so comparisons do not depend on the directory's iteration order; the replacement tests
// use it to show that no temporary file is left beside the target.
std::vector<std::string> FolderContent(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileStreamTest : public testing::Test {
protected:
  test::TempDir m_Dir;
};

// Read and ReadWrite need an existing file, CreateExclusive needs a missing one, and OpenOrCreate
// accepts either; a folder is refused in every mode tried here.
TEST_F(FileStreamTest, OpenModes) {
  const std::string path = m_Dir.File("a.wil");
  EXPECT_THROW(TFileStream(path, TOpenMode::Read), EFileError);
  EXPECT_THROW(TFileStream(path, TOpenMode::ReadWrite), EFileError);
  { TFileStream created(path, TOpenMode::CreateExclusive); }
  EXPECT_TRUE(fs::exists(path));
  EXPECT_THROW(TFileStream(path, TOpenMode::CreateExclusive), EFileError);
  test::WriteFile(path, {1, 2, 3});
  {
    TFileStream again(path, TOpenMode::OpenOrCreate);
    EXPECT_EQ(again.Size(), 3) << "never truncated";
  }
  EXPECT_THROW(TFileStream(m_Dir.Path(), TOpenMode::Read), EFileError) << "a folder";
}

TEST_F(FileStreamTest, ReadsStopAtTheEndOfTheFile) {
  const std::string path = m_Dir.File("a.wil");
  test::WriteFile(path, {1, 2, 3, 4, 5});
  TFileStream file(path, TOpenMode::Read);
  EXPECT_EQ(file.Size(), 5);
  uint8_t buf[8] = {};
  // ReadAt returns the count actually read: from offset 3 of a five-byte file, 8 requested gives 2
  // (bytes 4 and 5).
  EXPECT_EQ(file.ReadAt(3, buf, sizeof buf), 2u);
  EXPECT_EQ(buf[0], 4);
  EXPECT_EQ(buf[1], 5);
  EXPECT_EQ(file.ReadAt(5, buf, 1), 0u);
  EXPECT_EQ(file.ReadAt(100, buf, 1), 0u);
  // At the end, past it or before the start, ReadAt returns 0 instead of throwing.
  EXPECT_EQ(file.ReadAt(-1, buf, 1), 0u);

  file.Seek(2);
  EXPECT_EQ(file.Read(buf, 2), 2u);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(file.Position(), 4);
  // Sequential reads advance Position by what was read: from 4, asking for 4 gives 1 byte and
  // stops at 5, where further reads give 0.
  EXPECT_EQ(file.Read(buf, 4), 1u);
  EXPECT_EQ(file.Position(), 5);
  EXPECT_EQ(file.Read(buf, 4), 0u);
  EXPECT_EQ(file.Position(), 5);
}

// A file held in memory reads as the same file on disk does, and refuses writes.
TEST_F(FileStreamTest, AFileInMemoryReadsAsOnDisk) {
  const std::string path = m_Dir.File("a.wil");
  test::WriteFile(path, {1, 2, 3, 4, 5});
  TFileStream onDisk(path, TOpenMode::Read);
  const auto inMemory = TFileStream::InMemory("a.wil", {1, 2, 3, 4, 5});
  EXPECT_EQ(inMemory->Size(), onDisk.Size());
  EXPECT_FALSE(inMemory->Writable());
  // The positions cover before the start, inside, the end and past it; bytes left unread stay zero
  // in both buffers, so all 8 are compared.
  for (const int64_t pos : {int64_t(-1), int64_t(0), int64_t(3), int64_t(5), int64_t(100)}) {
    uint8_t a[8] = {}, b[8] = {};
    EXPECT_EQ(inMemory->ReadAt(pos, a, sizeof a), onDisk.ReadAt(pos, b, sizeof b)) << pos;
    EXPECT_TRUE(std::equal(a, a + 8, b)) << pos;
  }
  EXPECT_THROW(inMemory->WriteAt(0, "x", 1), EFileError);
  EXPECT_THROW(inMemory->Truncate(0), EFileError);
  EXPECT_FALSE(fs::exists("a.wil"));
}

TEST_F(FileStreamTest, WritesAndTruncates) {
  const std::string path = m_Dir.File("a.wil");
  {
    TFileStream file(path, TOpenMode::OpenOrCreate);
    file.Write("abc", 3);
    file.Write("de", 2);
    EXPECT_EQ(file.Position(), 5);
    file.WriteAt(1, "X", 1);
    // After the writes the file is 5 bytes; writing at 7 extends it to 8, with bytes 5 and 6 as
    // zeros.
    file.WriteAt(7, "Z", 1);  // past the end: the gap reads as zeros
    EXPECT_EQ(file.Size(), 8);
    // Unlike ReadAt, a negative offset is an error here.
    EXPECT_THROW(file.WriteAt(-1, "Z", 1), EFileError);
  }
  EXPECT_EQ(test::ReadFile(path), (Bytes{'a', 'X', 'c', 'd', 'e', 0, 0, 'Z'}));
  {
    TFileStream file(path, TOpenMode::ReadWrite);
    file.Truncate(2);
    EXPECT_EQ(file.Size(), 2);
    // Growing after shrinking to 2 fills the new bytes with zeros, giving a, X, 0, 0.
    file.Truncate(4);
  }
  EXPECT_EQ(test::ReadFile(path), (Bytes{'a', 'X', 0, 0}));
  TFileStream readOnly(path, TOpenMode::Read);
  EXPECT_THROW(readOnly.WriteAt(0, "q", 1), EFileError);
}

// With a 4-byte buffer, the 3-byte parts and the 6-byte part cross the buffer size at different
// points; the bytes must still land in call order after the 2 header bytes, and the writer's
// Position starts from the file's.
TEST_F(FileStreamTest, BufferedWriterKeepsTheOrderOfSmallAndLargeWrites) {
  const std::string path = m_Dir.File("a.wil");
  TFileStream file(path, TOpenMode::OpenOrCreate);
  file.Write("HD", 2);
  Bytes want = {'H', 'D'};
  {
    TBufferedWriter out(file, 4);
    const Bytes small = {1, 2, 3}, large = {4, 5, 6, 7, 8, 9};
    for (const Bytes* part : {&small, &small, &large, &small}) {
      out.Write(part->data(), part->size());
      test::Append(want, *part);
      EXPECT_EQ(out.Position(), int64_t(want.size()));
    }
    out.Flush();
  }
  // After Flush the file's own position matches the total: 2 + 3 + 3 + 6 + 3 = 17.
  EXPECT_EQ(file.Position(), int64_t(want.size()));
  EXPECT_EQ(test::ReadFile(path), want);
}

TEST_F(FileStreamTest, ReadWholeFile) {
  const std::string path = m_Dir.File("a.txt");
  test::WriteFile(path, {7, 8});
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{7, 8}));
  EXPECT_THROW(ReadWholeFile(m_Dir.File("missing.txt")), EFileError);
}

class ReplacementFileTest : public FileStreamTest {
protected:
  // Mode 0640 is set so the commit test can see whether permissions are carried over.
  void SetUp() override {
    m_Target = m_Dir.Path() / "Hum.wil";
    test::WriteFile(m_Target.string(), {'o', 'l', 'd'});
    fs::permissions(m_Target, fs::perms(0640));
  }
  fs::path m_Target;
};

// Destroying a replacement without Commit leaves the target unchanged and removes its temporary
// file.
TEST_F(ReplacementFileTest, WithoutCommitTheOldFileStaysAndNoTempFileRemains) {
  {
    TReplacementFile replacement(m_Target);
    replacement.Stream().Write("new content", 11);
  }
  EXPECT_EQ(test::ReadFile(m_Target.string()), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(FolderContent(m_Dir.Path()), std::vector<std::string>{"Hum.wil"});
}

TEST_F(ReplacementFileTest, CommitReplacesTheContentAndKeepsThePermissions) {
  std::unique_ptr<TFileStream> kept;
  {
    TReplacementFile replacement(m_Target);
    replacement.Stream().Write("new", 3);
    replacement.Commit();
    kept = replacement.Release();
  }
  EXPECT_EQ(test::ReadFile(m_Target.string()), (Bytes{'n', 'e', 'w'}));
  // Where the folder keeps permission bits, the new file takes the old file's 0640; elsewhere only
  // a writable 0666 is seen.
  EXPECT_EQ(Mode(m_Target), test::PermissionBitsKept(m_Dir.Path()) ? 0640u : 0666u);  // Windows: writable
  EXPECT_EQ(FolderContent(m_Dir.Path()), std::vector<std::string>{"Hum.wil"});
  // The stream handed over after Commit is the new file.
  kept->WriteAt(3, "!", 1);
  EXPECT_EQ(test::ReadFile(m_Target.string()), (Bytes{'n', 'e', 'w', '!'}));
}

TEST_F(ReplacementFileTest, ThroughALinkTheLinkedFileIsReplaced) {
  const fs::path link = m_Dir.Path() / "link.wil";
  if (!test::MakeSymlink(m_Target, link)) GTEST_SKIP() << "this system makes no symbolic links for us";
  {
    TReplacementFile replacement(link);
    replacement.Stream().Write("new", 3);
    replacement.Commit();
  }
  // The link survives as a link and the file it points to gets the new content, with no temporary
  // file left.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::ReadFile(m_Target.string()), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(FolderContent(m_Dir.Path()), (std::vector<std::string>{"Hum.wil", "link.wil"}));
}

TEST_F(FileStreamTest, MakeWritableAddsOnlyTheOwnersWritePermission) {
  const fs::path path = m_Dir.Path() / "a.wil";
  test::WriteFile(path.string(), {1});
  fs::permissions(path, fs::perms(0444));
  MakeWritable(path);
  if (!test::PermissionBitsKept(m_Dir.Path())) {
    // Windows: the read-only mark is all there is, and it goes.
    EXPECT_EQ(Mode(path), 0666u);
    return;
  }
  // Only the owner's write bit is added: 0444 becomes 0644, a mode that already has it (0660) is
  // unchanged, and a missing file does not throw.
  EXPECT_EQ(Mode(path), 0644u);
  fs::permissions(path, fs::perms(0660));
  MakeWritable(path);
  EXPECT_EQ(Mode(path), 0660u);
  EXPECT_NO_THROW(MakeWritable(m_Dir.Path() / "missing.wil"));
}

}  // namespace
}  // namespace ombrelia
