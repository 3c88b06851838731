// The service's API over HTTP on loopback, against the built program: each
// endpoint with UTF-8 and GBK bodies gives the command line's answers; bad
// requests get a JSON error with the right status; CORS without credentials.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_drive.h"
#include "tests/tools/serve/raw_client.h"
#include "tests/tools/serve/service_process.h"
#include "tools/quillet/encoding.h"

namespace {

using nlohmann::json;
using quillet::testing::RawExchange;
using quillet::testing::RunProgram;
using quillet::testing::ServiceProcess;
using quillet::testing::TempDrive;

// Bytes are read unchanged, since samples may be GBK. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so a command started next finds all
// the bytes on disk.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Sample(const std::string& name) { return ReadFile(std::string(QUILLET_SAMPLES_DIR) + "/" + name); }

// The result is dereferenced unchecked: pass only text that GBK can represent.
std::string Gbk(const std::string& utf8) { return *quillet::cli::ConvertToGbk(utf8, "utf-8"); }

// One service with the golden data for the whole suite.
class ApiTest : public ::testing::Test {
 protected:
  // The data files are copied before the service is started, so that they are in place when it
  // needs them. Whether it came up is checked in SetUp.
  static void SetUpTestSuite() {
    drive_ = new TempDrive();
    for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
      drive_->CopyData(quillet::testing::GoldenDir() + "/data/" + f, f);
    }
    service_ = new ServiceProcess({"--workers", "2"});
  }
  // Reverse order of creation: the service ends before the drive with its data goes away.
  static void TearDownTestSuite() {
    delete service_;
    delete drive_;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test talks to a service that
  // is not there.
  void SetUp() override { ASSERT_TRUE(service_->started()) << "the service did not start"; }

  // Each call makes a new client with its own connection. The two-minute read timeout leaves room
  // for slow answers on a loaded machine.
  static httplib::Client Client() {
    httplib::Client c("127.0.0.1", service_->port());
    c.set_read_timeout(120, 0);
    return c;
  }

  // `quillet summarize --format json` on the bytes saved under name.
  static json CommandSummary(const std::string& name, const std::string& bytes, const std::string& encoding) {
    // The same name is used by several cases, so each call overwrites the file of the one before.
    // The name's extension matters, as the command takes the document type from it.
    const std::string path = drive_->root() + "/" + name;
    WriteFile(path, bytes);
    return json::parse(RunProgram({"summarize", "--format", "json", "--encoding", encoding, path}));
  }

  // Pointers, so that the suite's set-up and tear-down decide when the objects are made and
  // destroyed, not static initialization.
  static TempDrive* drive_;
  static ServiceProcess* service_;
};

TempDrive* ApiTest::drive_ = nullptr;
ServiceProcess* ApiTest::service_ = nullptr;

// Returns void because the ASSERT macros need it. Checks that an error has the expected status, is
// declared as JSON and carries a message that is not empty.
void ExpectJsonError(const httplib::Result& r, int status) {
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, status) << r->body;
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
  // With exceptions turned off, a body that is not JSON gives a discarded value; is_object() is
  // then false and the failure shows the body.
  const json j = json::parse(r->body, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r->body;
  EXPECT_TRUE(j.contains("error") && j["error"].is_string() && !j["error"].get<std::string>().empty()) << r->body;
}

// A POST with exactly this Content-Type (none when empty). RETURNS: the
// status and the body.
std::pair<int, std::string> RawPost(int port, const std::string& path, const std::string& body,
                                    const std::string& content_type) {
  // Built by hand to control whether a Content-Type line is sent at all. Connection: close tells
  // the service to end the connection after its reply.
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!content_type.empty()) request += "Content-Type: " + content_type + "\r\n";
  request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string reply = RawExchange(port, request);
  const size_t head_end = reply.find("\r\n\r\n");
  // "HTTP/1.1 200" is 12 characters: 9 up to the space, then the 3 digits read below. Anything
  // shorter, or without the blank line that ends the headers, gives status -1 and the raw reply
  // for the failure message.
  if (reply.size() < 12 || head_end == std::string::npos) return {-1, reply};
  return {std::stoi(reply.substr(9, 3)), reply.substr(head_end + 4)};
}

TEST_F(ApiTest, SummarizeGivesTheCommandsAnswerInEachEncoding) {
  const std::string tea = Sample("tea.txt");
  const std::string water = Sample("water.htm");  // GBK, declares gb2312
  // The bytes are now UTF-8 while the page's meta tag still says gb2312. Only the header tells the
  // truth about this body, which is why the command is given utf-8 outright for it.
  const std::string water_utf8 = quillet::cli::GbkToUtf8(water);
  // Chinese written as numeric references: 茶叶 (&#33590;&#21494;) and 加工.
  std::string refs = "<html><head><meta charset=\"utf-8\"><title>&#33590;&#21494;</title></head><body>";
  // Decimal and hexadecimal references are mixed on purpose: &#33590; and &#x8336; are the same
  // character, as 0x8336 is 33590.
  for (int i = 0; i < 6; ++i) refs += "<p>&#33590;&#21494;&#30340;&#21152;&#24037;&#12290;&#x8336;&#x53F6;&#x5F88;&#x597D;&#12290;</p>";
  refs += "</body></html>";
  struct Case {
    const char* name;  // the file the command reads; its extension gives the type
    std::string body;
    const char* content_type;
    const char* encoding;
    const char* type;
    const char* command_encoding;  // what the command must be told to read it alike
  };
  // The encoding expected is the one the answer reports, in lower case even where the header says
  // GBK. The last column is "auto" wherever the command can find the encoding from the bytes or
  // the page by itself.
  const Case cases[] = {
      {"tea.txt", tea, "text/plain; charset=utf-8", "utf-8", "text", "auto"},
      {"tea.txt", tea, "text/plain", "utf-8", "text", "auto"},       // detected
      {"tea.txt", Gbk(tea), "text/plain", "gbk", "text", "auto"},    // detected
      {"tea.txt", Gbk(tea), "text/plain; charset=GBK", "gbk", "text", "auto"},
      {"tea.txt", tea, "", "utf-8", "text", "auto"},                 // no type: told from the bytes
      {"water.htm", water, "text/html", "gb2312", "html", "auto"},   // the page's meta charset
      {"water.htm", water, "", "gb2312", "html", "auto"},            // starts with "<": HTML
      {"water.htm", water_utf8, "text/html; charset=utf-8", "utf-8", "html", "utf-8"},  // header beats meta
      {"bicycle.html", Sample("bicycle.html"), "text/html", "utf-8", "html", "auto"},   // meta charset utf-8
      {"refs.html", refs, "text/html; charset=utf-8", "utf-8", "html", "auto"},  // character references decoded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as " + c.content_type);
    const auto [status, body] = RawPost(service_->port(), "/api/summarize", c.body, c.content_type);
    ASSERT_EQ(status, 200) << body;
    const json got = json::parse(body);
    // The command reads the very bytes that were posted, so any difference comes from the
    // service's own handling.
    const json want = CommandSummary(c.name, c.body, c.command_encoding);
    EXPECT_EQ(got["title"], want["title"]);
    EXPECT_EQ(got["keywords"], want["keywords"]);
    EXPECT_EQ(got["sentences"], want["sentences"]);
    EXPECT_EQ(got["abstract"], want["abstract"]);
    EXPECT_EQ(got["encoding"], c.encoding);
    EXPECT_EQ(got["type"], c.type);
    // Without this, two empty keyword lists would pass as equal.
    EXPECT_FALSE(got["keywords"].empty());
  }
}

TEST_F(ApiTest, TypeParameterOverridesTheContentType) {
  // The same HTML read as text keeps its tags as words: the answers differ.
  const std::string water = Sample("water.htm");
  httplib::Client client = Client();
  // Each request's Content-Type contradicts its type parameter, so the type reported shows which
  // of the two won.
  const auto html = client.Post("/api/summarize?type=html", water, "text/plain");
  const auto text = client.Post("/api/summarize?type=text", water, "text/html");
  ASSERT_TRUE(html && text);
  EXPECT_EQ(json::parse(html->body)["type"], "html");
  EXPECT_EQ(json::parse(text->body)["type"], "text");
  EXPECT_EQ(json::parse(html->body)["title"], "城市节约用水的新办法");
  // Text has no title element, and the answer says so with null, not with an empty string.
  EXPECT_EQ(json::parse(text->body)["title"], nullptr);
}

// Terms by default, single words with terms=0: the command's answers with and
// without --no-terms ("mp" and "3" recur together in 005.htm and form "mp3").
TEST_F(ApiTest, TermsParameterChoosesTermsOrSingleWords) {
  const std::string path = quillet::testing::GoldenDir() + "/pipeline/005.htm";
  const std::string page = ReadFile(path);
  auto client = Client();
  const json with_terms = json::parse(RunProgram({"summarize", "--format", "json", path}));
  const json single = json::parse(RunProgram({"summarize", "--format", "json", "--no-terms", path}));
  // The page must give two different lists, or the loop below could not tell which one the service
  // chose.
  ASSERT_NE(with_terms["keywords"], single["keywords"]);
  // The query is left out, set to the default and set to the other choice, so a changed default
  // would show in the first round.
  for (const auto& [query, want] : {std::pair<const char*, const json*>{"", &with_terms}, {"?terms=1", &with_terms},
                                    {"?terms=0", &single}}) {
    SCOPED_TRACE(query);
    const auto r = client.Post(std::string("/api/summarize") + query, page, "text/html");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(json::parse(r->body)["keywords"], (*want)["keywords"]);
  }
  // Other spellings of a switch are refused instead of being read as on or off.
  ExpectJsonError(client.Post("/api/summarize?terms=yes", page, "text/html"), 400);
}

// design, top_k, abstract_bytes and abstract_ratio give the command's
// answers with its options; values it would refuse get 400.
TEST_F(ApiTest, SummaryParametersGiveTheCommandsAnswers) {
  const char* subjects[] = {"The bicycle lanes", "Secure parking", "The railway station", "Our employers",
                            "Protected lanes", "The city council", "Commuters", "Safe parking"};
  const char* predicates[] = {"changed how people travel to work in the city",
                              "made cycling practical for most trips to work",
                              "brought more riders to the main street every year",
                              "cost less than a new car park near the station"};
  std::string text;
  for (int i = 0; i < 48; ++i) {
    // Builds 48 sentences. The i / 8 term shifts the predicates each round, so a subject does not
    // keep the same one: "The bicycle lanes" gets predicate 0 at i = 0 and predicate 1 at i = 8.
    // By i = 32 the pair of i = 0 returns, and the number at the end keeps the sentences distinct.
    text += std::string(subjects[i % 8]) + " " + predicates[(i / 8 + i) % 4] + " in year " + std::to_string(i) + ". ";
  }
  const std::string path = drive_->root() + "/long.txt";
  WriteFile(path, text);
  auto client = Client();
  // Each query is paired with the options that ask the command for the same thing. The last one
  // spells out defaults, so the command gets no option.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"?top_k=2", {"--top-k", "2"}},
      {"?abstract_bytes=2000", {"--abstract-bytes", "2000"}},
      {"?abstract_ratio=0.5", {"--abstract-ratio", "0.5"}},
      {"?design=1&top_k=3", {"--design", "--top-k", "3"}},
      {"?design=0&terms=1", {}},
  };
  for (const auto& [query, options] : cases) {
    SCOPED_TRACE(query);
    std::vector<std::string> args = {"summarize", "--format", "json"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(path);
    json want = json::parse(RunProgram(args));
    // Only the command names a file, and only the service adds encoding and type. With those
    // removed the objects must be equal as a whole, so a key added to one side alone fails here.
    want.erase("file");
    const auto r = client.Post(std::string("/api/summarize") + query, text, "text/plain");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    json got = json::parse(r->body);
    got.erase("encoding");
    got.erase("type");
    EXPECT_EQ(got, want);
  }
  // Besides values out of range or not numbers, this covers parameters that exclude each other: a
  // ratio of 0.5 is accepted alone but not next to abstract_bytes, design=1 or terms=0. 2000000000
  // would fit a 32-bit int and is still refused, so the limit is lower than the type's. nan is
  // listed because it compares false with everything and can slip through a plain range check.
  for (const char* query : {"?top_k=-1", "?top_k=x", "?top_k=", "?top_k=99999999999", "?abstract_bytes=0",
                            "?abstract_bytes=1.5", "?abstract_bytes=2000000000", "?abstract_ratio=0",
                            "?abstract_ratio=1.01", "?abstract_ratio=nan", "?abstract_ratio=",
                            "?abstract_bytes=500&abstract_ratio=0.5", "?design=1&abstract_bytes=500",
                            "?terms=0&abstract_ratio=0.5", "?design=yes", "?design=1&terms=1"}) {
    SCOPED_TRACE(query);
    ExpectJsonError(client.Post(std::string("/api/summarize") + query, text, "text/plain"), 400);
  }
}

// The service's abstract reads as text ("...a Small City. The city also...",
// never "City.The"), and the title keeps the page's letter case.
TEST_F(ApiTest, LatinSentencesAreJoinedWithASpace) {
  const auto r = Client().Post("/api/summarize", Sample("bicycle.html"), "text/html");
  ASSERT_TRUE(r);
  const json got = json::parse(r->body);
  const std::string abstract = got["abstract"];
  // With a single sentence there would be no join to look at.
  ASSERT_GT(got["sentences"].size(), 1u) << abstract;
  // Looks at each full stop in the abstract, which must be the last byte or have a space after it.
  // A sample whose abstract held a number such as 3.14 would fail this, so keep that in mind when
  // changing the page.
  for (size_t dot = abstract.find('.'); dot != std::string::npos; dot = abstract.find('.', dot + 1)) {
    EXPECT_TRUE(dot + 1 == abstract.size() || abstract[dot + 1] == ' ') << abstract;
  }
  EXPECT_EQ(got["title"], "Cycling to Work in a Small City");
}

TEST_F(ApiTest, SegmentGivesTheCommandsWordsAndTags) {
  // Mixes \n and \r\n line ends, digits and Latin words, so the two programs must also agree on
  // where lines stop.
  const std::string text = "中国人民银行的工作\n今天是2024年3月5日。\r\nQuillet splits English words too: iPhone.\n";
  for (const bool gbk : {false, true}) {
    SCOPED_TRACE(gbk ? "GBK" : "UTF-8");
    const std::string body = gbk ? Gbk(text) : text;
    httplib::Client client = Client();
    // The GBK body is declared in the header, while the UTF-8 one names no charset and has to be
    // detected.
    const auto r = client.Post("/api/segment", body, gbk ? "text/plain; charset=gbk" : "text/plain");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const json got = json::parse(r->body);
    EXPECT_EQ(got["encoding"], gbk ? "gbk" : "utf-8");
    // The command prints word/tag items separated by spaces, a line per line.
    std::vector<std::string> want;
    // Reading with >> splits at spaces and line ends alike. That flattens the command's lines into
    // one list, which is the shape of the service's answer.
    std::istringstream items(RunProgram({"segment", "--output-encoding", "utf-8", "-"}, body));
    for (std::string item; items >> item;) want.push_back(item);
    std::vector<std::string> items_got;
    for (const json& w : got["words"]) items_got.push_back(w["word"].get<std::string>() + "/" + w["tag"].get<std::string>());
    EXPECT_EQ(items_got, want);
    // Shows that the capital letter survives, and that the two equal lists are not just empty.
    EXPECT_NE(std::find(items_got.begin(), items_got.end(), "iPhone/nx"), items_got.end());
  }
}

TEST_F(ApiTest, BadRequestsGetAJsonError) {
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    const char* content_type;
    int status;
  };
  // The status tells the causes apart: 400 for an unusable body, charset or parameter, 415 for a
  // content type that is not accepted, 405 for a known path with the wrong method and 404 for an
  // unknown path.
  const Case cases[] = {
      {"POST", "/api/summarize", "", "text/plain", 400},                          // no body
      {"POST", "/api/segment", "", "text/plain", 400},
      {"POST", "/api/summarize", "abc", "text/plain; charset=no-such-charset", 400},
      {"POST", "/api/summarize?type=pdf", "abc", "text/plain", 400},
      {"POST", "/api/summarize", "{\"a\":1}", "application/json", 415},
      {"POST", "/api/segment", "abc", "image/png", 415},
      {"GET", "/api/summarize", "", "", 405},
      {"GET", "/no-such-page", "", "", 404},
      {"POST", "/api/nothing", "abc", "text/plain", 404},
  };
  for (const Case& c : cases) {
    const std::string path = c.path;
    SCOPED_TRACE(std::string(c.method) + " " + path + " " + c.content_type);
    httplib::Client client = Client();
    // GET sends no body, so the body and content type in its rows are placeholders.
    const auto r = std::string(c.method) == "GET" ? client.Get(path.c_str())
                                                   : client.Post(path.c_str(), c.body, c.content_type);
    ExpectJsonError(r, c.status);
    // Errors need this header as much as answers do: without it a browser hides the reply from a
    // page of another origin, and the page could not show the message.
    if (path.rfind("/api/", 0) == 0) {
      EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
    }
  }
}

TEST_F(ApiTest, MalformedHttpGets400AndTheServiceCarriesOn) {
  // Sent raw, since an HTTP client would not produce them: no proper request line, a length that
  // is not a number, and a chunk size "zz" that is not hexadecimal.
  const std::string requests[] = {
      "GARBAGE\r\n\r\n",
      "POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: nope\r\n\r\n",
      "POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
  };
  for (const std::string& request : requests) {
    SCOPED_TRACE(request);
    const std::string reply = RawExchange(service_->port(), request);
    // rfind with position 0 is a "starts with" test.
    EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
    EXPECT_NE(reply.find("{\"error\":"), std::string::npos) << reply;
  }
  // Paths are never files: ".." and absolute names find nothing.
  for (const char* path : {"/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "//etc/passwd"}) {
    SCOPED_TRACE(path);
    // Written by hand so that the path reaches the service exactly as spelled, including %2e, the
    // encoded form of a dot.
    const std::string reply = RawExchange(service_->port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(reply.rfind("HTTP/1.1 404", 0), 0u) << reply;
    // "root:" is how a passwd file usually begins, so its absence shows that no such content came
    // back.
    EXPECT_EQ(reply.find("root:"), std::string::npos);
  }
  httplib::Client client = Client();
  // The same process must still answer after all the requests above.
  const auto health = client.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(json::parse(health->body)["status"], "ready");
}

TEST_F(ApiTest, PreflightAllowsAnyOriginWithoutCredentials) {
  httplib::Client client = Client();
  // What a browser sends ahead of a cross-origin POST; the last header asks whether a page may
  // reach a server on a private network.
  const httplib::Headers headers = {{"Origin", "https://news.example"},
                                    {"Access-Control-Request-Method", "POST"},
                                    {"Access-Control-Request-Headers", "content-type"},
                                    {"Access-Control-Request-Private-Network", "true"}};
  const auto r = client.Options("/api/summarize", headers);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 204);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_NE(r->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  // The search is case-sensitive, so the service has to spell the name this way although the
  // request used lower case.
  EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find("Content-Type"), std::string::npos);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Private-Network"), "true");
  // Browsers reject "*" together with credentials, so this header has to be absent, not merely
  // false.
  EXPECT_FALSE(r->has_header("Access-Control-Allow-Credentials"));
  // Passing the preflight is not enough: the reply to the real request must carry the header too,
  // or the page cannot read it.
  const auto post = client.Post("/api/segment", httplib::Headers{{"Origin", "https://news.example"}}, "中国", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 200);
  EXPECT_EQ(post->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_FALSE(post->has_header("Access-Control-Allow-Credentials"));
}

TEST_F(ApiTest, PageAndItsFilesComeFromTheProgram) {
  httplib::Client client = Client();
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("/app.js"), std::string::npos);
  // This policy blocks inline scripts, so the page depends on loading /app.js from the service.
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
  for (const char* path : {"/app.js", "/style.css", "/bookmarklet.js"}) {
    SCOPED_TRACE(path);
    const auto r = client.Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_FALSE(r->body.empty());
  }
  const auto bookmarklet = client.Get("/bookmarklet.js");
  // The placeholder must arrive as it is, not replaced by the service.
  EXPECT_NE(bookmarklet->body.find("__QUILLET_ORIGIN__"), std::string::npos);
}

TEST_F(ApiTest, ConcurrentRequestsGetTheSameAnswersAsOneByOne) {
  const std::string tea = Sample("tea.txt");
  const std::string water = Sample("water.htm");
  struct Job {
    const char* path;
    std::string body;
    const char* content_type;
  };
  const std::vector<Job> jobs = {
      {"/api/summarize", tea, "text/plain"},
      {"/api/summarize", water, "text/html"},
      {"/api/segment", "中国人民银行的工作\n", "text/plain"},
      {"/api/summarize", Gbk(tea), "text/plain; charset=gbk"},
      {"/api/summarize", Sample("bicycle.html"), "text/html"},
      {"/api/segment", Gbk("今天是2024年3月5日。"), "text/plain"},
  };
  // The baseline is taken first, one request at a time, and compared byte for byte later.
  std::vector<std::string> alone;
  for (const Job& j : jobs) {
    httplib::Client client = Client();
    const auto r = client.Post(j.path, j.body, j.content_type);
    ASSERT_TRUE(r && r->status == 200);
    alone.push_back(r->body);
  }
  // Four rounds of six jobs make 24 simultaneous requests against a service started with two
  // workers, so requests of different kinds and encodings compete for the same workers.
  constexpr int kRounds = 4;
  // Sized before any thread starts: each thread writes its own element and the vector does not
  // reallocate, so no lock is needed.
  std::vector<std::string> together(jobs.size() * kRounds);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < together.size(); ++i) {
    // i is captured by value because the loop goes on changing it; the rest can be references, as
    // the threads are joined before those variables go away.
    threads.emplace_back([&, i] {
      const Job& j = jobs[i % jobs.size()];
      httplib::Client client = Client();
      const auto r = client.Post(j.path, j.body, j.content_type);
      // A failure is stored as text and reported after the join, where SCOPED_TRACE adds the
      // index.
      together[i] = r && r->status == 200 ? r->body : "failed";
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < together.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(together[i], alone[i % jobs.size()]);
  }
}

// The body limit, with its own small service.
TEST(ServeLimitsTest, BodiesOverTheLimitGet413) {
  // Declared before the service, so it is destroyed after it.
  TempDrive drive;
  for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
    drive.CopyData(quillet::testing::GoldenDir() + "/data/" + f, f);
  }
  ServiceProcess service({"--workers", "1", "--max-bytes", "1000"});
  ASSERT_TRUE(service.started());
  httplib::Client client("127.0.0.1", service.port());
  // The limit is inclusive: 1000 bytes pass and 1001 are refused.
  const auto at_limit = client.Post("/api/segment", std::string(1000, 'a'), "text/plain");
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->status, 200);
  const auto over = client.Post("/api/summarize", std::string(1001, 'a'), "text/plain");
  ExpectJsonError(over, 413);
  EXPECT_EQ(over->get_header_value("Access-Control-Allow-Origin"), "*");
  // Chunked, so the size is not known in advance.
  const std::string chunked = RawExchange(
      service.port(), "POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                      "Content-Type: text/plain\r\n\r\n" "7d0\r\n" + std::string(2000, 'b') + "\r\n0\r\n\r\n");
  // The chunk size 7d0 is hexadecimal for 2000, twice the limit. No Content-Length announces it,
  // so the service has to count while it reads.
  EXPECT_EQ(chunked.rfind("HTTP/1.1 413", 0), 0u) << chunked.substr(0, 200);
  // A compressed body could inflate far past the limit: refused unread.
  const std::string gzip = RawExchange(
      service.port(), "POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: gzip\r\n"
                      "Content-Type: text/plain\r\nContent-Length: 4\r\n\r\nabcd");
  EXPECT_EQ(gzip.rfind("HTTP/1.1 415", 0), 0u) << gzip.substr(0, 200);
  EXPECT_EQ(service.Stop(), 0);  // SIGTERM stops it cleanly
}

// SIGTERM at any moment stops the service, even right after it has printed
// its address and before it accepts connections.
TEST(ServeLimitsTest, StopsOnSigtermRightAfterStarting) {
  TempDrive drive;
  for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
    drive.CopyData(quillet::testing::GoldenDir() + "/data/" + f, f);
  }
  // How the signal falls relative to start-up varies from run to run, so several rounds give a bad
  // moment more chances to show.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    ServiceProcess service({"--workers", "1"});
    ASSERT_TRUE(service.started());
    EXPECT_TRUE(service.Children().empty());  // its engines are threads
    EXPECT_EQ(service.Stop(), 0);
  }
}

// Listening on loopback only unless told otherwise: another address of this
// machine refuses the connection.
TEST(ServeLimitsTest, BindsLoopbackByDefault) {
  TempDrive drive;
  for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
    drive.CopyData(quillet::testing::GoldenDir() + "/data/" + f, f);
  }
  ServiceProcess service({"--workers", "1"});
  ASSERT_TRUE(service.started());
  EXPECT_EQ(service.host(), "127.0.0.1");
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  int tried = 0;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    // An interface may have no address at all, so the null test must come before the family is
    // read.
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    // A copy, so that setting the port does not alter the system's list.
    sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(a->ifa_addr);
    if ((ntohl(addr.sin_addr.s_addr) >> 24) == 127) continue;
    addr.sin_port = htons(static_cast<uint16_t>(service.port()));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // EXPECT, not ASSERT, so that a failure still reaches close and freeifaddrs.
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << a->ifa_name;
    close(fd);
    ++tried;
  }
  freeifaddrs(list);
  // With no other address nothing was checked, so the test is reported as skipped, not passed.
  if (tried == 0) GTEST_SKIP() << "no address besides loopback";
}

}  // namespace
