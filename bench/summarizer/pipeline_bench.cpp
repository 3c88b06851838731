// The whole pipeline on news-like documents of 1 MB and 10 MB, after the
// dictionary load (which is timed on its own): reading, analysis, keywords and
// abstract. The data files are the shipped ones (data/); the text is made of
// pieces of the golden documents' Chinese text, shuffled and numbered so that
// no two sentences are alike. Bytes per second are reported; with 1 MB and
// 10 MB the growth with the document can be read off directly.
//
// BM_SummarizeNewsPage runs the same text as a tag-heavy HTML page.
// QUILLET_BENCH_MB=200 adds one run on a plain-text document of that many
// megabytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/bench_drive.h"
#include "summarizer/pipeline/parser.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

using bench::BenchDrive;

std::string ReadBytes(const fs::path& path) { return bench::ReadFileBytes(path.string()); }

// Runs of whole GBK characters (two-byte ones only) from the golden documents.
std::vector<std::string> ChinesePieces() {
  std::vector<std::string> pieces;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLET_GOLDEN_DIR) / "pipeline")) {
    if (entry.path().extension() == ".summary") continue;
    const std::string text = ReadBytes(entry.path());
    std::string run;
    for (size_t i = 0; i + 1 < text.size();) {
      const auto b = static_cast<unsigned char>(text[i]);
      const auto c = static_cast<unsigned char>(text[i + 1]);
      const bool hanzi = b >= 0xB0 && b <= 0xF7 && c >= 0xA1;  // no punctuation rows
      if (hanzi) {
        run.append(text, i, 2);
        i += 2;
        continue;
      }
      if (run.size() >= 4) pieces.push_back(run);
      run.clear();
      i += b >= 0x80 ? 2 : 1;
    }
    if (run.size() >= 4) pieces.push_back(run);
  }
  return pieces;
}

// About `bytes` bytes of plain text: paragraphs of sentences of pieces, with
// numbers, some English and full-width punctuation.
std::string NewsText(size_t bytes, uint32_t seed) {
  static const std::vector<std::string> pieces = ChinesePieces();
  const char* const english[] = {" market ", " Internet ", " software ", " online ", " network "};
  std::mt19937 random(seed);
  std::string text;
  text.reserve(bytes + 1024);
  while (text.size() < bytes) {
    text += "\xA1\xA1\xA1\xA1";  // paragraph indent
    const int sentences = 3 + static_cast<int>(random() % 5);
    for (int s = 0; s < sentences; ++s) {
      const int parts = 3 + static_cast<int>(random() % 6);
      for (int k = 0; k < parts; ++k) {
        const std::string& piece = pieces[random() % pieces.size()];
        const size_t chars = piece.size() / 2;
        const size_t from = random() % chars;
        const size_t take = std::min<size_t>(chars - from, 2 + random() % 8);
        text.append(piece, from * 2, take * 2);
        const uint32_t roll = random() % 10;
        if (roll < 5) text += "\xA3\xAC";  // ，
        if (roll == 6) text += std::to_string(random() % 100000);
        if (roll == 7) text += english[random() % std::size(english)];
      }
      text += random() % 5 == 0 ? "\xA3\xBF" : "\xA1\xA3";  // ？ or 。
    }
    text += "\r\n";
  }
  return text;
}

// The same text as a tag-heavy page: every paragraph in a cell, words in bold,
// links, a comment, a script and a form now and then.
std::string NewsPage(size_t bytes, uint32_t seed) {
  const std::string text = NewsText(bytes * 3 / 4, seed);
  std::mt19937 random(seed);
  std::string page = "<html><head><title>News</title></head><body>\r\n";
  page.reserve(bytes + 4096);
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    page += "<tr><td class=\"x\">";
    const std::string paragraph = text.substr(from, end - from);
    for (size_t i = 0; i < paragraph.size(); i += 40) {
      const std::string chunk = paragraph.substr(i, 40);
      switch (random() % 8) {
        case 0: page += "<b>" + chunk + "</b>"; break;
        case 1: page += "<a href=\"/n/" + std::to_string(random()) + "\">" + chunk + "</a>"; break;
        case 2: page += chunk + "<br>"; break;
        case 3: page += "<!-- ad -->" + chunk; break;
        case 4: page += "<script>var x = a < b;</script>" + chunk; break;
        default: page += chunk;
      }
    }
    page += "</td></tr>\r\n";
    from = end + 2;
  }
  return page + "</body></html>";
}

std::string DocumentFile(size_t megabytes, bool html = false) {
  const fs::path path =
      fs::path(BenchDrive()) / ("news-" + std::to_string(megabytes) + (html ? "mb.htm" : "mb.txt"));
  if (!fs::exists(path)) {
    std::ofstream(path, std::ios::binary)
        << (html ? NewsPage(megabytes << 20, 2005) : NewsText(megabytes << 20, 2004));
  }
  return path.string();
}

void BM_DictionaryLoad(benchmark::State& state) {
  BenchDrive();
  for (auto _ : state) {
    CReadFile doc;
    benchmark::DoNotOptimize(&doc);
  }
}
BENCHMARK(BM_DictionaryLoad)->Unit(benchmark::kMillisecond);

void Summarize(benchmark::State& state, bool html) {
  const size_t megabytes = static_cast<size_t>(state.range(0));
  const std::string input = DocumentFile(megabytes, html);
  const std::string data = bench::BenchDataFolder();
  const std::string output = data + "summary.txt";
  const std::string stop_words = data + "StopWord.dic";
  CReadFile doc;  // the dictionary is loaded once, outside the timing
  for (auto _ : state) {
    SummarizeDocument(doc, input.c_str(), output.c_str(), stop_words.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fs::file_size(input));
}

void BM_SummarizeNews(benchmark::State& state) { Summarize(state, false); }
BENCHMARK(BM_SummarizeNews)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummarizeNews)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SummarizeNewsPage(benchmark::State& state) { Summarize(state, true); }
BENCHMARK(BM_SummarizeNewsPage)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummarizeNewsPage)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// One run on a huge document, on request.
const bool kHugeRegistered = [] {
  if (const char* mb = std::getenv("QUILLET_BENCH_MB")) {
    benchmark::RegisterBenchmark("BM_SummarizeNews", BM_SummarizeNews)
        ->Arg(std::atoi(mb))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace quillet
