// Where the system cannot rename over an open file (Windows before 10,
// Wine), a save moves the library's old file aside
// ("NAME.ombrelia-XXXXXXXX.old") before its new file takes the name. A save
// killed between the two renames leaves that file only under the aside
// name, beside the new file still under its temporary name. The next
// opening of the library, or a new library made under its name, must find
// the library as it was, and nothing of it may go with the temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "formats/LibraryFactory.h"
#include "support/Bytes.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"
#include "transfers/NewLibrary.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

std::vector<std::vector<uint8_t>> Readings(const TGameImages& library) {
  std::vector<std::vector<uint8_t>> readings;
  for (int32_t i = 0; i < library.ImageCount(); ++i) readings.push_back(test::ReadingOf(library, i));
  return readings;
}

class TPackagePassword : public IPasswordSource {
public:
  std::optional<std::string> AskPassword(const std::string&, const std::string&, bool retry) override {
    if (retry) return std::nullopt;
    return test::kPakPassword;
  }
};

// A kill between the two renames of a save, of one of the library's files.
void LeaveMovedAside(const fs::path& file) {
  fs::rename(file, fs::path(file).concat(".ombrelia-0badcafe.old"));
  test::WriteFile(fs::path(file).concat(".ombrelia-12345678.tmp").string(), test::Bytes(100, 7));
}

TEST(MovedAside, OpeningPutsBackEachFileOfTheLibraryAndItReadsAsBefore) {
  for (const TImageType type : {t_Wil, t_Wis, t_Wzl, t_Quilbrent}) {
    TempDir dir;
    const std::string path = test::WriteTestLibrary(dir, "Hum", type, 8, test::SampleImages(4, 8));
    const auto before = Readings(*test::OpenTestLibrary(path));
    const std::set<std::string> files = Listing(dir.Path());
    for (const std::string& file : files) {
      SCOPED_TRACE(file);
      LeaveMovedAside(dir.Path() / file);
      TPackagePassword password;
      TOpenOptions options;
      options.prompt = &password;
      const auto library = OpenLibrary(path, options);
      ASSERT_TRUE(library && library->Initialized());
      EXPECT_EQ(Readings(*library), before);
      EXPECT_EQ(Listing(dir.Path()), files);
    }
  }
}

// The kill fell within the first rename of a pair's save, after its commit
// marker was in place: the marker's new files win, and the old data file
// moved aside goes.
TEST(MovedAside, AStoppedSaveOfAPairIsFinishedAndTheFileMovedAsideGoes) {
  TempDir oldDir, newDir, dir;
  const std::string oldPath = test::WriteTestLibrary(oldDir, "Hum", t_Wil, 8, test::SampleImages(3, 8));
  const std::string newPath = test::WriteTestLibrary(newDir, "Hum", t_Wil, 8, test::SampleImages(5, 8));
  const auto after = Readings(*test::OpenTestLibrary(newPath));
  fs::copy_file(oldPath, dir.Path() / "Hum.wil.ombrelia-0badcafe.old");
  fs::copy_file(oldDir.Path() / "Hum.WIX", dir.Path() / "Hum.WIX");
  fs::copy_file(newPath, dir.Path() / "Hum.wil.ombrelia-0000dead.tmp");
  fs::copy_file(newDir.Path() / "Hum.WIX", dir.Path() / "Hum.WIX.ombrelia-0000beef.tmp");
  const std::string marker = "ombrelia: files put in place together\n2\n29 Hum.wil.ombrelia-0000dead.tmp\n7 Hum.wil\n"
                             "29 Hum.WIX.ombrelia-0000beef.tmp\n7 Hum.WIX\nend\n";
  test::WriteFile(dir.File("Hum.wil.ombrelia-commit"), test::Bytes(marker.begin(), marker.end()));

  const auto library = OpenLibrary(dir.File("Hum.wil"), TOpenOptions{});
  ASSERT_TRUE(library && library->Initialized());
  EXPECT_EQ(Readings(*library), after);
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil", "Hum.WIX"}));
}

TEST(MovedAside, ANewLibraryUnderTheNameFindsTheOldOneThere) {
  TempDir dir;
  const std::string path = test::WriteTestLibrary(dir, "Hum", t_Wil, 8, test::SampleImages(4, 8));
  const auto before = Readings(*test::OpenTestLibrary(path));
  LeaveMovedAside(path);

  const TTransferResult made = CreateNewLibrary(nkWil, path, 8, "", TOmbreliaSettings{});
  EXPECT_FALSE(made.ok);
  EXPECT_EQ(made.error, path + ": the file exists");
  EXPECT_EQ(Readings(*test::OpenTestLibrary(path)), before);
}

}  // namespace
}  // namespace ombrelia
