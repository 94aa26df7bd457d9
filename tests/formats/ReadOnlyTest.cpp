// Libraries that cannot be written: files marked read-only and files in a
// read-only folder open and show every image without a byte or a permission
// changing, and every edit is refused with an error naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "formats/Quilbrent.h"
#include "support/PackageFixtures.h"
#include "support/TestLibraries.h"

namespace ombrelia::test {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadOnlyFolder = kReadOnlyFile | fs::perms::owner_exec | fs::perms::group_exec |
                                      fs::perms::others_exec;

// Runs an edit that must fail: EFileError naming the library's file.
void ExpectRefused(const std::string& what, const std::string& fileStem, const std::function<void()>& edit) {
  try {
    edit();
    ADD_FAILURE() << what << " was not refused";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find(fileStem), std::string::npos) << what << ": " << e.what();
    EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << what << ": " << e.what();
  }
}

// The folder goes back to writable when the test ends, so that it can be removed.
class TReadOnlyFolder {
public:
  explicit TReadOnlyFolder(const fs::path& folder) : m_Folder(folder) { fs::permissions(folder, kReadOnlyFolder); }
  ~TReadOnlyFolder() { fs::permissions(m_Folder, fs::perms::owner_all); }

private:
  fs::path m_Folder;
};

bool FolderTakesNewFiles(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  const bool made = std::ofstream(probe).good();
  fs::remove(probe);
  return made;
}

TEST(ReadOnlyLibrary, OpensShowsEveryImageAndRefusesEveryEdit) {
  const TImageType types[] = {t_Wil, t_Wis, t_Wzl, t_Quilbrent};
  for (const TImageType type : types) {
    for (const bool readOnlyFolder : {false, true}) {
      SCOPED_TRACE(std::to_string(int(type)) + (readOnlyFolder ? " in a read-only folder" : " marked read-only"));
      TempDir dir;
      const fs::path folder = dir.Path() / "library";
      fs::create_directory(folder);
      const std::string path = WriteTestLibrary(dir, "library/lib", type, 8, SampleImages(5, 8));
      for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), readOnlyFolder ? kReadOnlyFile | fs::perms::owner_write : kReadOnlyFile);
      std::unique_ptr<TReadOnlyFolder> guard;
      if (readOnlyFolder) guard = std::make_unique<TReadOnlyFolder>(folder);
      // On Windows a folder's read-only mark does not keep files from being
      // made in it: there the mark of the file (the case before) protects it.
      if (readOnlyFolder && FolderTakesNewFiles(folder)) continue;
      const auto before = FolderState(folder);

      auto library = OpenTestLibrary(path);
      ASSERT_TRUE(library->Initialized());
      ASSERT_EQ(library->ImageCount(), 5);
      for (int32_t i = 0; i < 5; ++i) {
        int32_t x = 0, y = 0;
        const auto picture = library->Get(i, x, y);
        ASSERT_NE(picture, nullptr) << i;
        EXPECT_EQ(picture->Width(), SampleImages(5, 8)[size_t(i)].width) << i;
      }
      EXPECT_TRUE(FolderState(folder) == before) << "opening changed the files";

      // An offset is written in place: only a file marked read-only refuses it.
      if (!readOnlyFolder) ExpectRefused("SetPoint", "lib", [&] { library->SetPoint(1, {7, 8}); });
      if (type != t_Wis) {
        ExpectRefused("Delete", "lib", [&] { library->Delete(0, 1); });
        ExpectRefused("Fill", "lib", [&] { library->Fill(2, 2); });
        ExpectRefused("EndUpdate", "lib", [&] {
          library->BeginUpdate(-1);
          TDIB picture(8, 2, 8);
          picture.Fill(3);
          library->Add(picture, 0, 0, 0, nullptr);
          library->EndUpdate();
        });
        EXPECT_FALSE(library->DenyReadWrite());
      }
      if (auto* pak = dynamic_cast<TQuilbrent*>(library.get())) {
        ExpectRefused("ChangePassword", "lib", [&] { pak->ChangePassword("other", true); });
      }
      EXPECT_TRUE(FolderState(folder) == before) << "a refused edit changed the files";
      // Delete and Fill put the records back when their save fails.
      EXPECT_EQ(library->RecordCount(), type == t_Wis ? 0 : 6);  // the Add stays, unsaved
    }
  }
}

TEST(ReadOnlyLibrary, OldPackageIsUpgradedOnDiskOnlyWhenItCanBeWritten) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    TempDir dir;
    PakFixture f;
    f.signature = "D3DM2";
    f.newerLayout = false;
    f.checkTextVersion = -1;
    f.keyInHeader = true;
    f.password = kPakPassword;
    PakImage image;
    image.width = 4;
    image.height = 2;
    image.block = Bytes(8, 9);
    f.images.push_back(image);
    const std::string path = dir.File("old.Pak");
    const Bytes written = WritePakFixture(path, f);
    if (readOnly) fs::permissions(path, kReadOnlyFile);
    const fs::perms perms = fs::status(path).permissions();

    auto library = OpenTestLibrary(path);
    ASSERT_TRUE(library->Initialized());
    int32_t x = 0, y = 0;
    EXPECT_NE(library->Get(0, x, y), nullptr);
    EXPECT_EQ(ReadFile(path) == written, readOnly);
    EXPECT_EQ(fs::status(path).permissions(), perms);
  }
}

}  // namespace
}  // namespace ombrelia::test
