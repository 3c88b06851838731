// Runs the built quillet program on small fixtures, with the drive root in a
// temporary folder holding the golden data files.
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_drive.h"
#include "tests/support/sample_texts.h"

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
  unsigned timeout_seconds = 0;  // > 0: SIGALRM ends a program that hangs (and its workers)
  bool own_group = false;     // the program leads a process group of its own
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
  Result Run(const std::vector<std::string>& args, const RunOptions& opt = {}) { return Finish(Start(args, opt)); }

  // Starts the program; Finish waits for it.
  pid_t Start(const std::vector<std::string>& args, const RunOptions& opt = {}) {
    const std::string in = drive_.root() + "/.stdin", out = drive_.root() + "/.stdout",
                      err = drive_.root() + "/.stderr";
    WriteFile(in, opt.stdin_bytes);
    const pid_t pid = fork();
    if (pid == 0) {
      const int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                          open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
      for (int i = 0; i < 3; ++i) dup2(fds[i], i);
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);  // as from a terminal
      if (opt.own_group || opt.timeout_seconds > 0) setpgid(0, 0);
      if (opt.file_size_limit >= 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit lim{static_cast<rlim_t>(opt.file_size_limit), static_cast<rlim_t>(opt.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &lim);
      }
      if (opt.memory_limit >= 0) {
        const rlimit lim{static_cast<rlim_t>(opt.memory_limit), static_cast<rlim_t>(opt.memory_limit)};
        setrlimit(RLIMIT_AS, &lim);
      }
      if (opt.timeout_seconds > 0) alarm(opt.timeout_seconds);  // kept across exec
      std::vector<char*> argv{const_cast<char*>(QUILLET_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QUILLET_PROGRAM, argv.data());
      _exit(127);
    }
    if (opt.own_group || opt.timeout_seconds > 0) groups_.push_back(pid);
    return pid;
  }

  Result Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (std::find(groups_.begin(), groups_.end(), pid) != groups_.end()) {
      kill(-pid, SIGKILL);  // workers left behind by a program that hung
      std::erase(groups_, pid);
    }
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::string out = drive_.root() + "/.stdout", err = drive_.root() + "/.stderr";
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  // The names in the work folder, sorted.
  std::vector<std::string> WorkFiles(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sub.empty() ? work_ : Work(sub))) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDrive drive_;
  std::string work_;
  std::vector<pid_t> groups_;  // programs started as process group leaders
};

// A socket file at path, as a server leaves it.
bool MakeSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

bool IsOneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

// Waits (up to 30 s) until pred holds. RETURNS: whether it did.
bool WaitFor(const std::function<bool()>& pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Plain text of about the given size, slow enough to segment that a signal
// can come while the output is still being written.
std::string BigText(size_t bytes) {
  const std::string line = "\xCE\xD2\xC3\xC7\xB5\xC4\xC8\xCB\xC3\xF1\xD4\xDA\xD6\xD0\xB9\xFA\xA1\xA3 Line one.\n";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  return text;
}

// The GBK form of UTF-8 text that GBK can hold.
std::string Utf8AsGbk(const std::string& utf8) {
  const iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* o = out.data();
  size_t o_left = out.size();
  EXPECT_NE(iconv(cd, &in, &in_left, &o, &o_left), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - o_left);
  return out;
}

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
  // Weights are the computed doubles, which the summary file prints to six places;
  // an English phrase is a term.
  ASSERT_EQ(docs[0]["keywords"].size(), 2u);
  struct WantKeyword {
    const char* word;
    const char* weight;
    bool term;
  };
  const WantKeyword want_keywords[] = {{"line one", "2.039124", true}, {"人民", "0.955044", false}};
  for (size_t i = 0; i < 2; ++i) {
    const nlohmann::json& k = docs[0]["keywords"][i];
    EXPECT_EQ(k["word"], want_keywords[i].word);
    EXPECT_EQ(k["term"], want_keywords[i].term);
    char six[32];
    std::snprintf(six, sizeof six, "%.6f", k["weight"].get<double>());
    EXPECT_STREQ(six, want_keywords[i].weight);
    EXPECT_NE(k["weight"].get<double>(), std::strtod(want_keywords[i].weight, nullptr));
  }
  // "我们的人民！" repeats the sentence before it, and "Line two", without a
  // closing mark, reads as a heading: the default mode leaves both out.
  EXPECT_EQ(docs[0]["abstract"], "我们的人民。Line one.");
  EXPECT_EQ(docs[0]["sentences"], nlohmann::json::parse(R"(["我们的人民。","Line one."])"));
  EXPECT_EQ(docs[1]["title"], "十记者用");
  EXPECT_EQ(docs[1]["keywords"].size(), 9u);
  EXPECT_EQ(docs[1]["file"], Golden("005.htm"));

  r = Run({"summarize", Golden("003.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Title:    (none)\n"
            "Keywords: line one 2.039, 人民 0.955\n"
            "Abstract: 我们的人民。Line one.\n");
}

TEST_F(CommandTest, Utf8InputGivesTheSameSummaryAsGbk) {
  const std::string want = ReadFile(Golden("003.summary"));
  ASSERT_FALSE(want.empty());
  WriteFile(Work("u.txt"), k003Utf8);
  WriteFile(Work("bom.txt"), "\xEF\xBB\xBF" + k003Utf8);
  for (const char* name : {"u.txt", "bom.txt"}) {
    SCOPED_TRACE(name);
    const Result r = Run({"summarize", "-f", "raw", "--design", Work(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
  // A GBK file named as UTF-8 loses its Chinese: the choice is honoured.
  const Result forced = Run({"summarize", "-f", "raw", "--design", "--encoding", "utf-8", Golden("003.txt")});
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
  const std::string want_utf8 = "我们/r 的/u 人民/n 在/p 中国/ns 。/w\r\n\nHello/nx World/nx 3.14/m";
  Result r = Run({"segment"}, {.stdin_bytes = utf8});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, want_utf8);

  WriteFile(Work("g.txt"), "\xCE\xD2\xC3\xC7\n");  // 我们 in GBK
  r = Run({"segment", Work("g.txt")});
  EXPECT_EQ(r.out, "\xCE\xD2\xC3\xC7/r\n");
  r = Run({"segment", "--output-encoding", "utf-8", Work("g.txt")});
  EXPECT_EQ(r.out, "我们/r\n");
}

// A large input is read and converted a block of lines at a time, and its
// UTF-8 output written word by word: its output is each line's own output,
// whatever block the line falls in, for UTF-8 and GBK input alike. The
// lines: Chinese with a CR, a 0 byte (read as a space), an empty line, one
// line longer than a block, and in GBK bytes that spell no character.
TEST_F(CommandTest, SegmentOfALargeInputIsTheSegmentOfEachLine) {
  const std::vector<std::string> kinds = {
      "我们的人民在中国。\r", std::string("Hello\0World 3.14", 17), "", "人民在中国，我们的iPhone 7。",
      [] {
        std::string longest;
        while (longest.size() < (100 << 10)) longest += "我们的人民在中国，";
        return longest;
      }()};
  std::vector<std::string> alone;
  for (const std::string& line : kinds) {
    const Result r = Run({"segment"}, {.stdin_bytes = line});
    ASSERT_EQ(r.status, 0) << r.err;
    alone.push_back(r.out);
  }
  std::string text;
  std::string want;
  for (size_t i = 0; text.size() < (size_t{3} << 19); ++i) {
    const size_t kind = (i * 7 + i / 5) % kinds.size();
    text += kinds[kind];
    want += alone[kind];
    text += '\n';
    want += '\n';
  }
  text += kinds[0];  // no final line end
  want += alone[0];
  WriteFile(Work("big.txt"), text);
  const Result utf8 = Run({"segment", Work("big.txt")});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_TRUE(utf8.out == want) << "differs from byte " << std::mismatch(utf8.out.begin(), utf8.out.end(),
                                                                          want.begin(), want.end()).first - utf8.out.begin();

  // In GBK, with a last line of bytes that no GBK character spells (U+FFFD
  // in UTF-8, as a short text gives them).
  const std::string bad = "\xCE\xD2\x81\x20\xFF\xFE\x80\xCE\xD2";
  const std::vector<std::string> bad_args = {"segment", "--encoding", "gbk", "--output-encoding", "utf-8", "-"};
  const Result bad_alone = Run(bad_args, {.stdin_bytes = bad});
  ASSERT_EQ(bad_alone.status, 0) << bad_alone.err;
  ASSERT_NE(bad_alone.out.find("\xEF\xBF\xBD"), std::string::npos);
  WriteFile(Work("big-gbk.txt"), Utf8AsGbk(text) + "\n" + bad);
  const Result gbk = Run({"segment", "--encoding", "gbk", "--output-encoding", "utf-8", Work("big-gbk.txt")});
  ASSERT_EQ(gbk.status, 0) << gbk.err;
  EXPECT_TRUE(gbk.out == want + "\n" + bad_alone.out);
}

// Human and JSON output show the title as the page wrote it and join Latin
// sentences with a space; the summary file keeps the design's bytes.
TEST_F(CommandTest, TitleAndAbstractAsPeopleReadThem) {
  WriteFile(Work("city.html"),
            "<html><head><title>Cycling in New York &lt;2024&gt;</title></head><body>"
            "<p>Cycling in New York grows every year. Riders in New York like the new protected lanes. The protected "
            "lanes in New York keep riders safe.</p><p>Parking for riders at the station helps cycling. Employers in "
            "New York add parking and showers for riders.</p></body></html>");
  for (const std::string mode : {"", "--design"}) {
    SCOPED_TRACE(mode);
    const auto run = [&](std::vector<std::string> args) {
      if (!mode.empty()) args.insert(args.begin() + 1, mode);
      args.push_back(Work("city.html"));
      return Run(args);
    };
    Result r = run({"summarize", "-f", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["title"], "Cycling in New York <2024>");
    const std::string abstract = doc["abstract"];
    ASSERT_GT(doc["sentences"].size(), 1u);
    for (size_t dot = abstract.find('.'); dot != std::string::npos; dot = abstract.find('.', dot + 1)) {
      EXPECT_TRUE(dot + 1 == abstract.size() || abstract[dot + 1] == ' ') << abstract;
    }
    r = run({"summarize"});
    EXPECT_EQ(r.out.rfind("Title:    Cycling in New York <2024>\n", 0), 0u) << r.out;
    r = run({"summarize", "-f", "raw"});
    // 标题：
    EXPECT_NE(r.out.find("\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\ncycling in new york <2024>"), std::string::npos);
  }
  // The design's summary files stay exact.
  const Result raw = Run({"summarize", "-f", "raw", "--design", Golden("005.htm")});
  EXPECT_EQ(raw.out, ReadFile(Golden("005.summary")));
}

// --top-k cuts the keywords shown; --abstract-bytes and --abstract-ratio set
// the abstract's length in the default mode, also for --jsonl records.
TEST_F(CommandTest, KeywordsShownAndAbstractLength) {
  const std::string text = quillet::testing::VariedEnglishSentences(48);
  WriteFile(Work("long.txt"), text);
  const auto summary = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"summarize", "-f", "json"});
    args.push_back(Work("long.txt"));
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  };
  const nlohmann::json usual = summary({});
  ASSERT_GT(usual["keywords"].size(), 2u);
  nlohmann::json first_two = usual["keywords"];
  first_two.erase(first_two.begin() + 2, first_two.end());
  EXPECT_EQ(summary({"--top-k", "2"})["keywords"], first_two);
  EXPECT_EQ(summary({"--top-k", "2", "--design"})["keywords"].size(), 2u);
  EXPECT_EQ(summary({"--top-k", "0"})["keywords"], nlohmann::json::array());
  EXPECT_EQ(summary({"--top-k", "4000000000"})["keywords"], usual["keywords"]);
  EXPECT_EQ(summary({"--abstract-bytes", "400"}), usual);  // the design's own length
  const size_t usual_length = usual["abstract"].get<std::string>().size();
  EXPECT_GT(summary({"--abstract-bytes", "2000"})["abstract"].get<std::string>().size(), usual_length + 500);
  EXPECT_LT(summary({"--abstract-bytes", "100"})["abstract"].get<std::string>().size(), usual_length);
  EXPECT_GT(summary({"--abstract-ratio", "0.8"})["sentences"].size(), usual["sentences"].size());
  // Raw output in the default mode follows the length too.
  const Result raw = Run({"summarize", "-f", "raw", "--abstract-bytes", "2000", Work("long.txt")});
  EXPECT_GT(raw.out.size(), Run({"summarize", "-f", "raw", Work("long.txt")}).out.size() + 500);

  const nlohmann::json record = {{"id", 1}, {"text", text}};
  const Result jsonl = Run({"summarize", "--jsonl", "--top-k", "1", "--abstract-bytes", "2000"},
                           {.stdin_bytes = record.dump() + "\n"});
  ASSERT_EQ(jsonl.status, 0) << jsonl.err;
  const nlohmann::json line = nlohmann::json::parse(jsonl.out);
  EXPECT_EQ(line["keywords"].size(), 1u);
  EXPECT_EQ(line["abstract"], summary({"--abstract-bytes", "2000"})["abstract"]);
}

// The words keep the input's spelling; the analysis reads them lowercased,
// so the words and tags are those of the lowercased text.
TEST_F(CommandTest, SegmentKeepsTheInputsSpelling) {
  const std::string text = "iPhone 和 Google 在 New York 发布。\nIPHONE\n";
  const Result r = Run({"segment"}, {.stdin_bytes = text});
  ASSERT_EQ(r.status, 0) << r.err;
  const Result lower = Run({"segment"}, {.stdin_bytes = "iphone 和 google 在 new york 发布。\niphone\n"});
  EXPECT_EQ(r.out.find("iphone"), std::string::npos) << r.out;
  for (const char* word : {"iPhone/nx", "Google/nx", "IPHONE/nx"}) EXPECT_NE(r.out.find(word), std::string::npos) << r.out;
  std::string lowered = r.out;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; });
  EXPECT_EQ(lowered, lower.out);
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
  r = Run({"summarize", "-f", "raw", "--design", "--type", "text", Work("notes.md")});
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
      {"segment", "--max-input-size", "0"},
      {"summarize", "--max-input-size", "12Q", "a.txt"},
      {"summarize", "--jsonl", "a.txt"},
      {"summarize", "--jsonl", "--format", "raw"},
      {"summarize", "--jsonl", "-j", "2"},
      {"summarize", "--jsonl", "--type", "text"},
      {"summarize", "--top-k", "-1", "a.txt"},
      {"summarize", "--top-k", "three", "a.txt"},
      {"summarize", "--top-k", "3", "--format", "raw", "a.txt"},
      {"summarize", "--abstract-bytes", "0", "a.txt"},
      {"summarize", "--abstract-bytes", "2000000000", "a.txt"},
      {"summarize", "--abstract-ratio", "0", "a.txt"},
      {"summarize", "--abstract-ratio", "1.5", "a.txt"},
      {"summarize", "--abstract-ratio", "nan", "a.txt"},
      {"summarize", "--abstract-bytes", "500", "--abstract-ratio", "0.5", "a.txt"},
      {"summarize", "--design", "--abstract-bytes", "500", "a.txt"},
      {"summarize", "--no-terms", "--jsonl", "--abstract-ratio", "0.5"},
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

// A FIFO, socket, device or folder is refused at once with one line, by
// summarize (also among other documents in workers) and segment alike; a
// FIFO is never opened in a way that waits for a writer.
TEST_F(CommandTest, InputsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(mkfifo(Work("fifo.txt").c_str(), 0644), 0);
  ASSERT_TRUE(MakeSocket(Work("socket.txt")));
  struct Case {
    std::string path;
    std::string what;
  };
  const Case cases[] = {
      {Work("fifo.txt"), "is a FIFO, not a regular file"},
      {Work("socket.txt"), "is a socket, not a regular file"},
      {"/dev/null", "is a character device, not a regular file"},
      {work_, "is a folder"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"summarize", "--type", "text", c.path},
                                                  std::vector<std::string>{"segment", c.path}}) {
      SCOPED_TRACE(args[0] + " " + c.path);
      const Result r = Run(args, {.stdin_bytes = "", .timeout_seconds = 30});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(IsOneLine(r.err)) << r.err;
      EXPECT_EQ(r.err.rfind("quillet: " + c.path + ": " + c.what, 0), 0u) << r.err;
    }
  }
  const Result r = Run({"summarize", "-f", "raw", "--no-terms", "-j", "2", Work("fifo.txt"), Golden("003.txt")},
                       {.stdin_bytes = "", .timeout_seconds = 30});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ReadFile(Golden("003.summary")));
}

// Input past --max-input-size (K, M, G: 1024 and its powers) fails with one
// line, from a file (known before reading) or from standard input (read up
// to the limit only); input of exactly the limit is read.
TEST_F(CommandTest, InputOverTheSizeLimitFails) {
  const std::string at_limit = std::string(1023, 'a') + "\n";
  WriteFile(Work("at.txt"), at_limit);
  WriteFile(Work("over.txt"), at_limit + "b");
  struct Case {
    std::vector<std::string> args;
    std::string stdin_bytes;
    std::string failing;  // the name in the message; empty: succeeds
  };
  const Case cases[] = {
      {{"summarize", "--max-input-size", "1K", Work("at.txt")}, "", ""},
      {{"summarize", "--max-input-size", "1k", Work("over.txt")}, "", Work("over.txt")},
      {{"summarize", "--max-input-size", "1024", "-"}, at_limit + "b", "standard input"},
      {{"segment", "--max-input-size", "1K", Work("over.txt")}, "", Work("over.txt")},
      {{"segment", "--max-input-size", "1K"}, at_limit, ""},
      {{"segment", "--max-input-size", "1K"}, BigText(1 << 20), "standard input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const Result r = Run(c.args, {.stdin_bytes = c.stdin_bytes, .timeout_seconds = 30});
    if (c.failing.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out, "");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "quillet: " + c.failing + ": larger than the input limit of 1K (change it with --max-input-size)\n");
    }
  }
}

// -o follows a symbolic link and replaces its target (through a temporary
// file in the target's folder), keeping the link; a device, a FIFO with a
// reader or a path to an open file (/proc/self/fd/1, as /dev/stdout) is
// written in place and stays what it was; a FIFO without a reader or a
// socket fails at once with one line.
TEST_F(CommandTest, OutputOntoLinksAndSpecialFiles) {
  const std::string in = "我们\n", want = "我们/r\n";
  fs::create_directories(Work("other"));
  int fifo_reader = -1;
  struct Case {
    const char* name;
    std::function<bool()> make;    // false: cannot be made here (skipped)
    bool ok;
    std::function<void(const Result&)> check;
  };
  const Case cases[] = {
      {"link to a file in another folder",
       [&] {
         WriteFile(Work("other/real.txt"), "old");
         return symlink("other/real.txt", Work("out").c_str()) == 0;
       },
       true,
       [&](const Result&) {
         EXPECT_TRUE(fs::is_symlink(Work("out")));
         EXPECT_EQ(ReadFile(Work("other/real.txt")), want);
         EXPECT_EQ(WorkFiles("other"), std::vector<std::string>{"real.txt"});
       }},
      {"link to a name not yet made",
       [&] { return symlink("made.txt", Work("out").c_str()) == 0; }, true,
       [&](const Result&) {
         EXPECT_TRUE(fs::is_symlink(Work("out")));
         EXPECT_EQ(ReadFile(Work("made.txt")), want);
       }},
      {"device", [&] { return mknod(Work("out").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, true,
       [&](const Result&) { EXPECT_TRUE(fs::is_character_file(Work("out"))); }},
      {"fifo with a reader",
       [&] {
         if (mkfifo(Work("out").c_str(), 0644) != 0) return false;
         fifo_reader = open(Work("out").c_str(), O_RDWR | O_NONBLOCK);  // never waits
         return fifo_reader >= 0;
       },
       true,
       [&](const Result&) {
         EXPECT_TRUE(fs::is_fifo(Work("out")));
         char buf[64] = {};
         const ssize_t n = read(fifo_reader, buf, sizeof buf);
         EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), want);
         close(fifo_reader);
       }},
      {"link to standard output", [&] { return symlink("/proc/self/fd/1", Work("out").c_str()) == 0; }, true,
       [&](const Result& r) {
         EXPECT_TRUE(fs::is_symlink(Work("out")));
         EXPECT_EQ(r.out, want);
       }},
      {"fifo without a reader", [&] { return mkfifo(Work("out").c_str(), 0644) == 0; }, false,
       [&](const Result& r) {
         EXPECT_TRUE(fs::is_fifo(Work("out")));
         EXPECT_EQ(r.err, "quillet: cannot write " + Work("out") + ": is a FIFO that no process is reading\n");
       }},
      {"socket", [&] { return MakeSocket(Work("out")); }, false,
       [&](const Result& r) {
         EXPECT_TRUE(IsOneLine(r.err)) << r.err;
         EXPECT_NE(r.err.find("is a socket"), std::string::npos) << r.err;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : WorkFiles()) {
      if (name != "other") fs::remove(Work(name));
    }
    if (!c.make()) {
      std::printf("skipped: cannot make the %s here\n", c.name);
      continue;
    }
    const Result r = Run({"segment", "-o", Work("out")}, {.stdin_bytes = in, .timeout_seconds = 30});
    EXPECT_EQ(r.status, c.ok ? 0 : 1) << r.err;
    c.check(r);
    for (const std::string& name : WorkFiles()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

// The file that -o replaces keeps its mode, and (where the program may set
// them, as root) its owner and group.
TEST_F(CommandTest, OutputKeepsTheReplacedFilesModeAndOwner) {
  const bool root = geteuid() == 0;
  for (const mode_t mode : {0600, 0640, 0755}) {
    SCOPED_TRACE(mode);
    const std::string out = Work("out.txt");
    WriteFile(out, "old");
    ASSERT_EQ(chmod(out.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(chown(out.c_str(), 4321, 4322), 0);
    }
    const Result r = Run({"segment", "-o", out}, {.stdin_bytes = "我们\n"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    if (root) {
      EXPECT_EQ(st.st_uid, 4321u);
      EXPECT_EQ(st.st_gid, 4322u);
    }
    EXPECT_EQ(ReadFile(out), "我们/r\n");
  }
}

// SIGINT, SIGTERM or SIGHUP while the output is being written ends the
// program by that signal and leaves neither the output nor its temporary
// file, also while several threads summarize.
TEST_F(CommandTest, ASignalLeavesNoTemporaryFile) {
  WriteFile(Work("big.txt"), BigText(16 << 20));
  WriteFile(Work("big.htm"), "<html><body><p>" + BigText(4 << 20) + "</p></body></html>");
  struct Case {
    int sig;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {SIGINT, {"segment", "-o", Work("out.txt"), Work("big.txt")}},
      {SIGTERM, {"segment", "-o", Work("out.txt"), Work("big.txt")}},
      {SIGHUP, {"segment", "-o", Work("out.txt"), Work("big.txt")}},
      {SIGINT, {"summarize", "-j", "2", "-o", Work("out.txt"), Work("big.htm"), Work("big.htm"), Work("big.htm")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + strsignal(c.sig));
    const pid_t pid = Start(c.args, {.stdin_bytes = "", .timeout_seconds = 120, .own_group = true});
    const bool started = WaitFor([&] {
      for (const std::string& name : WorkFiles()) {
        if (name.starts_with(".out.txt.tmp-")) return true;
      }
      return false;
    });
    kill(-pid, c.sig);
    const Result r = Finish(pid);
    ASSERT_TRUE(started) << r.err;
    EXPECT_EQ(r.status, 128 + c.sig) << r.err;
    EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"big.htm", "big.txt"}));
  }
}

// Without usable data the commands that run the engine stop at once with one
// line naming the data folder, the file and QUILLET_DRIVE_C; parser keeps
// its silent rules.
TEST_F(CommandTest, MissingOrDamagedDataIsReported) {
  const std::string dic = ReadFile(GoldenDir() + "/data/DoZezu.dic");
  const std::string ctx = ReadFile(GoldenDir() + "/data/lexical.ctx");
  int32_t tags = 0;
  std::memcpy(&tags, ctx.data(), 4);
  struct Case {
    const char* name;
    const char* file;
    std::function<void()> damage;
  };
  const std::string folder = drive_.DataFolder();
  const Case cases[] = {
      {"dictionary missing", "DoZezu.dic", [&] { fs::remove(folder + "DoZezu.dic"); }},
      {"dictionary empty", "DoZezu.dic", [&] { WriteFile(folder + "DoZezu.dic", ""); }},
      {"dictionary cut before its first word", "DoZezu.dic", [&] { WriteFile(folder + "DoZezu.dic", dic.substr(0, 1000)); }},
      {"dictionary is a folder", "DoZezu.dic",
       [&] {
         fs::remove(folder + "DoZezu.dic");
         fs::create_directory(folder + "DoZezu.dic");
       }},
      {"tag statistics missing", "lexical.ctx", [&] { fs::remove(folder + "lexical.ctx"); }},
      {"tag statistics without counts", "lexical.ctx",
       [&] { WriteFile(folder + "lexical.ctx", ctx.substr(0, 4 + 4 * static_cast<size_t>(tags))); }},
      {"tag list longer than the file", "lexical.ctx", [&] { WriteFile(folder + "lexical.ctx", "\xFF\xFF\xFF\x0F" "abcd"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder + "DoZezu.dic");
    WriteFile(folder + "DoZezu.dic", dic);
    WriteFile(folder + "lexical.ctx", ctx);
    c.damage();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"segment"}, std::vector<std::string>{"summarize", Golden("003.txt")},
          std::vector<std::string>{"serve", "--port", "0"}}) {
      SCOPED_TRACE(args[0]);
      const Result r = Run(args, {.stdin_bytes = "我们\n", .timeout_seconds = 30});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(IsOneLine(r.err)) << r.err;
      EXPECT_EQ(r.err.rfind("quillet: data folder " + folder + ": " + c.file + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("QUILLET_DRIVE_C"), std::string::npos) << r.err;
    }
  }
  fs::copy_file(Golden("005.htm"), drive_.root() + "/MyHtmlFile.htm");
  const Result parser = Run({"parser"});
  EXPECT_EQ(parser.status, 0) << parser.err;
  EXPECT_EQ(parser.err, "");
}

// A page that writes its Chinese as numeric references (人民 as &#20154;&#27665;)
// gives the words themselves as keywords; --no-terms keeps the page as it came,
// byte for byte what parser makes of it.
TEST_F(CommandTest, CharacterReferencesAreReadAsCharacters) {
  std::string page = "<html><head><meta charset=gbk></head><body><p>";
  for (int i = 0; i < 3; ++i) page += "&#20154;&#27665;&#22312;&#x4E2D;&#x56FD;\xA1\xA3";  // 人民在中国。
  page += "</p></body></html>";
  WriteFile(Work("refs.htm"), page);
  const Result r = Run({"summarize", "-f", "json", Work("refs.htm")});
  ASSERT_EQ(r.status, 0) << r.err;
  bool has_renmin = false;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  for (const auto& k : doc["keywords"]) {
    const std::string word = k["word"];
    has_renmin = has_renmin || word.find("人民") != std::string::npos;
    EXPECT_EQ(word.find_first_of("0123456789#&"), std::string::npos) << word;
    EXPECT_NE(word, "fd");  // the engine's reading of "&#x56FD;"
  }
  EXPECT_TRUE(has_renmin) << r.out;

  const Result single = Run({"summarize", "-f", "raw", "--no-terms", Work("refs.htm")});
  EXPECT_EQ(single.status, 0) << single.err;
  WriteFile(drive_.root() + "/MyHtmlFile.htm", page);
  ASSERT_EQ(Run({"parser"}).status, 0);
  EXPECT_EQ(single.out, ReadFile(drive_.DataFolder() + "summary.txt"));
  EXPECT_NE(single.out.find("<keywords>fd</keywords>"), std::string::npos) << single.out;
}

// --jsonl: records on standard input, one line out for each, in order, with
// the record's id; a bad record gives an error line and the rest go on.
TEST_F(CommandTest, JsonlGivesOneLinePerRecord) {
  WriteFile(Work("u.txt"), k003Utf8);
  nlohmann::ordered_json want = nlohmann::ordered_json::parse(Run({"summarize", "-f", "json", Work("u.txt")}).out);
  want.erase("file");
  const std::string page = "<html><head><title>人民</title></head><body><p>我们的人民在中国。</p></body></html>";
  const std::string input = nlohmann::json({{"id", "a"}, {"text", k003Utf8}}).dump() + "\n" +
                            "\n" +                                             // blank: skipped
                            "{\"id\": 2, \"html\": " + nlohmann::json(page).dump() + "}\r\n" +
                            "not json\n" +
                            "{\"text\": \"x\"}\n" +                            // no id
                            "{\"id\": [3], \"text\": \"x\", \"html\": \"y\"}\n" +
                            "{\"id\": 4, \"text\": 5}\n" +
                            "{\"id\": \"odd\", \"text\": \"我们\\u0000的人民€中国。人民€的人民！\"}\n" +
                            "{\"id\": \"plain\", \"text\": \"我们 的人民 中国。人民 的人民！\"}";  // no final line end
  const Result r = Run({"summarize", "--jsonl"}, {.stdin_bytes = input});
  EXPECT_EQ(r.status, 1);
  std::istringstream lines(r.out);
  std::vector<nlohmann::ordered_json> out;
  for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_EQ(out.size(), 8u) << r.out;
  EXPECT_EQ(out[0].begin().key(), "id");
  EXPECT_EQ(out[0]["id"], "a");
  out[0].erase("id");
  EXPECT_EQ(out[0], want);
  EXPECT_EQ(out[1]["id"], 2);
  EXPECT_EQ(out[1]["title"], "人民");
  const std::pair<nlohmann::ordered_json, const char*> errors[] = {
      {nullptr, "line 4: not valid JSON"}, {nullptr, "line 5: the record has no \"id\""},
      {nlohmann::ordered_json::array({3}), "line 6: a record has either"}, {4, "line 7: \"text\" is not a string"}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[2 + i]["id"], errors[i].first);
    EXPECT_EQ(out[2 + i]["error"].get<std::string>().rfind(errors[i].second, 0), 0u) << out[2 + i];
    EXPECT_EQ(out[2 + i].size(), 2u);
  }
  // NUL and the euro sign read as spaces, never as half of a character.
  EXPECT_EQ(out[6]["id"], "odd");
  EXPECT_EQ(out[7]["id"], "plain");
  out[6].erase("id");
  out[7].erase("id");
  EXPECT_EQ(out[6], out[7]);
  EXPECT_FALSE(out[7]["keywords"].empty()) << out[7];
  EXPECT_NE(r.err.find("line 4: not valid JSON"), std::string::npos) << r.err;

  const Result design = Run({"summarize", "--jsonl", "--no-terms"}, {.stdin_bytes = input.substr(0, input.find('\n'))});
  EXPECT_EQ(design.status, 0) << design.err;
  want = nlohmann::ordered_json::parse(Run({"summarize", "-f", "json", "--no-terms", Work("u.txt")}).out);
  want.erase("file");
  nlohmann::ordered_json got = nlohmann::ordered_json::parse(design.out);
  got.erase("id");
  EXPECT_EQ(got, want);

  const Result big = Run({"summarize", "--jsonl", "--max-input-size", "100"},
                         {.stdin_bytes = "{\"id\":1,\"text\":\"" + std::string(200, 'x') + "\"}\n{\"id\":2,\"text\":\"x\"}\n"});
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(big.out.substr(0, big.out.find('\n')),
            "{\"id\":null,\"error\":\"line 1: record over the input size limit (100 bytes)\"}");
  EXPECT_EQ(nlohmann::json::parse(big.out.substr(big.out.find('\n') + 1))["id"], 2);
}

// Each record's line comes out before the next record goes in: the command
// can be driven one record at a time through pipes.
TEST_F(CommandTest, JsonlAnswersEachRecordAtOnce) {
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
    execl(QUILLET_PROGRAM, QUILLET_PROGRAM, "summarize", "--jsonl", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  std::string pending;
  auto read_line = [&]() -> std::string {
    for (;;) {
      const size_t newline = pending.find('\n');
      if (newline != std::string::npos) {
        std::string line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        return line;
      }
      pollfd p{from_child[0], POLLIN, 0};
      if (poll(&p, 1, 60000) <= 0) return "(no answer)";
      char buf[4096];
      const ssize_t n = read(from_child[0], buf, sizeof buf);
      if (n <= 0) return "(closed)";
      pending.append(buf, static_cast<size_t>(n));
    }
  };
  for (int id = 1; id <= 3; ++id) {
    const std::string record = "{\"id\":" + std::to_string(id) + ",\"text\":\"我们的人民在中国。\"}\n";
    ASSERT_EQ(write(to_child[1], record.data(), record.size()), static_cast<ssize_t>(record.size()));
    const std::string line = read_line();
    ASSERT_EQ(line.rfind("{\"id\":" + std::to_string(id) + ",\"title\":null,", 0), 0u) << line;
  }
  close(to_child[1]);
  EXPECT_EQ(read_line(), "(closed)");
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
