// A save killed at any moment leaves each library either as it was or as the
// save made it, both files of a pair of one version, and the library opens;
// the next save leaves nothing but the library's own files in its folder.
// The save runs in a child process that kills itself at a fault point of the
// file writer: every write, sync, rename and removal of the save is one.
// (On Windows the child is a new process of the test program: it runs the
// save named by the case, in the folder the test gives it.)
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>

#include "core/Dib.h"
#include "core/FaultPoints.h"
#include "core/FileStream.h"
#include "formats/LibraryFactory.h"
#include "formats/Quilbrent.h"
#include "formats/Wil.h"
#include "formats/Wzl.h"
#include "support/Bytes.h"
#include "support/KillPoints.h"
#include "support/PackageFixtures.h"
#include "support/TempDir.h"
#include "transfers/ConvertLibrary.h"

namespace ombrelia {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Snapshot = std::map<std::string, Bytes>;
using test::TChildEnd;
using test::TempDir;

constexpr const char* kPassword = "secret";
constexpr const char* kNewPassword = "changed";

TDIB Picture(int w, int h, uint32_t seed) {
  TDIB bmp(w, h, 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, (seed * 2654435761u + uint32_t(x * 31 + y * 17)) % 255 + 1);
  return bmp;
}

void AddPictures(TGameImages& library, int count, uint32_t seed) {
  library.BeginUpdate(-1);
  for (int i = 0; i < count; ++i) {
    TDIB picture = Picture(6 + i % 40, 5 + 2 * (i % 40), seed + uint32_t(i));
    library.Add(picture, i, -i, 0, nullptr);
  }
  if (!library.EndUpdate()) throw std::runtime_error("not saved");
}

std::unique_ptr<TGameImages> OpenWithPassword(const fs::path& path, const std::string& password) {
  auto pak = std::make_unique<TQuilbrent>(path.string());
  pak->InputPassWord(password);
  if (pak->CheckPassword()) pak->Initialize();
  return pak;
}

std::unique_ptr<TGameImages> OpenIndexed(const fs::path& path) {
  std::unique_ptr<TGameImages> library;
  if (path.extension() == ".wil") library = std::make_unique<TWil>(path.string());
  else library = std::make_unique<TWzl>(path.string());
  library->Initialize();
  return library;
}

// Images in each old library: a few by default; OMBRELIA_KILL_IMAGES makes
// them more (a library of several megabytes is written in several steps).
int OldImages(int standard) {
  const char* wanted = std::getenv("OMBRELIA_KILL_IMAGES");
  return wanted ? std::max(standard, std::atoi(wanted)) : standard;
}

void MakeLibrary(const fs::path& path, int images) {
  std::unique_ptr<TGameImages> maker;
  if (path.extension() == ".Pak") maker = std::make_unique<TQuilbrent>(path.string());
  else if (path.extension() == ".wil") maker = std::make_unique<TWil>(path.string());
  else maker = std::make_unique<TWzl>(path.string());
  if (!maker->CreateFile(8, kPassword)) throw std::runtime_error("not created");
  auto library = path.extension() == ".Pak" ? OpenWithPassword(path, kPassword) : OpenIndexed(path);
  AddPictures(*library, images, 7);
}

struct KillCase {
  const char* name;
  std::vector<std::string> files;  // the library's files, compared byte by byte
  std::vector<std::string> others;  // further files a finished save leaves in the folder
  std::string backup;  // a copy of the library's first file that the save makes
  std::function<void(const fs::path&)> makeOld;
  std::function<void(const fs::path&)> save;
  // Opens the library (finishing a stopped save); the number of its images,
  // -1 when it does not open.
  std::function<int(const fs::path&, bool saved)> open;
  // Whether the files are those the finished save wrote; byte for byte
  // unless the save writes the time into them.
  std::function<bool(const Snapshot& now, const Snapshot& after)> isNew = {};
  // The fault points the save passes at least.
  int64_t minFaultPoints = 6;
};

bool IsNew(const KillCase& c, const Snapshot& now, const Snapshot& after) {
  return c.isNew ? c.isNew(now, after) : now == after;
}

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

int CountOf(const std::unique_ptr<TGameImages>& library) {
  return library && library->Initialized() ? library->ImageCount() : -1;
}

std::vector<KillCase> Cases() {
  auto importInto = [](const std::string& file) {
    return [file](const fs::path& dir) {
      auto library = file == "Hum.Pak" ? OpenWithPassword(dir / file, kPassword) : OpenIndexed(dir / file);
      AddPictures(*library, 1, 99);
    };
  };
  auto openIndexed = [](const std::string& file) {
    return [file](const fs::path& dir, bool) { return CountOf(OpenIndexed(dir / file)); };
  };
  return {
      {"ImportIntoWil", {"Hum.wil", "Hum.WIX"}, {}, "",
       [](const fs::path& dir) { MakeLibrary(dir / "Hum.wil", OldImages(3)); }, importInto("Hum.wil"), openIndexed("Hum.wil")},
      {"ImportIntoWzl", {"Hum.wzl", "Hum.wzx"}, {}, "",
       [](const fs::path& dir) { MakeLibrary(dir / "Hum.wzl", OldImages(3)); }, importInto("Hum.wzl"), openIndexed("Hum.wzl")},
      {"ImportIntoPackage", {"Hum.Pak"}, {}, "",
       [](const fs::path& dir) { MakeLibrary(dir / "Hum.Pak", OldImages(3)); }, importInto("Hum.Pak"),
       [](const fs::path& dir, bool) { return CountOf(OpenWithPassword(dir / "Hum.Pak", kPassword)); }},
      {"ChangePasswordWithBackup", {"Hum.Pak"}, {"Hum.Pak.bak"}, "Hum.Pak.bak",
       [](const fs::path& dir) { MakeLibrary(dir / "Hum.Pak", OldImages(3)); },
       [](const fs::path& dir) {
         auto library = OpenWithPassword(dir / "Hum.Pak", kPassword);
         if (!static_cast<TQuilbrent&>(*library).ChangePassword(kNewPassword, true))
           throw std::runtime_error("password not changed");
       },
       [](const fs::path& dir, bool saved) {
         return CountOf(OpenWithPassword(dir / "Hum.Pak", saved ? kNewPassword : kPassword));
       }},
      {"NewWilOverAnExistingOne", {"Hum.wil", "Hum.WIX"}, {}, "",
       [](const fs::path& dir) { MakeLibrary(dir / "Hum.wil", OldImages(3)); },
       [](const fs::path& dir) {
         if (!TWil((dir / "Hum.wil").string()).CreateFile(16, "")) throw std::runtime_error("not created");
       },
       openIndexed("Hum.wil")},
      {"NewWzlOverAnExistingOne", {"Hum.wzl", "Hum.wzx"}, {}, "",
       [](const fs::path& dir) { MakeLibrary(dir / "Hum.wzl", OldImages(3)); },
       [](const fs::path& dir) {
         if (!TWzl((dir / "Hum.wzl").string()).CreateFile(8, "")) throw std::runtime_error("not created");
       },
       openIndexed("Hum.wzl")},
      {"NewPackageOverAnExistingOne", {"Hum.Pak"}, {}, "",
       [](const fs::path& dir) { MakeLibrary(dir / "Hum.Pak", OldImages(3)); },
       [](const fs::path& dir) {
         if (!TQuilbrent((dir / "Hum.Pak").string()).CreateFile(8, kPassword))
           throw std::runtime_error("not created");
       },
       [](const fs::path& dir, bool) { return CountOf(OpenWithPassword(dir / "Hum.Pak", kPassword)); },
       // A new package holds its creation time: as long as the one written
       // before and empty (its count is checked too).
       [](const Snapshot& now, const Snapshot& after) {
         return now.at("Hum.Pak").size() == after.at("Hum.Pak").size();
       },
       5},
      // Opening an old package that still carries its key writes it a check
      // code over its first bytes; one under the signature "Quilbrent" also
      // gets the signature "D3DM2".
      {"OldPackageHeaderUpgradedAtOpening", {"Hum.Pak"}, {}, "",
       [](const fs::path& dir) {
         test::PakFixture f;
         f.signature = "Quilbrent";
         f.newerLayout = false;
         f.checkTextVersion = -1;
         f.keyInHeader = true;
         f.password = kPassword;
         test::PakImage image;
         image.width = 4;
         image.height = 2;
         image.block = Bytes(8, 7);
         f.images = {image};
         test::WritePakFixture((dir / "Hum.Pak").string(), f);
       },
       [](const fs::path& dir) {
         if (CountOf(OpenWithPassword(dir / "Hum.Pak", kPassword)) != 1) throw std::runtime_error("not opened");
       },
       // Counted on a copy: opening the package itself would upgrade it.
       [](const fs::path& dir, bool) {
         TempDir scratch;
         fs::copy_file(dir / "Hum.Pak", scratch.Path() / "Hum.Pak");
         return CountOf(OpenWithPassword(scratch.Path() / "Hum.Pak", kPassword));
       },
       {}, 2},
      {"ConvertIntoExistingWzl", {"Out.Wzl", "Out.wzx"}, {"Src.wil", "Src.WIX"}, "",
       [](const fs::path& dir) {
         MakeLibrary(dir / "Src.wil", OldImages(4));
         MakeLibrary(dir / "Out.wzl", 2);
         fs::rename(dir / "Out.wzl", dir / "Out.Wzl");
       },
       [](const fs::path& dir) {
         if (!ConvertFile((dir / "Src.wil").string(), (dir / "Out.Wzl").string(), "", ckWilToWzl, 0))
           throw std::runtime_error("not converted");
       },
       openIndexed("Out.Wzl")},
  };
}

const KillCase& CaseNamed(const std::string& name) {
  static const std::vector<KillCase> cases = Cases();
  for (const KillCase& c : cases)
    if (name == c.name) return c;
  throw std::logic_error("no case named " + name);
}

// What the children run: a case's save or opening in a folder, a delete of
// the first image of a library.
[[maybe_unused]] const bool kChildWorks =
    test::RegisterChildWork("KilledSave.Save",
                            [](const auto& args) { CaseNamed(args.at(0)).save(fs::path(args.at(1))); }) &&
    test::RegisterChildWork("KilledSave.Open",
                            [](const auto& args) { CaseNamed(args.at(0)).open(fs::path(args.at(1)), false); }) &&
    test::RegisterChildWork("KilledSave.Delete",
                            [](const auto& args) { OpenIndexed(fs::path(args.at(0)))->Delete(0, 1); });

Snapshot Read(const fs::path& dir, const std::vector<std::string>& files) {
  Snapshot bytes;
  for (const auto& file : files) bytes[file] = test::ReadFile((dir / file).string());
  return bytes;
}

// Names as the folder's file system tells them apart: in lower case where
// names differing in case only are one file (Windows), which keeps the
// spelling a file had before it was replaced.
std::set<std::string> AsTold(const fs::path& dir, const std::set<std::string>& names) {
  if (test::NamesDifferInCase(dir)) return names;
  std::set<std::string> lower;
  for (std::string name : names) {
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    lower.insert(name);
  }
  return lower;
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return AsTold(dir, names);
}

class KilledSave : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSave, LeavesTheOldOrTheNewLibraryAndNoLitter) {
  const KillCase& c = GetParam();
  TempDir root;

  // The library before and after the save, and how many fault points the
  // save passes. Each try starts from a copy of the same old library.
  const fs::path old = root.Path() / "old";
  fs::create_directory(old);
  c.makeOld(old);
  const fs::path reference = root.Path() / "reference";
  fs::copy(old, reference);
  const Snapshot before = Read(reference, c.files);
  const int countBefore = c.open(reference, false);
  SetKillAtFaultPoint(0);
  c.save(reference);
  const int64_t total = FaultPointsPassed();
  const Snapshot after = Read(reference, c.files);
  const int countAfter = c.open(reference, true);
  ASSERT_NE(before, after);
  ASSERT_GE(countBefore, 0);
  ASSERT_GE(countAfter, 0);
  ASSERT_GE(total, c.minFaultPoints);

  std::set<std::string> finished(c.files.begin(), c.files.end());
  finished.insert(c.others.begin(), c.others.end());
  EXPECT_EQ(Listing(reference), AsTold(reference, finished));

  for (const int64_t point : test::KillPointsToTry(total, 40, 20261213)) {
    SCOPED_TRACE("killed at fault point " + std::to_string(point) + " of " + std::to_string(total));
    const fs::path dir = root.Path() / ("killed-" + std::to_string(point));
    fs::copy(old, dir);
    ASSERT_EQ(test::RunInChild(point, "KilledSave.Save", {c.name, dir.string()}), TChildEnd::Killed);

    // An opening killed in turn while it finishes the save, again and again,
    // until one completes.
    int reopened = 0;
    while (test::RunInChild(++reopened, "KilledSave.Open", {c.name, dir.string()}) == TChildEnd::Killed) {
      ASSERT_LT(reopened, 20);
    }

    const Snapshot now = Read(dir, c.files);
    const bool saved = IsNew(c, now, after);
    ASSERT_TRUE(now == before || saved) << "the files are of two versions";
    EXPECT_EQ(c.open(dir, saved), saved ? countAfter : countBefore);
    if (!c.backup.empty() && fs::exists(dir / c.backup)) {
      EXPECT_EQ(test::ReadFile((dir / c.backup).string()), before.at(c.files[0]));
    }

    if (saved) {
      EXPECT_EQ(Listing(dir), AsTold(dir, finished));
    } else {
      // A save finished afterwards removes what the killed one left behind.
      c.save(dir);
      EXPECT_TRUE(IsNew(c, Read(dir, c.files), after));
      EXPECT_EQ(Listing(dir), AsTold(dir, finished));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachKind, KilledSave, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary files of a save killed while it wrote them (a hundred
// megabytes each for a large import) go when the library is opened, not only
// at its next save; files of other names, of other libraries, and those of a
// save running now (in this process or another) stay.
TEST(KilledSaveLitter, OpeningRemovesWhatAKilledSaveLeftAndNothingElse) {
  TempDir root;
  const fs::path dir = root.Path();
  const fs::path wil = dir / "Hum.wil";
  {
    TWil library(wil.string());
    ASSERT_TRUE(library.CreateFile(8, ""));
    library.Initialize();
    AddPictures(library, 6, 1);
  }
  // A delete killed after it wrote both new files, before it put them in place.
  const auto listing = [&] { return Listing(dir); };
  const std::set<std::string> own = listing();
  bool littered = false;
  for (int64_t point = 1; point < 40 && !littered; ++point) {
    ASSERT_EQ(test::RunInChild(point, "KilledSave.Delete", {wil.string()}), TChildEnd::Killed);
    std::set<std::string> now = listing();
    littered = now.size() == own.size() + 2 && !fs::exists(dir / "Hum.wil.ombrelia-commit");
    if (!littered) {
      for (const auto& name : now)
        if (!own.count(name)) fs::remove(dir / name);
    }
  }
  ASSERT_TRUE(littered);

  const std::set<std::string> others = {"Hum.wil.bak", "Hum.wil.ombrelia-notours.tmp", "Hum.wil.tmp",
                                        "Other.wil.ombrelia-0123abcd.tmp", "xHum.wil.ombrelia-0123abcd.tmp"};
  for (const auto& name : others) test::WriteFile((dir / name).string(), Bytes(3, 1));
  TReplacementFile running(wil);  // a save under way: its temporary file is in use
  const std::string runningName = running.TemporaryPath().filename().string();

  TOpenOptions options;
  auto library = OpenLibrary(wil.string(), options);
  ASSERT_TRUE(library && library->Initialized());
  EXPECT_EQ(library->ImageCount(), 6);
  std::set<std::string> expected = own;
  expected.insert(others.begin(), others.end());
  expected.insert(runningName);
  EXPECT_EQ(listing(), AsTold(dir, expected));
}

}  // namespace
}  // namespace ombrelia
