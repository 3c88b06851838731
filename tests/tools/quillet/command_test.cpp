// Runs the built quillet program on small fixtures, with the drive root in a
// temporary folder holding the golden data files.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using quillet::testing::GoldenDir;
using quillet::testing::TempDrive;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Golden(const std::string& name) { return GoldenDir() + "/pipeline/" + name; }

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string stdin_bytes;
  long file_size_limit = -1;  // RLIMIT_FSIZE for the program, bytes
  long memory_limit = -1;     // RLIMIT_AS for the program, bytes
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
      drive_.CopyData(GoldenDir() + "/data/" + f, f);
    }
    work_ = drive_.root() + "/work";
    fs::create_directories(work_);
  }

  std::string Work(const std::string& name) const { return work_ + "/" + name; }

  // Runs the program with args; the drive root comes through the environment.
  Result Run(const std::vector<std::string>& args, const RunOptions& opt = {}) {
    const std::string in = drive_.root() + "/.stdin", out = drive_.root() + "/.stdout",
                      err = drive_.root() + "/.stderr";
    WriteFile(in, opt.stdin_bytes);
    const pid_t pid = fork();
    if (pid == 0) {
      const int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                          open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
      for (int i = 0; i < 3; ++i) dup2(fds[i], i);
      if (opt.file_size_limit >= 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit lim{static_cast<rlim_t>(opt.file_size_limit), static_cast<rlim_t>(opt.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &lim);
      }
      if (opt.memory_limit >= 0) {
        const rlimit lim{static_cast<rlim_t>(opt.memory_limit), static_cast<rlim_t>(opt.memory_limit)};
        setrlimit(RLIMIT_AS, &lim);
      }
      std::vector<char*> argv{const_cast<char*>(QUILLET_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QUILLET_PROGRAM, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  TempDrive drive_;
  std::string work_;
};

// 003.txt as UTF-8: two indented Chinese sentences, a blank line, two English lines.
const std::string k003Utf8 = "\u3000\u3000我们的人民。我们的人民！\r\n\r\nLine one.\nLine two\n";

TEST_F(CommandTest, RawWithoutTermsIsTheSummaryFileForEachType) {
  for (const char* doc : {"005.htm", "003.txt", "010.txt", "013.htm", "009.htm", "004.txt"}) {
    SCOPED_TRACE(doc);
    const std::string base = std::string(doc).substr(0, 3);
    const Result r = Run({"summarize", "--no-terms", "--format", "raw", Golden(doc)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ReadFile(Golden(base + ".summary")));
    EXPECT_EQ(r.err, "");
  }
}

// Terms are formed by default: "mp" and "3" recur together in 005.htm and
// become the keyword "mp3"; the single-word mode lists "mp".
TEST_F(CommandTest, TermsByDefaultShownAsTheirText) {
  const auto words = [&](const std::vector<std::string>& args) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    std::vector<std::string> out;
    for (const auto& k : doc["keywords"]) out.push_back(k["word"]);
    return out;
  };
  const std::vector<std::string> terms = words({"summarize", "-f", "json", Golden("005.htm")});
  const std::vector<std::string> single = words({"summarize", "-f", "json", "--no-terms", Golden("005.htm")});
  EXPECT_NE(std::find(terms.begin(), terms.end(), "mp3"), terms.end());
  EXPECT_EQ(std::find(terms.begin(), terms.end(), "mp"), terms.end());
  EXPECT_NE(std::find(single.begin(), single.end(), "mp"), single.end());
  EXPECT_NE(Run({"summarize", "-f", "raw", Golden("005.htm")}).out, ReadFile(Golden("005.summary")));
}

TEST_F(CommandTest, JsonAndHumanReadTheSummary) {
  Result r = Run({"summarize", "--format", "json", Golden("003.txt"), Golden("005.htm")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::vector<nlohmann::json> docs;
  while (std::getline(lines, line)) docs.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_TRUE(docs[0]["title"].is_null());
  EXPECT_EQ(docs[0]["keywords"], nlohmann::json::parse(R"([{"word":"line","weight":1.689266},{"word":"人民","weight":0.955044}])"));
  EXPECT_EQ(docs[0]["abstract"], "我们的人民。我们的人民！Line one.Line two.");
  EXPECT_EQ(docs[0]["sentences"], nlohmann::json::parse(R"(["我们的人民。","我们的人民！","Line one.","Line two."])"));
  EXPECT_EQ(docs[1]["title"], "十记者用");
  EXPECT_EQ(docs[1]["keywords"].size(), 13u);
  EXPECT_EQ(docs[1]["file"], Golden("005.htm"));

  r = Run({"summarize", Golden("003.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Title:    (none)\n"
            "Keywords: line 1.689, 人民 0.955\n"
            "Abstract: 我们的人民。我们的人民！Line one. Line two.\n");
}

TEST_F(CommandTest, Utf8InputGivesTheSameSummaryAsGbk) {
  const std::string want = ReadFile(Golden("003.summary"));
  WriteFile(Work("u.txt"), k003Utf8);
  WriteFile(Work("bom.txt"), "\xEF\xBB\xBF" + k003Utf8);
  for (const char* name : {"u.txt", "bom.txt"}) {
    SCOPED_TRACE(name);
    const Result r = Run({"summarize", "-f", "raw", Work(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
  // A GBK file named as UTF-8 loses its Chinese: the choice is honoured.
  const Result forced = Run({"summarize", "-f", "raw", "--encoding", "utf-8", Golden("003.txt")});
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(forced.out, want);
}

TEST_F(CommandTest, HtmlDeclaredCharsetIsHonoured) {
  // 学院 in GBK (D1 A7 D4 BA) is also valid UTF-8: only the meta tag says which.
  const std::string body = "</head><body><p>\xD1\xA7\xD4\xBA\xD1\xA7\xD4\xBA \xD1\xA7\xD4\xBA</p></body></html>";
  WriteFile(Work("declared.htm"), "<html><head><meta charset=\"gbk\">" + body);
  WriteFile(Work("plain.htm"), "<html><head>" + body);
  const Result declared = Run({"summarize", "-f", "raw", Work("declared.htm")});
  const Result as_gbk = Run({"summarize", "-f", "raw", "-e", "gbk", Work("plain.htm")});
  const Result guessed = Run({"summarize", "-f", "raw", Work("plain.htm")});
  EXPECT_EQ(declared.status, 0);
  EXPECT_EQ(declared.out, as_gbk.out);
  EXPECT_NE(guessed.out, as_gbk.out);
}

TEST_F(CommandTest, StandardInput) {
  const Result text = Run({"summarize", "-f", "raw", "--no-terms", "-"}, {.stdin_bytes = ReadFile(Golden("003.txt"))});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, ReadFile(Golden("003.summary")));
  const Result page = Run({"summarize", "-f", "raw", "--no-terms", "-"}, {.stdin_bytes = ReadFile(Golden("005.htm"))});
  EXPECT_EQ(page.out, ReadFile(Golden("005.summary")));  // read as HTML: it starts with "<"
}

TEST_F(CommandTest, SegmentKeepsTheInputEncodingAndLines) {
  const std::string utf8 = "我们的人民在中国。\r\n\nHello World 3.14";
  const std::string want_utf8 = "我们/r 的/u 人民/n 在/p 中国/ns 。/w\r\n\nhello/nx world/nx 3.14/m";
  Result r = Run({"segment"}, {.stdin_bytes = utf8});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, want_utf8);

  WriteFile(Work("g.txt"), "\xCE\xD2\xC3\xC7\n");  // 我们 in GBK
  r = Run({"segment", Work("g.txt")});
  EXPECT_EQ(r.out, "\xCE\xD2\xC3\xC7/r\n");
  r = Run({"segment", "--output-encoding", "utf-8", Work("g.txt")});
  EXPECT_EQ(r.out, "我们/r\n");
}

TEST_F(CommandTest, SeveralFilesWithOneMissing) {
  const std::string missing = Work("missing.txt");
  const Result r = Run({"summarize", "-f", "raw", "--no-terms", Golden("003.txt"), missing, Golden("005.htm")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ReadFile(Golden("003.summary")) + ReadFile(Golden("005.summary")));
  EXPECT_EQ(r.err, "quillet: " + missing + ": No such file or directory\n");

  // In JSON the failed document keeps its line, so lines match inputs.
  const Result json = Run({"summarize", "-f", "json", "-j", "2", Golden("003.txt"), missing, Golden("005.htm")});
  EXPECT_EQ(json.status, 1);
  std::istringstream lines(json.out);
  std::vector<nlohmann::json> docs;
  for (std::string line; std::getline(lines, line);) docs.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[1], (nlohmann::json{{"file", missing}, {"error", "No such file or directory"}}));
  EXPECT_EQ(docs[2]["title"], "十记者用");
}

TEST_F(CommandTest, UnknownTypeIsReportedNotSkipped) {
  WriteFile(Work("notes.md"), ReadFile(Golden("003.txt")));
  Result r = Run({"summarize", Work("notes.md")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("notes.md"), std::string::npos);
  EXPECT_NE(r.err.find("--type"), std::string::npos);
  r = Run({"summarize", "-f", "raw", "--type", "text", Work("notes.md")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ReadFile(Golden("003.summary")));
}

TEST_F(CommandTest, UsageErrorsExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"summarize"},
      {"summarize", "--bogus", "a.txt"},
      {"summarize", "--format", "xml", "a.txt"},
      {"summarize", "-j", "0", "a.txt"},
      {"segment", "--encoding", "latin-9"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(no arguments)" : args.back());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("quillet: ", 0), 0u) << r.err;
  }
}

TEST_F(CommandTest, WorkersKeepInputOrder) {
  std::vector<std::string> args = {"summarize", "-f", "raw", "--no-terms", "-j", "3"};
  std::string want;
  for (const char* doc : {"000.htm", "003.txt", "004.txt", "005.htm", "006.txt", "007.htm", "009.htm"}) {
    args.push_back(Golden(doc));
    want += ReadFile(Golden(std::string(doc).substr(0, 3) + ".summary"));
  }
  const Result r = Run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, want);
}

// A document too large for the memory the program may use fails alone, with
// one line, and the next one is still summarized.
TEST_F(CommandTest, ADocumentTooLargeForMemoryFailsAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload != nullptr && std::string(preload).find("vgpreload") != std::string::npos) {
    GTEST_SKIP() << "valgrind needs more address space than the limit";
  }
  // 64 MB of text; its summary needs several times that, more than the
  // 256 MB of address space allowed, while 005.htm needs far less.
  const std::string unit = ReadFile(Golden("003.txt"));
  std::string huge;
  huge.reserve((64u << 20) + unit.size());
  while (huge.size() < (64u << 20)) huge += unit;
  WriteFile(Work("huge.txt"), huge);
  const Result r = Run({"summarize", "-f", "raw", "--no-terms", Work("huge.txt"), Golden("005.htm")},
                       {.stdin_bytes = "", .memory_limit = 256l << 20});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("huge.txt: out of memory"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, ReadFile(Golden("005.summary")));
}

TEST_F(CommandTest, OutputFileIsWrittenThenRenamed) {
  const std::string out = Work("summary.out");
  Result r = Run({"summarize", "-f", "raw", "--no-terms", "-o", out, Golden("005.htm")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(out), ReadFile(Golden("005.summary")));

  // A write that fails half-way leaves the old file as it was, and no
  // temporary file behind.
  WriteFile(out, "old contents");
  // (The limit lets the document and one summary through, not three.)
  r = Run({"summarize", "-f", "raw", "-o", out, Golden("005.htm"), Golden("005.htm"), Golden("005.htm")},
          {.stdin_bytes = "", .file_size_limit = 2000});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(out), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out), "old contents");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(work_)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"summary.out"});

  // An output folder that does not exist: one line, exit 1, nothing done.
  r = Run({"summarize", "-o", Work("no/such/dir/x"), Golden("005.htm")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no/such/dir/x"), std::string::npos);
}

TEST_F(CommandTest, ParserUsesTheFixedPaths) {
  fs::copy_file(Golden("005.htm"), drive_.root() + "/MyHtmlFile.htm");
  Result r = Run({"parser"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(drive_.DataFolder() + "summary.txt"), ReadFile(Golden("005.summary")));
  fs::remove(drive_.root() + "/MyHtmlFile.htm");
  r = Run({"parser"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MyHtmlFile.htm"), std::string::npos);
}

TEST_F(CommandTest, RegisterAndUnregister) {
  setenv("QUILLET_REGISTRY", (drive_.root() + "/registry.dat").c_str(), 1);
  Result r = Run({"register"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("DllRegisterServer"), std::string::npos);
  EXPECT_TRUE(fs::exists(drive_.root() + "/registry.dat"));
  r = Run({"unregister"});
  EXPECT_EQ(r.status, 0) << r.err;
  unsetenv("QUILLET_REGISTRY");
}

}  // namespace
