// Converting as a command: a source of the wrong kind is refused with
// nothing written, and a folder conversion goes on past it and counts it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LibraryFixtures.h"
#include "support/TestLibraries.h"
#include "transfers/ConvertFolder.h"

namespace ombrelia {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

size_t FilesIn(const std::string& folder) {
  return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A file read by the reader of another format finds no image in it: the
// conversion names the file and the format expected and writes nothing. An
// empty library of the right kind still converts.
TEST(ConvertRefusal, AFileOfAnotherKindIsRefused) {
  TempDir dir;
  const std::string wil = test::WriteTestLibrary(dir, "Hum", t_Wil, 8, test::SampleImages(3, 8));
  const std::string wzl = test::WriteTestLibrary(dir, "Mon", t_Wzl, 8, test::SampleImages(2, 8));
  const struct {
    std::string source;
    TConvertKind kind;
    const char* expected;
  } cases[] = {
      {wil, ckWisToPak, "WIS"},
      {wzl, ckWisToPak, "WIS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TConvertOptions o;
    o.kind = c.kind;
    const size_t before = FilesIn(dir.Path().string());
    const TTransferResult r = ConvertLibraryFile(c.source, dir.File("out.Pak"), o);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.message.empty()) << r.message;
    EXPECT_NE(r.error.find(c.source), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(std::string("not a ") + c.expected + " library"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
    EXPECT_EQ(FilesIn(dir.Path().string()), before);
  }

  // Empty libraries of the right kind are no refusal.
  for (TImageType type : {t_Wil, t_Wzl}) {
    const std::string empty = test::WriteTestLibrary(dir, "empty", type, 8, {});
    TConvertOptions o;
    o.kind = type == t_Wil ? ckWilToPak : ckWzlToPak;
    const TTransferResult r = ConvertLibraryFile(empty, dir.File("empty.Pak"), o);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.message, "转换成功 ！！！");
    EXPECT_EQ(test::OpenTestLibrary(dir.File("empty.Pak"))->RecordCount(), 0);
    fs::remove(dir.File("empty.Pak"));
  }
}

TEST(ConvertFolder, GoesOnPastARefusedFileAndCountsIt) {
  TempDir dir;
  fs::create_directory(dir.File("src"));
  fs::create_directory(dir.File("out"));
  test::WriteTestLibrary(dir, "src/a", t_Wzl, 8, test::SampleImages(2, 8));
  test::WriteFile(dir.File("src/b.wzl"), test::Bytes(500, 0x41));  // no index beside it
  test::WriteFile(dir.File("src/b.wzx"), test::Bytes(10, 0));      // an index too short to read
  test::WriteTestLibrary(dir, "src/c", t_Wzl, 8, test::SampleImages(3, 8));

  struct Recorder : IConvertProgress {
    std::vector<std::string> begun, ended;
    int files = 0;
    void BeginFile(const std::string& source, const std::string&, int number, int count) override {
      begun.push_back(fs::path(source).filename().string() + " " + std::to_string(number) + "/" +
                      std::to_string(count));
    }
    void EndFile(const std::string& source, const TTransferResult& result) override {
      ended.push_back(fs::path(source).filename().string() + (result.ok ? " ok" : " failed"));
    }
  } progress;
  TConvertOptions o;
  o.kind = ckWzlToPak;
  o.password = test::kPakPassword;
  const TTransferResult r = ConvertFolder(dir.File("src"), dir.File("out"), o, &progress);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.failed, 1);
  EXPECT_NE(r.error.find("b.wzl"), std::string::npos) << r.error;
  EXPECT_EQ(progress.begun, (std::vector<std::string>{"a.wzl 1/3", "b.wzl 2/3", "c.wzl 3/3"}));
  EXPECT_EQ(progress.ended, (std::vector<std::string>{"a.wzl ok", "b.wzl failed", "c.wzl ok"}));
  EXPECT_EQ(test::OpenTestLibrary(dir.File("out/c.Pak"))->RecordCount(), 3);
  EXPECT_EQ(FilesIn(dir.File("out")), 2u);

  // Missing folders convert nothing and say which folder is missing.
  EXPECT_EQ(ConvertFolder(dir.File("none"), dir.File("out"), o).message, "需要设置转换的文件目录 ！！！");
  EXPECT_EQ(ConvertFolder(dir.File("src"), dir.File("none"), o).message, "需要设置新文件的保存目录 ！！！");
  // A folder without sources is converted without a failure.
  const TTransferResult none = ConvertFolder(dir.File("out"), dir.File("out"), o);
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.message, "转换成功 ！！！");
}

}  // namespace
}  // namespace ombrelia
