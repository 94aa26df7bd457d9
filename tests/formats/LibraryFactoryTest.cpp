// Deciding a file's format and opening libraries of every format, with the
// password rounds of packages.
#include <gtest/gtest.h>

#include "formats/LibraryFactory.h"
#include "formats/PakPasswordList.h"
#include "formats/Quilbrent.h"
#include "formats/Settings.h"
#include "support/DamagedLibraries.h"
#include "support/LibraryFixtures.h"
#include "support/PackageFixtures.h"
#include "support/TempDir.h"
#include "support/TestLibraries.h"

namespace ombrelia {
namespace {

using test::Bytes;
using test::TempDir;

// The extension is matched without regard to case, and a name with an unknown extension ("a.png")
// or none at all ("noext") falls back to t_Wil rather than failing.
TEST(Detect, ExtensionsInAnyCase) {
  struct Case {
    std::string name;
    TImageType type;
  };
  for (const Case& c : {Case{"a.Wil", t_Wil}, Case{"a.WIL", t_Wil}, Case{"a.wzl", t_Wzl}, Case{"a.WzL", t_Wzl},
                        Case{"a.wis", t_Wis}, Case{"a.WIS", t_Wis}, Case{"a.png", t_Wil}, Case{"noext", t_Wil}}) {
    EXPECT_EQ(DetectImageType(c.name), c.type) << c.name;
  }
}

// A file named .PAK is judged by its leading bytes, not its name. The first four cases must come
// out t_Quilbrent. "Hello", the two-byte start "D3" and an empty file all fall back to t_Wil.
TEST(Detect, PackagesBySignature) {
  TempDir dir;
  struct Case {
    Bytes bytes;
    TImageType type;
  };
  // In the second and third cases the leading 9 and 10 equal the lengths of the text that follows.
  // The third case is lower case, so the signature match also ignores case.
  const std::vector<Case> cases = {
      {{'d', '3', 'd', 'm', '2', 0}, t_Quilbrent},
      {{9, 'Q', 'U', 'I', 'L', 'B', 'R', 'E', 'N', 'T', 0, 0, 0}, t_Quilbrent},
      {{10, 'q', 'u', 'i', 'l', 'b', 'r', 'e', 'n', 't', '2', 0, 0}, t_Quilbrent},
      {{'Q', 'u', 'i', 'l', 'b', 'r', 'e', 'n', 't'}, t_Quilbrent},
      {{'H', 'e', 'l', 'l', 'o'}, t_Wil},
      {{'D', '3'}, t_Wil},
      {{}, t_Wil},
  };
  for (const Case& c : cases) {
    // The same file is rewritten for every case, so each detection sees only that case's bytes.
    test::WriteFile(dir.File("a.PAK"), c.bytes);
    EXPECT_EQ(DetectImageType(dir.File("a.PAK")), c.type);
  }
  // Unlike unreadable contents, which give t_Wil, a file that does not exist throws EFileError, so
  // detection must open the file.
  EXPECT_THROW(DetectImageType(dir.File("missing.pak")), EFileError);
}

// Scripted answers to the password prompt.
class ScriptedPrompt : public IPasswordSource {
public:
  explicit ScriptedPrompt(std::vector<std::optional<std::string>> answers) : m_Answers(std::move(answers)) {}
  // Each call is logged as the last password tried plus " (retry)" when the prompt repeats. The
  // front answer is then taken off the list. Once the list is used up, it returns nullopt, the
  // same as a cancelled prompt.
  std::optional<std::string> AskPassword(const std::string&, const std::string& lastTried, bool retry) override {
    asked.push_back(lastTried + (retry ? " (retry)" : ""));
    if (m_Answers.empty()) return std::nullopt;
    auto answer = m_Answers.front();
    m_Answers.erase(m_Answers.begin());
    return answer;
  }
  // The prompt log that each case compares with its expected list.
  std::vector<std::string> asked;

private:
  std::vector<std::optional<std::string>> m_Answers;
};

TEST(OpenLibrary, PackagePasswordRounds) {
  TempDir dir;
  test::PakFixture f;
  f.images = {test::PakImage{false, 3, 0, 0, 0, 4, 4, 0, 0, Bytes(16, 1)}};
  f.password = "secret";
  test::WritePakFixture(dir.File("a.pak"), f);
  // "torvelink" is the built-in default password that LoadSettings gives when no settings file
  // exists. An empty answer therefore opens d.pak but not a.pak.
  f.password = "torvelink";
  test::WritePakFixture(dir.File("d.pak"), f);

  // The list gives a.pak's password, so a case that uses it opens without any prompt.
  TPakPasswordList listed(dir.Path());
  listed.Entries() = {{"a.pak", "secret"}};
  struct Case {
    std::string file;
    bool useList;
    std::vector<std::optional<std::string>> answers;
    bool opens;
    std::vector<std::string> asked;
  };
  // In the fifth case, an empty answer after a wrong one is tried as typed, not as the default, so
  // a.pak refuses it. The third prompt then gets nullopt because the answers have run out, and
  // opening gives up.
  const std::vector<Case> cases = {
      {"a.pak", true, {}, true, {}},                                          // listed: no prompt
      {"a.pak", false, {"secret"}, true, {""}},                               // asked once
      {"d.pak", false, {""}, true, {""}},                                     // empty answer: the default
      {"a.pak", false, {"wrong", "secret"}, true, {"", "wrong (retry)"}},     // asked again
      {"a.pak", false, {"wrong", ""}, false, {"", "wrong (retry)", " (retry)"}},  // "" taken as typed later
      {"a.pak", false, {std::nullopt}, false, {""}},                          // cancelled
  };
  for (const Case& c : cases) {
    ScriptedPrompt prompt(c.answers);
    TOpenOptions options;
    options.passwords = c.useList ? &listed : nullptr;
    options.prompt = &prompt;
    auto library = OpenLibrary(dir.File(c.file), options);
    // A refused or cancelled password makes OpenLibrary return nullptr rather than throw.
    EXPECT_EQ(library != nullptr, c.opens) << c.file << " " << c.answers.size();
    if (library) {
      EXPECT_TRUE(library->Initialized());
      EXPECT_EQ(library->RecordCount(), 1);
    }
    EXPECT_EQ(prompt.asked, c.asked);
  }
}

TEST(OpenLibrary, EveryFormatWithProgress) {
  TempDir dir;
  test::WilFixture wil;
  wil.images = {test::WilImage{4, 4, 0, 0, Bytes(16, 1)}};
  WriteWilFixture(dir.File("a.wil"), wil);
  // Because b.pak holds WIL bytes and no package signature, it opens as a WIL library despite its
  // extension.
  WriteWilFixture(dir.File("b.pak"), wil);  // no package signature: a WIL library
  test::WriteWisFixture(dir.File("c.wis"), {{false, 4, 1, 0, 0, {1, 2, 3, 4}}});
  test::WriteWzlFixture(dir.File("d.wzl"), {test::WzlBlock{false, 3, 4, 4, 0, 0, 0, Bytes(16, 1)}});
  for (const std::string name : {"a.wil", "b.pak", "c.wis", "d.wzl"}) {
    int reads = 0;
    TOpenOptions options;
    options.onRead = [&](TGameImages&) { ++reads; };
    auto library = OpenLibrary(dir.File(name), options);
    ASSERT_NE(library, nullptr) << name;
    EXPECT_TRUE(library->Initialized()) << name;
    EXPECT_EQ(library->ImageCount(), 1) << name;
    // onRead runs exactly once for each format except WIS, which never calls it.
    EXPECT_EQ(reads, name == "c.wis" ? 0 : 1) << name;
  }
}

TEST(Settings, FileOverridesTheBuiltInValues) {
  TempDir dir;
  // Spaces around '=', a lower-case section and key name ("[text]", "codepage") and a ';' comment
  // line are all accepted. HeaderKey1=0x10 is read as hexadecimal and comes out as 16.
  const std::string text =
      "; another writer's packages\n[Package]\nDefaultPassword = open sesame\nHeaderKey1=0x10\nCheckText2=ABCDEFGHIJ\n"
      "ChainFill=7\n[text]\ncodepage=GB18030\n";
  test::WriteFile(dir.File("Settings.ini"), Bytes(text.begin(), text.end()));
  const TOmbreliaSettings s = LoadSettings(dir.File("Settings.ini"));
  EXPECT_EQ(s.Secrets.DefaultPassword, "open sesame");
  EXPECT_EQ(s.Secrets.HeaderKeyNumbers[1], 16u);
  // Keys the file leaves out keep their built-in values, one by one, even within an array.
  EXPECT_EQ(s.Secrets.HeaderKeyNumbers[0], TPackageSecrets{}.HeaderKeyNumbers[0]);
  EXPECT_EQ(s.Secrets.CheckTexts[2], "ABCDEFGHIJ");
  EXPECT_EQ(s.Secrets.ChainFill, 7);
  EXPECT_EQ(s.CodePage, "GB18030");
  // Without MaxImageMB the limit stays at 256 MB, which is 268435456 bytes.
  EXPECT_EQ(s.MaxImageBytes, int64_t(256) << 20);

  // A missing settings file is not an error; it gives the built-in values.
  const TOmbreliaSettings missing = LoadSettings(dir.File("none.ini"));
  EXPECT_EQ(missing.Secrets.DefaultPassword, "torvelink");
  EXPECT_EQ(missing.CodePage, "GBK");

  // "16" becomes 16 << 20 = 16777216 bytes. "0" and "99999" are rejected and leave the 256 MB
  // default.
  for (const auto& [value, bytes] : {std::pair<std::string, int64_t>{"16", int64_t(16) << 20},
                                     {"0", int64_t(256) << 20}, {"99999", int64_t(256) << 20}}) {
    const std::string images = "[Images]\nMaxImageMB=" + value + "\n";
    test::WriteFile(dir.File("images.ini"), Bytes(images.begin(), images.end()));
    EXPECT_EQ(LoadSettings(dir.File("images.ini")).MaxImageBytes, bytes) << value;
  }

  // Each unusable value is dropped on its own and its default kept. Here that is an empty check
  // text, ChainFill=300 and a negative header key.
  const std::string bad = "[Package]\nCheckText0=\nChainFill=300\nHeaderKey0=-1\n";
  test::WriteFile(dir.File("bad.ini"), Bytes(bad.begin(), bad.end()));
  const TOmbreliaSettings fallback = LoadSettings(dir.File("bad.ini"));
  EXPECT_EQ(fallback.Secrets.CheckTexts[0], TPackageSecrets{}.CheckTexts[0]);  // unusable: defaults kept
  EXPECT_EQ(fallback.Secrets.ChainFill, TPackageSecrets{}.ChainFill);
  EXPECT_EQ(fallback.Secrets.HeaderKeyNumbers[0], TPackageSecrets{}.HeaderKeyNumbers[0]);
}

TEST(Settings, OtherSecretsOpenOnlyTheirOwnPackages) {
  TempDir dir;
  TPackageSecrets other;
  other.HeaderKeyNumbers = {1, 2, 3};
  other.CheckTexts = {"aaaaa", "bbbbbbbbb", "cccccccccc"};
  other.ChainFill = 0x11;
  test::PakFixture f;
  f.images = {test::PakImage{false, 3, 0, 0, 0, 4, 4, 0, 0, Bytes(16, 1)}};
  // The package is written with secrets that differ from the built-in ones.
  test::WritePakFixture(dir.File("a.pak"), f, other);

  TQuilbrent ours(dir.File("a.pak"));
  ours.InputPassWord("secret");
  // With the built-in secrets, even the password the package was written with is refused. Only a
  // TQuilbrent given the same secrets accepts it.
  EXPECT_FALSE(ours.CheckPassword());
  TQuilbrent theirs(dir.File("a.pak"), other);
  theirs.InputPassWord("secret");
  EXPECT_TRUE(theirs.CheckPassword());
}

}  // namespace
}  // namespace ombrelia

namespace ombrelia {
namespace {

TEST(OpenLibrary, StorageOfEachImage) {
  TempDir dir;
  test::WilFixture wil;
  wil.images = {test::WilImage{4, 4, 0, 0, Bytes(16, 1)}};
  WriteWilFixture(dir.File("a.wil"), wil);
  test::WriteWisFixture(dir.File("b.wis"), {{true, 4, 1, 0, 0, {4, 9}}, {false, 4, 1, 0, 0, {1, 2, 3, 4}}});
  test::WzlBlock empty;
  empty.empty = true;
  test::WriteWzlFixture(dir.File("c.wzl"), {test::ZlibBlock(3, 4, 4, Bytes(16, 2)), empty});
  test::PakFixture pak;
  pak.signature = "D3DM2";
  pak.newerLayout = false;
  pak.password = "torvelink";
  test::PakImage runs;
  runs.blockType = 1;
  runs.width = 4;
  runs.height = 4;
  // This run-coded block and the zlib block after it make d.pak's images 0 and 1 report "rle" and
  // "zlib".
  runs.block = {0x8F, 3};
  test::PakImage zlib = runs;
  zlib.blockType = 2;
  zlib.block = test::Zlib(Bytes(16, 3));
  pak.images = {runs, zlib};
  test::WritePakFixture(dir.File("d.pak"), pak);

  struct Case {
    std::string file;
    std::vector<std::string> storage;
  };
  // The WZL block marked empty reports an empty storage name, not "none".
  for (const Case& c : {Case{"a.wil", {"none"}}, Case{"b.wis", {"rle", "none"}}, Case{"c.wzl", {"zlib", ""}},
                        Case{"d.pak", {"rle", "zlib"}}}) {
    // The single empty answer stands for the default password, which d.pak was written with. The
    // other formats never ask.
    ScriptedPrompt prompt({""});
    TOpenOptions options;
    options.prompt = &prompt;
    auto library = OpenLibrary(dir.File(c.file), options);
    ASSERT_NE(library, nullptr) << c.file;
    for (size_t i = 0; i < c.storage.size(); ++i) EXPECT_EQ(library->StorageOf(int32_t(i)), c.storage[i]) << c.file;
    // An index past the last image gives an empty name rather than throwing.
    EXPECT_EQ(library->StorageOf(99), "");
  }
}

// What opening finds wrong, for every damaged kind: what cannot be a
// library of its kind is unreadable, what is readable but lacks images is
// damaged, and the images held are those that exist, whatever the header
// claims.
TEST(LibraryDamage, EachDamagedKindIsDiagnosedAndHoldsOnlyTheImagesThatExist) {
  // Each damaged kind gets its own folder, so no case sees another case's files.
  for (const test::DamagedLibrary& c : test::DamagedLibraries()) {
    TempDir dir;
    const std::string path = c.write(dir);
    auto library = test::OpenTestLibrary(path);
    ASSERT_NE(library, nullptr) << c.name;
    const TLibraryDamage damage = library->Diagnose();
    EXPECT_EQ(damage.kind, c.expected) << c.name << ": " << damage.cause;
    // The cause text is empty exactly when the library is judged sound.
    EXPECT_EQ(damage.cause.empty(), c.expected == TLibraryDamage::dkSound) << c.name;
    EXPECT_EQ(library->ImageCount(), c.images) << c.name;
  }
}

// A file whose header can take no password (a damaged signature or header,
// or no package at all) is reported as damaged before any password is
// asked, instead of one refused password after another.
TEST(OpenLibrary, APackageWithoutAPasswordCheckIsReportedNotAskedFor) {
  TempDir dir;
  test::PakFixture f;
  f.images = {test::PakImage{false, 3, 0, 0, 0, 4, 4, 0, 0, Bytes(16, 1)}};
  f.checkTextVersion = -1;  // a version-2 header without its check code
  test::WritePakFixture(dir.File("nocheck.pak"), f);
  f.checkTextVersion = 2;
  Bytes damaged = test::WritePakFixture(dir.File("damaged.pak"), f);
  // Bytes 13 to 268 are replaced by the low byte of i * 7, wiping the header area that follows the
  // signature.
  for (size_t i = 13; i < 13 + 256; ++i) damaged[i] = uint8_t(i * 7);  // the header area overwritten
  test::WriteFile(dir.File("damaged.pak"), damaged);
  for (const std::string name : {"nocheck.pak", "damaged.pak"}) {
    // The right password is offered twice, so any prompt would be answered and would show in the
    // log.
    ScriptedPrompt prompt({"secret", "secret"});
    TOpenOptions options;
    options.prompt = &prompt;
    try {
      OpenLibrary(dir.File(name), options);
      ADD_FAILURE() << name << " opened";
    } catch (const EFileError& e) {
      // The message must name the file, followed by a closing quote and "is damaged or not a
      // package".
      EXPECT_NE(std::string(e.what()).find(dir.File(name) + "\" is damaged or not a package"), std::string::npos)
          << e.what();
    }
    // No prompt may be asked before the damage is reported.
    EXPECT_TRUE(prompt.asked.empty()) << name;
  }
}

}  // namespace
}  // namespace ombrelia
