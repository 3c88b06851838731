// Memory of the whole pipeline on one very large web page: a page of
// QUILLET_PAGE_MB megabytes (default 200) of paragraphs, headings, bold text
// and links, Chinese and English mixed, is summarized once with the shipped
// data files. Reported: the peak resident memory while summarizing (reset
// just before, so the dictionary load is not in it), the page size and their
// ratio; the document is held whole and kept as sentences and words, so a
// small multiple of the page is expected. The page is written to disk in
// pieces and never held by the benchmark itself.
//   QUILLET_PAGE_MB=200 bin/summarizer_large_page_memory_bench
// QUILLET_PAGE_KIND=text summarizes a plain Chinese text of that size instead.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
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

// Runs of two-byte characters (no punctuation rows) of the golden documents.
std::vector<std::string> ChineseRuns() {
  std::vector<std::string> runs;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLET_GOLDEN_DIR) / "pipeline")) {
    if (entry.path().extension() == ".summary") continue;
    const std::string text = ReadBytes(entry.path());
    std::string run;
    for (size_t i = 0; i + 1 < text.size();) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b >= 0xB0 && b <= 0xF7 && static_cast<unsigned char>(text[i + 1]) >= 0xA1) {
        run.append(text, i, 2);
        i += 2;
        continue;
      }
      if (run.size() >= 4) runs.push_back(run);
      run.clear();
      i += b >= 0x80 ? 2 : 1;
    }
    if (run.size() >= 4) runs.push_back(run);
  }
  return runs;
}

// One paragraph of the page: Chinese sentences, an English one, now and then
// a heading, bold text or a link.
std::string Paragraph(std::mt19937& random, const std::vector<std::string>& runs) {
  static const char* const kEnglish[] = {"market", "software", "network", "Internet", "growth",
                                         "company", "report", "online", "service", "data"};
  std::string p = random() % 8 == 0 ? "<h2>" : "<p>";
  const int sentences = 2 + static_cast<int>(random() % 4);
  for (int s = 0; s < sentences; ++s) {
    const int parts = 2 + static_cast<int>(random() % 5);
    for (int k = 0; k < parts; ++k) {
      const std::string& run = runs[random() % runs.size()];
      const size_t from = (random() % (run.size() / 2)) * 2;
      const size_t take = std::min<size_t>(run.size() - from, 2 * (2 + random() % 6));
      const uint32_t roll = random() % 12;
      if (roll == 0) p += "<b>";
      if (roll == 1) p += "<a href=\"/n/" + std::to_string(random() % 1000) + "\">";
      p.append(run, from, take);
      if (roll == 0) p += "</b>";
      if (roll == 1) p += "</a>";
      if (roll == 2) p += std::to_string(random() % 100000);
      p += k + 1 < parts ? "\xA3\xAC" : "\xA1\xA3";  // ， or 。
    }
  }
  p += " The ";
  for (int w = 0; w < 6; ++w) p += std::string(kEnglish[random() % 10]) + " ";
  p += "grew again.\r\n";
  return p;
}

// One paragraph of plain Chinese text: sentences of runs, numbered now and then.
std::string TextParagraph(std::mt19937& random, const std::vector<std::string>& runs) {
  std::string p = "\xA1\xA1\xA1\xA1";  // two ideographic spaces open a paragraph
  const int sentences = 2 + static_cast<int>(random() % 4);
  for (int s = 0; s < sentences; ++s) {
    const int parts = 2 + static_cast<int>(random() % 5);
    for (int k = 0; k < parts; ++k) {
      const std::string& run = runs[random() % runs.size()];
      const size_t from = (random() % (run.size() / 2)) * 2;
      p.append(run, from, std::min<size_t>(run.size() - from, 2 * (2 + random() % 6)));
      if (random() % 12 == 0) p += std::to_string(random() % 100000);
      p += k + 1 < parts ? "\xA3\xAC" : "\xA1\xA3";  // , or full stop
    }
  }
  return p + "\r\n";
}

// Writes a page (or, with `text`, a plain Chinese text) of about `megabytes`
// MB; returns its path.
std::string PageFile(size_t megabytes, bool text = false) {
  const fs::path path =
      fs::path(BenchDrive()) / ((text ? "text-" : "page-") + std::to_string(megabytes) + (text ? "mb.txt" : "mb.htm"));
  if (fs::exists(path)) return path.string();
  const std::vector<std::string> runs = ChineseRuns();
  std::mt19937 random(1999);
  std::ofstream out(path, std::ios::binary);
  if (!text) out << "<html><head><title>\xD0\xC2\xCE\xC5 News</title></head><body>\r\n";
  const size_t bytes = megabytes << 20;
  size_t written = 0;
  std::string chunk;
  while (written < bytes) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) chunk += text ? TextParagraph(random, runs) : Paragraph(random, runs);
    out << chunk;
    written += chunk.size();
  }
  if (!text) out << "</body></html>\r\n";
  return path.string();
}

// Resets the peak resident size of the process (VmHWM); false when the
// system does not allow it.
bool ResetPeakRss() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

// The peak resident size in MB: VmHWM, or the process's maximum.
double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// state.range(1): 0 a web page, 1 a plain Chinese text.
void BM_SummarizeLargePage(benchmark::State& state) {
  const size_t megabytes = static_cast<size_t>(state.range(0));
  const bool text = state.range(1) != 0;
  const std::string input = PageFile(megabytes, text);
  const std::string data = bench::BenchDataFolder();
  const std::string output = data + "summary.txt";
  CReadFile doc;  // the dictionary is loaded here, outside the measurement
  const double before = PeakRssMb();
  const bool reset = ResetPeakRss();
  for (auto _ : state) {
    SummarizeDocument(doc, input.c_str(), output.c_str(), (data + "StopWord.dic").c_str(),
                      text ? DocType::kText : DocType::kByExtension);
  }
  const double page_mb = static_cast<double>(fs::file_size(input)) / (1 << 20);
  const double peak = PeakRssMb();
  state.counters["page_MB"] = page_mb;
  state.counters["rss_before_MB"] = before;
  state.counters["peak_rss_MB"] = peak;
  state.counters["peak_per_page_MB"] = peak / page_mb;
  // What the document itself costs: the peak above the resident size before.
  state.counters["growth_per_page_MB"] = (peak - before) / page_mb;
  if (!reset) state.SetLabel("peak includes the dictionary load");
  state.SetBytesProcessed(static_cast<int64_t>(fs::file_size(input)));
}

const bool kRegistered = [] {
  const char* mb = std::getenv("QUILLET_PAGE_MB");
  const char* kind = std::getenv("QUILLET_PAGE_KIND");  // "text": a plain Chinese text
  const bool text = kind != nullptr && std::string(kind) == "text";
  benchmark::RegisterBenchmark("BM_SummarizeLargePage", BM_SummarizeLargePage)
      ->Args({mb != nullptr ? std::atoi(mb) : 200, text ? 1 : 0})
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
}  // namespace quillet
