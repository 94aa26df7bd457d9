// The read-only mapped view of a whole file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/MapFileStream.h"
#include "support/Bytes.h"
#include "support/OpenFiles.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

// Nine distinct bytes, so a wrong offset or length shows in the comparison; the last one, at index
// 8, is 9.
const test::Bytes kContent = {1, 2, 3, 4, 5, 6, 7, 8, 9};

class MapFileStreamTest : public testing::Test {
protected:
  void SetUp() override {
    // File gives the path as a string for a name inside the temporary folder.
    m_Full = m_Dir.File("full.wis");
    m_Empty = m_Dir.File("empty.wis");
    test::WriteFile(m_Full, kContent);
    test::WriteFile(m_Empty, {});
  }
  // A stream that maps nothing has no memory, size 0 and is not initialized.
  static void ExpectHoldsNothing(const TMapFileStream& map) {
    EXPECT_EQ(map.Memory(), nullptr);
    EXPECT_EQ(map.Size(), 0);
    EXPECT_FALSE(map.Initialized());
  }
  test::TempDir m_Dir;
  std::string m_Full, m_Empty;
};

TEST_F(MapFileStreamTest, LoadFromFileMapsTheWholeFile) {
  TMapFileStream map;
  ASSERT_TRUE(map.LoadFromFile(m_Full));
  EXPECT_TRUE(map.Initialized());
  // FileOpend is spelt as the class spells it.
  EXPECT_TRUE(map.FileOpend());
  EXPECT_EQ(map.FileName(), m_Full);
  ASSERT_EQ(map.Size(), int64_t(kContent.size()));
  EXPECT_EQ(test::Bytes(map.Memory(), map.Memory() + map.Size()), kContent);
}

TEST_F(MapFileStreamTest, OpenFileThenLoadFromFileExMapsTheFile) {
  TMapFileStream map;
  ASSERT_TRUE(map.OpenFile(m_Full));
  EXPECT_TRUE(map.FileOpend());
  // OpenFile only opens; nothing is mapped until LoadFromFileEx.
  EXPECT_FALSE(map.Initialized());
  ASSERT_TRUE(map.LoadFromFileEx());
  ASSERT_EQ(map.Size(), int64_t(kContent.size()));
  // The last byte of the file is at index 8 and is 9.
  EXPECT_EQ(map.Memory()[8], 9);
}

// A missing file, an empty one and a folder all give false and leave no mapping.
TEST_F(MapFileStreamTest, FilesThatCannotBeMappedGiveFalse) {
  TMapFileStream missing;
  EXPECT_FALSE(missing.LoadFromFile(m_Dir.File("missing.wis")));
  ExpectHoldsNothing(missing);
  // A missing file is not even left open.
  EXPECT_FALSE(missing.FileOpend());

  TMapFileStream empty;
  EXPECT_FALSE(empty.LoadFromFile(m_Empty));
  ExpectHoldsNothing(empty);

  TMapFileStream folder;
  EXPECT_FALSE(folder.LoadFromFile(m_Dir.Path().string()));
  ExpectHoldsNothing(folder);
}

// LoadFromFileEx maps only a file that OpenFile opened and that is not empty.
TEST_F(MapFileStreamTest, LoadFromFileExNeedsAnOpenedFile) {
  TMapFileStream fresh;
  EXPECT_FALSE(fresh.LoadFromFileEx());
  ExpectHoldsNothing(fresh);

  TMapFileStream failed;
  EXPECT_FALSE(failed.OpenFile(m_Dir.File("missing.wis")));
  EXPECT_FALSE(failed.FileOpend());
  EXPECT_FALSE(failed.LoadFromFileEx());
  ExpectHoldsNothing(failed);

  TMapFileStream empty;
  ASSERT_TRUE(empty.OpenFile(m_Empty));
  // The file is open, but zero bytes give no mapping.
  EXPECT_FALSE(empty.LoadFromFileEx());
  ExpectHoldsNothing(empty);
}

TEST_F(MapFileStreamTest, PositionCannotPassTheSizeAndSizeCannotBeSet) {
  TMapFileStream map;
  ASSERT_TRUE(map.LoadFromFile(m_Full));
  map.SetPosition(4);
  EXPECT_EQ(map.Position(), 4);
  // A position past the size is ignored and the old position stays, while one equal to the size
  // (9) is taken.
  map.SetPosition(map.Size() + 1);
  EXPECT_EQ(map.Position(), 4);
  map.SetPosition(map.Size());
  EXPECT_EQ(map.Position(), map.Size());
  // SetSize leaves the size of the mapped view as it was.
  map.SetSize(1);
  EXPECT_EQ(map.Size(), int64_t(kContent.size()));
}

TEST_F(MapFileStreamTest, OpeningAnotherFileReleasesTheFirst) {
  const std::string other = m_Dir.File("other.wis");
  test::WriteFile(other, {42});
  // Counted after writing other, so that file's own handle is not in the count.
  const size_t before = test::OpenFileHandles();
  {
    auto map = std::make_unique<TMapFileStream>();
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(map->LoadFromFile(m_Full));
      ASSERT_TRUE(map->OpenFile(other));
      ASSERT_TRUE(map->LoadFromFileEx());
      EXPECT_EQ(map->Size(), 1);
      EXPECT_EQ(map->Memory()[0], 42);
      map->SetPosition(1);
      // A failed load after a good one releases the earlier file too: nothing mapped and nothing
      // open.
      EXPECT_FALSE(map->LoadFromFile(m_Empty));
      ExpectHoldsNothing(*map);
      EXPECT_FALSE(map->FileOpend());
    }
    ASSERT_TRUE(map->LoadFromFile(m_Full));
    // The position was set to 1 on other in the loop, so 0 here shows a new file resets it.
    EXPECT_EQ(map->Position(), 0) << "a new file starts at position 0";
  }
  // The stream is destroyed at the end of the block, so the count must be back to the baseline.
  EXPECT_EQ(test::OpenFileHandles(), before) << "every file is closed";
}

}  // namespace
}  // namespace ombrelia
