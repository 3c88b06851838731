// lexora::Model through liblexora.so: every load failure comes back as the
// right status with a reason and no model, and user entries act as lines of
// "Modify.txt" would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lexora/analyzer.h"
#include "lexora/lexora.h"
#include "lexora/model.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using lexora::Analyzer;
using lexora::Model;
using lexora::StatusCode;
using testing::TempDrive;

// Binary mode keeps every byte as stored, which the dictionary and statistics files need. A file
// that cannot be opened gives an empty string and no error, so a wrong path shows up only in the
// checks that use the bytes.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string GoldenData(const std::string& name) {
  return ReadBytes(testing::GoldenDir() + "/data/" + name);
}

// A data folder holding the golden data files.
class GoldenFolder {
 public:
  // Copies each golden file into a temporary drive, so a test can delete, cut or replace its data
  // without touching the golden files or another test's folder.
  GoldenFolder() {
    for (const char* name : {"DoZezu.dic", "lexical.ctx", "Modify.txt"}) {
      drive_.WriteData(name, GoldenData(name));
    }
  }
  std::string folder() const { return drive_.DataFolder(); }
  // This and the two methods below are const because the setups of the failure table get the
  // folder by const reference.
  void Write(const std::string& name, const std::string& bytes) const { drive_.WriteData(name, bytes); }
  // The name is appended directly, which relies on folder() ending in "/". Removing a file that is
  // not there is no error.
  void Remove(const std::string& name) const { std::filesystem::remove(folder() + name); }
  void MakeFolder(const std::string& name) const {
    // The file has to go first: a directory cannot be created under a name that a file still
    // holds.
    Remove(name);
    std::filesystem::create_directory(folder() + name);
  }

 private:
  TempDrive drive_;
};

// The loads after the first get a pointer that already holds a model, and for them only the status
// is checked.
TEST(ModelLoadTest, SoundFoldersLoad) {
  GoldenFolder golden;
  std::string folder = golden.folder();
  std::unique_ptr<Model> model;
  lexora::Status status = Model::Load(folder, &model);
  EXPECT_TRUE(status.ok()) << status.ToString();
  EXPECT_NE(model, nullptr);
  folder.pop_back();  // the trailing "/" is optional
  status = Model::Load(folder, &model);
  EXPECT_TRUE(status.ok()) << status.ToString();
  // Without "Modify.txt": nothing to add.
  golden.Remove("Modify.txt");
  status = Model::Load(folder, &model);
  EXPECT_TRUE(status.ok()) << status.ToString();
  // The data files that the build installs.
  status = Model::Load(testing::GoldenDir() + "/../../data", &model);
  EXPECT_TRUE(status.ok()) << status.ToString();
}

// Each case starts from a fresh golden folder and spoils one file in it, so the status and message
// can only come from that one change.
TEST(ModelLoadTest, EveryFailureIsReportedWithItsReason) {
  // Read once, for the setups that cut or extend the real bytes. Those lambdas capture the two
  // strings by reference, so the strings must outlive the table.
  const std::string dictionary = GoldenData("DoZezu.dic");
  const std::string statistics = GoldenData("lexical.ctx");
  using Setup = std::function<void(const GoldenFolder&)>;
  struct Case {
    const char* what;
    Setup setup;
    StatusCode want;
    const char* reason;  // part of the message
  };
  // The reason is only a part of the message, so the wording around it may change. Where a folder
  // takes a file's place, just the file name is looked for.
  const Case cases[] = {
      {"no dictionary", [](const GoldenFolder& g) { g.Remove("DoZezu.dic"); },
       StatusCode::kNotFound, "DoZezu.dic: not found"},
      {"no statistics", [](const GoldenFolder& g) { g.Remove("lexical.ctx"); },
       StatusCode::kNotFound, "lexical.ctx: not found"},
      {"dictionary is a folder", [](const GoldenFolder& g) { g.MakeFolder("DoZezu.dic"); },
       StatusCode::kIOError, "DoZezu.dic"},
      {"statistics is a folder", [](const GoldenFolder& g) { g.MakeFolder("lexical.ctx"); },
       StatusCode::kIOError, "lexical.ctx"},
      {"additions are a folder", [](const GoldenFolder& g) { g.MakeFolder("Modify.txt"); },
       StatusCode::kIOError, "Modify.txt"},
      {"empty dictionary file", [](const GoldenFolder& g) { g.Write("DoZezu.dic", ""); },
       StatusCode::kCorruption, "too short"},
      {"bucket count 0",
       [](const GoldenFolder& g) { g.Write("DoZezu.dic", testing::Int32Bytes(0)); },
       StatusCode::kCorruption, "not positive"},
      {"dictionary cut in an entry",
       [](const GoldenFolder& g) {
         // Two buckets, the second with one entry of which 5 bytes are there.
         g.Write("DoZezu.dic", testing::Int32Bytes(2) + testing::Int32Bytes(0) +
                                   testing::Int32Bytes(1) + std::string("\x00\x6E\x05\x00\x00", 5));
       },
       StatusCode::kCorruption, "entry 0 of bucket 1 is cut short"},
      {"dictionary ends before a bucket count",
       [&](const GoldenFolder& g) { g.Write("DoZezu.dic", dictionary.substr(0, 4 + 4 * 10)); },
       StatusCode::kCorruption, "ends before its count"},
      {"negative entry count",
       [](const GoldenFolder& g) {
         // Two buckets are announced: the first holds 0 entries, the second claims -1.
         g.Write("DoZezu.dic", testing::Int32Bytes(2) + testing::Int32Bytes(0) + testing::Int32Bytes(-1));
       },
       StatusCode::kCorruption, "negative"},
      {"bytes after the last bucket",
       [&](const GoldenFolder& g) { g.Write("DoZezu.dic", dictionary + "xyz"); },
       StatusCode::kCorruption, "3 bytes follow"},
      {"bucket out of order",
       [](const GoldenFolder& g) {
         // The four-byte word stands before the two-byte word that is its own beginning. Both
         // start with C8 CB, and in ascending order the shorter one would come first.
         g.Write("DoZezu.dic", testing::DictionaryBytes({{"\xC8\xCB\xC3\xF1", "n", 1, 1},
                                                         {"\xC8\xCB", "n", 1, 1}},
                                                        192 * 192, false));
       },
       StatusCode::kCorruption, "ascending"},
      {"dictionary without entries",
       [](const GoldenFolder& g) { g.Write("DoZezu.dic", testing::DictionaryBytes({})); },
       StatusCode::kCorruption, "DoZezu.dic: holds no entries"},
      {"empty statistics file", [](const GoldenFolder& g) { g.Write("lexical.ctx", ""); },
       StatusCode::kCorruption, "too short"},
      {"tag list longer than the file",
       [](const GoldenFolder& g) { g.Write("lexical.ctx", testing::Int32Bytes(1000)); },
       StatusCode::kCorruption, "does not fit"},
      {"statistics cut in a record",
       [&](const GoldenFolder& g) { g.Write("lexical.ctx", statistics.substr(0, statistics.size() - 4)); },
       StatusCode::kCorruption, "cut short"},
      {"statistics without records",
       [](const GoldenFolder& g) {
         // The two tags are in ascending order, so the empty record list is the only thing left to
         // refuse.
         g.Write("lexical.ctx", testing::TagModelBytes({0x6E00, 0x7600}, {}));
       },
       StatusCode::kCorruption, "lexical.ctx: holds no entries"},
      {"tags out of order",
       [](const GoldenFolder& g) {
         // 0x7600 before 0x6E00 is descending. One record is supplied so that the file is not
         // refused for holding no entries instead.
         g.Write("lexical.ctx",
                 testing::TagModelBytes({0x7600, 0x6E00}, {{0, 2, {1, 1}, {0, 1, 1, 0}}}));
       },
       StatusCode::kCorruption, "ascending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GoldenFolder golden;
    // The damage has to be done before Load reads the folder.
    c.setup(golden);
    std::unique_ptr<Model> model;
    const lexora::Status status = Model::Load(golden.folder(), &model);
    // EXPECT rather than ASSERT, so one wrong case does not hide the cases after it.
    EXPECT_EQ(status.code(), c.want) << status.ToString();
    EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.ToString();
    // The pointer began empty, so null here means that the failed load stored no model in it.
    EXPECT_EQ(model, nullptr);
  }

  std::unique_ptr<Model> model;
  // A missing folder gives the same code as a missing file, so the message has to tell them apart:
  // it speaks of the data folder, not of a file name.
  const lexora::Status status = Model::Load("/nonexistent-quillet-folder/data", &model);
  EXPECT_EQ(status.code(), StatusCode::kNotFound) << status.ToString();
  EXPECT_NE(status.message().find("data folder"), std::string::npos);
  EXPECT_EQ(model, nullptr);
}

// All tokens of the text as "word/tag=value", joined by " ".
std::string Tokens(const Model& model, const std::string& text) {
  // A new analyzer for each call, so nothing carries over from one text to the next.
  Analyzer analyzer(model);
  std::vector<lexora::Token> tokens;
  // ASSERT cannot be used in a function that returns a value. A failed analysis is recorded here
  // and the function still returns what it has.
  EXPECT_TRUE(analyzer.Analyse(text, &tokens).ok());
  std::string out;
  for (const lexora::Token& t : tokens) {
    if (!out.empty()) out += ' ';
    out += std::string(t.word) + "/" + std::string(t.tag) + "=" + std::to_string(t.value);
  }
  return out;
}

// The C exports' results of the text, in the form of Tokens.
std::string ExportResults(const std::string& text) {
  ::Run(text.c_str());
  std::string out;
  // GetNextRet fills in the tag too, but it goes unused: the item's own text must already read
  // "word/tag" for the result to equal that of Tokens.
  int16_t tag = 0;
  int32_t value = 0;
  // One result is fetched per call, until a null pointer ends the list.
  while (const char* item = GetNextRet(&tag, &value)) {
    if (!out.empty()) out += ' ';
    out += std::string(item) + "=" + std::to_string(value);
  }
  return out;
}

const std::string kRare1 = "\xF6\xCE";  // two characters the golden dictionary lacks
const std::string kRare2 = "\xF6\xCF";
const std::string kWeiBo = "\xCE\xA2\xB2\xA9";  // 微博, an entry of the golden "Modify.txt"

TEST(ModelUserEntriesTest, EntriesSegmentAsModifyLinesDo) {
  // After the TAB come the frequency 50, the value 7 and the tag nz. The value and the tag are
  // what a token shows: "/nz=7".
  const std::string line = kRare1 + kRare2 + "\t50 7 nz";
  // The new word alone, then among other characters and before ASCII letters, then with a stray
  // half on either side, and last its first character alone after a word from "Modify.txt".
  const std::vector<std::string> texts = {
      kRare1 + kRare2, "\xCE\xD2" + kRare1 + kRare2 + "\xB5\xC4\xA1\xA3" + kRare1 + kRare2 + "abc",
      kRare2 + kRare1 + kRare2 + kRare1, kWeiBo + kRare1};

  GoldenFolder golden;
  std::unique_ptr<Model> plain;
  // ASSERT, because the model is dereferenced further down.
  ASSERT_TRUE(Model::Load(golden.folder(), &plain).ok());
  std::unique_ptr<Model> with_entry;
  // A line feed at the end of an entry is accepted; one in the middle is refused, as
  // UnsoundEntriesAreRefused checks.
  const std::vector<std::string> entries = {line + "\n"};
  ASSERT_TRUE(Model::Load(golden.folder(), entries, &with_entry).ok());
  // Without the entry the two characters are two words; with it, one.
  EXPECT_EQ(Tokens(*plain, kRare1 + kRare2), kRare1 + "/=0 " + kRare2 + "/=0");
  EXPECT_EQ(Tokens(*with_entry, kRare1 + kRare2), kRare1 + kRare2 + "/nz=7");

  // The same line at the end of "Modify.txt", through the model and through
  // the C exports, gives the very same results.
  GoldenFolder modified;
  // The line is joined straight to the golden bytes, so these must end in a line feed, or it would
  // run into the last line of the file.
  modified.Write("Modify.txt", GoldenData("Modify.txt") + line + "\n");
  std::unique_ptr<Model> from_file;
  ASSERT_TRUE(Model::Load(modified.folder(), &from_file).ok());
  // For this reason the modified folder must be made after the golden one, and no other drive may
  // be made in between.
  Init();  // reads the drive made last: the modified folder
  // Only EXPECT is used in the loop, so a mismatch does not leave the test before UnInit.
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string got = Tokens(*with_entry, text);
    EXPECT_EQ(got, Tokens(*from_file, text));
    EXPECT_EQ(got, ExportResults(text));
  }
  UnInit();
}

TEST(ModelUserEntriesTest, AnEntryNeverReplacesOne) {
  GoldenFolder golden;
  std::unique_ptr<Model> plain;
  ASSERT_TRUE(Model::Load(golden.folder(), &plain).ok());
  // 微博/n is in "Modify.txt" already; a second entry for it changes nothing,
  // nor does one that repeats an earlier user entry.
  const std::vector<std::string> entries = {kWeiBo + "\t5 77 n", kRare1 + kRare2 + "\t50 7 n",
                                            kRare1 + kRare2 + "\t50 8 n"};
  std::unique_ptr<Model> model;
  // Repeated entries are not an error: the load succeeds and passes over them.
  const lexora::Status status = Model::Load(golden.folder(), entries, &model);
  ASSERT_TRUE(status.ok()) << status.ToString();
  // Had the user entry replaced the one from the file, its value 77 would show up here.
  EXPECT_EQ(Tokens(*model, kWeiBo), Tokens(*plain, kWeiBo));
  // The two user entries differ only in their value, 7 and 8; the first one given stays.
  EXPECT_EQ(Tokens(*model, kRare1 + kRare2), kRare1 + kRare2 + "/n=7");
}

TEST(ModelUserEntriesTest, UnsoundEntriesAreRefused) {
  struct Case {
    std::string line;
    const char* reason;
  };
  // The 200 spaces bring that line to 209 bytes, beyond the 127 that the message names. The
  // explicit length 9 keeps the bytes after the 0 in "a\0b", where a plain literal would end at
  // "a".
  const Case cases[] = {
      {kRare1 + " 50 7 n", "no TAB"},
      {kRare1 + "\tmany 7 n", "frequency"},
      {kRare1 + "\t50 7", "tag"},
      {kRare1 + "\t50 7 abcd", "tag"},
      {kRare1 + "\t50 7 n" + std::string(200, ' '), "127"},
      {kRare1 + "\t50 7 n\n" + kRare2 + "\t1 1 n", "line feed"},
      {std::string("a\0b\t1 1 n", 9), "0 byte"},
      {"\t50 7 n", "never find"},    // no word
      {"12\t50 7 n", "never find"},  // first bytes below every bucket
  };
  GoldenFolder golden;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A sound entry goes first, so the message must count from 1 and name the second. It also
    // shows that one bad entry refuses the whole load.
    const std::vector<std::string> entries = {kRare2 + "\t1 1 n", c.line};
    std::unique_ptr<Model> model;
    const lexora::Status status = Model::Load(golden.folder(), entries, &model);
    EXPECT_EQ(status.code(), StatusCode::kInvalidArgument) << status.ToString();
    EXPECT_NE(status.message().find("user entry 2"), std::string::npos) << status.ToString();
    EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.ToString();
    EXPECT_EQ(model, nullptr);
  }
}

}  // namespace
}  // namespace quillet
