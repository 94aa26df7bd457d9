// Temporary files of a save: their names, their removal by the next save, and
// the commit marker through which a replacement of two files that was
// stopped half-way is finished by the next opening. (That a killed save
// leaves the old or the new library is tested in formats/KilledSaveTest.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "core/FileStream.h"
#include "core/ReplaceTogether.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::TempDir;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

void Write(const fs::path& path, const std::string& text) { test::WriteFile(path.string(), Bytes(text.begin(), text.end())); }

std::string Text(const fs::path& path) {
  const Bytes bytes = test::ReadFile(path.string());
  return std::string(bytes.begin(), bytes.end());
}

TEST(TemporaryFiles, AreNamedAsOursWithoutALibraryExtension) {
  TempDir dir;
  const std::string name = TemporaryFileName(dir.Path() / "Hum.wil").filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(Hum\.wil\.ombrelia-[0-9a-f]{8}\.tmp)"))) << name;
  EXPECT_NE(TemporaryFileName(dir.Path() / "Hum.wil"), TemporaryFileName(dir.Path() / "Hum.wil"));
}

TEST(TemporaryFiles, StaleOnesOfTheFileGoWithItsNextSave) {
  TempDir dir;
  const std::set<std::string> stale = {
      "Hum.wil.ombrelia-3f2a9c1d.tmp",  // a killed save's new file or marker
      "Hum.wil.ombrelia-0badf00d.wzx",  // a killed conversion's index
      "Hum.wil.ombrelia-3f2a9c1d.tmp.ombrelia-12345678.tmp",
      "Hum.wil.8d214eef.tmp",  // the form of earlier versions
  };
  const std::set<std::string> kept = {
      "Hum.wil",          "Hum.WIX.ombrelia-3f2a9c1d.tmp",  // the index's own, gone with the index's save
      "Hum.wil.ombrelia-commit", "Hum.wil.ombrelia-3f2a9c1.tmp", "Hum.wil.ombrelia-3f2a9c1d",
      "Hum.wil.ombrelia-3f2a9c1x.tmp", "Hum.wil.bak",   "Hum.wila.ombrelia-3f2a9c1d.tmp",
      "Other.wil.ombrelia-3f2a9c1d.tmp", "Hum.wil.8d214eef.tmp2",
  };
  for (const auto& name : stale) Write(dir.Path() / name, "old");
  for (const auto& name : kept) Write(dir.Path() / name, "keep");
  fs::create_directory(dir.Path() / "Hum.wil.ombrelia-00000000.tmp");  // not a file: left alone

  {
    TReplacementFile file(dir.Path() / "Hum.wil");
    file.Stream().WriteAt(0, "new", 3);
    file.Commit();
  }
  std::set<std::string> expected = kept;
  expected.insert("Hum.wil.ombrelia-00000000.tmp");
  EXPECT_EQ(Listing(dir.Path()), expected);
  EXPECT_EQ(Text(dir.Path() / "Hum.wil"), "new");

  // A save stopped before its commit removes its own temporary file.
  { TReplacementFile stopped(dir.Path() / "Hum.wil"); }
  EXPECT_EQ(Listing(dir.Path()), expected);
}

// Where the system cannot rename over an open file, the old file is moved
// aside as "NAME.ombrelia-XXXXXXXX.old" before the new one takes its name. A
// process killed between the two renames leaves the library under that name
// alone: it must come back, never go with the temporary files.
TEST(TemporaryFiles, AFileMovedAsideComesBackWhileItsNameIsMissingAndGoesOnceItIsThere) {
  TempDir dir;
  const fs::path wil = dir.Path() / "Hum.wil";
  Write(dir.Path() / "Hum.wil.ombrelia-0badcafe.old", "library");
  Write(dir.Path() / "Hum.wil.ombrelia-12345678.tmp", "a killed save's new file");
  Write(dir.Path() / "Hum.wix.ombrelia-0badcafe.old", "index");  // found ignoring case, kept as spelled
  Write(dir.Path() / "Other.wil.ombrelia-0badcafe.old", "another library");

  RemoveStaleTemporaryFiles(wil);
  EXPECT_EQ(Text(wil), "library");
  RestoreMovedAside(dir.Path() / "Hum.WIX");
  EXPECT_EQ(Text(dir.Path() / "Hum.wix"), "index");
  RestoreMovedAside(dir.Path() / "Other.wil");  // Other.wil is there now: nothing more changes
  const std::set<std::string> expected = {"Hum.wil", "Hum.wix", "Other.wil"};
  EXPECT_EQ(Listing(dir.Path()), expected);

  // With its name there (a save finished after it), the file moved aside is
  // the old version, which the cleanup removes.
  Write(dir.Path() / "Hum.wil.ombrelia-00c0ffee.old", "old library");
  RemoveStaleTemporaryFiles(wil);
  EXPECT_EQ(Text(wil), "library");
  EXPECT_EQ(Listing(dir.Path()), expected);
}

TEST(TemporaryFiles, OfSeveralFilesMovedAsideTheNewestComesBackAndTheOthersStayUntilThen) {
  TempDir dir;
  const fs::path wil = dir.Path() / "Hum.wil";
  Write(dir.Path() / "Hum.wil.ombrelia-00000001.old", "older");
  Write(dir.Path() / "Hum.wil.ombrelia-00000002.old", "newest");
  Write(dir.Path() / "Hum.wil.ombrelia-00000003.old", "old");
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(dir.Path() / "Hum.wil.ombrelia-00000001.old", now - std::chrono::hours(2));
  fs::last_write_time(dir.Path() / "Hum.wil.ombrelia-00000003.old", now - std::chrono::hours(1));

  RestoreMovedAside(wil);
  EXPECT_EQ(Text(wil), "newest");
  EXPECT_EQ(Listing(dir.Path()).size(), 3u);
  RemoveStaleTemporaryFiles(wil);
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil"}));
}

TEST(ReplaceTogether, PutsBothFilesInPlaceAndLeavesNoMarker) {
  TempDir dir;
  Write(dir.Path() / "Hum.wil", "old data");
  Write(dir.Path() / "Hum.WIX", "old index");
  {
    TReplacementFile data(dir.Path() / "Hum.wil");
    TReplacementFile index(dir.Path() / "Hum.WIX");
    data.Stream().WriteAt(0, "new data", 8);
    index.Stream().WriteAt(0, "new index", 9);
    CommitTogether(data, index);
  }
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil", "Hum.WIX"}));
  EXPECT_EQ(Text(dir.Path() / "Hum.wil"), "new data");
  EXPECT_EQ(Text(dir.Path() / "Hum.WIX"), "new index");
}

// A marker as a stopped save leaves it: the new data file already renamed,
// the new index still under its temporary name.
std::string Marker(const std::string& data, const std::string& dataTarget, const std::string& index,
                   const std::string& indexTarget) {
  auto line = [](const std::string& name) { return std::to_string(name.size()) + " " + name + "\n"; };
  return "ombrelia: files put in place together\n2\n" + line(data) + line(dataTarget) + line(index) +
         line(indexTarget) + "end\n";
}

TEST(ReplaceTogether, TheNextOpeningFinishesAStoppedReplacement) {
  TempDir dir;
  Write(dir.Path() / "Hum.wil", "new data");
  Write(dir.Path() / "Hum.WIX", "old index");
  Write(dir.Path() / "Hum.WIX.ombrelia-0000beef.tmp", "new index");
  Write(CommitMarkerPath(dir.Path() / "Hum.wil"),
        Marker("Hum.wil.ombrelia-0000dead.tmp", "Hum.wil", "Hum.WIX.ombrelia-0000beef.tmp", "Hum.WIX"));

  FinishInterruptedReplace(dir.Path() / "Hum.wil");
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Hum.wil", "Hum.WIX"}));
  EXPECT_EQ(Text(dir.Path() / "Hum.wil"), "new data");
  EXPECT_EQ(Text(dir.Path() / "Hum.WIX"), "new index");
  FinishInterruptedReplace(dir.Path() / "Hum.wil");  // nothing left to do
  EXPECT_EQ(Text(dir.Path() / "Hum.WIX"), "new index");
}

TEST(ReplaceTogether, AMarkerNamingOtherFilesMovesNothing) {
  struct Case {
    const char* what;
    std::string marker;
  };
  const std::string ours = "Hum.WIX.ombrelia-0000beef.tmp";
  const std::vector<Case> cases = {
      {"a new file that is not ours", Marker("notes.txt", "Hum.wil", ours, "Hum.WIX")},
      {"a file in another folder", Marker("../Hum.wil.ombrelia-0000dead.tmp", "Hum.wil", ours, "Hum.WIX")},
      {"a target outside the folder", Marker(ours, "../Hum.WIX", ours, "Hum.WIX")},
      {"another library's file", Marker(ours, "Other.WIX", ours, "Hum.WIX")},
      {"a temporary file as target", Marker(ours, "Hum.wil.ombrelia-0000dead.tmp", ours, "Hum.WIX")},
      {"a cut marker", Marker("Hum.wil.ombrelia-0000dead.tmp", "Hum.wil", ours, "Hum.WIX").substr(0, 90)},
      {"a wrong length", "ombrelia: files put in place together\n1\n99 " + ours + "\n7 Hum.WIX\nend\n"},
      {"not a marker", "hello\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.Path() / "lib");
    const fs::path lib = dir.Path() / "lib";
    for (const auto& name : {"Hum.wil", "Hum.WIX", "notes.txt", "Other.WIX", ours.c_str()}) Write(lib / name, name);
    Write(dir.Path() / "Hum.wil.ombrelia-0000dead.tmp", "outside");
    Write(dir.Path() / "Hum.WIX", "outside");
    Write(CommitMarkerPath(lib / "Hum.wil"), c.marker);

    FinishInterruptedReplace(lib / "Hum.wil");
    for (const auto& name : {"Hum.wil", "Hum.WIX", "notes.txt", "Other.WIX", ours.c_str()})
      EXPECT_EQ(Text(lib / name), name);
    EXPECT_EQ(Text(dir.Path() / "Hum.WIX"), "outside");
    EXPECT_FALSE(fs::exists(CommitMarkerPath(lib / "Hum.wil")));
  }
}

}  // namespace
}  // namespace ombrelia
