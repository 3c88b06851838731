// quillet-datatool: writes DoZezu.dic, lexical.ctx, Modify.txt and
// StopWord.dic from the open lexicons, and prints what it did.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/datatool/builder.h"

namespace {

constexpr const char* kUsage =
    "usage: quillet-datatool --segmenter DIR --english FILE --stop-words FILE --out DIR\n"
    "                        [--frequency-scale X]\n"
    "  --segmenter DIR    folder with dict.txt, analyse/idf.txt, posseg/prob_start.py and\n"
    "                     posseg/prob_trans.py\n"
    "  --english FILE     JSON list of {\"word\", \"count\"} (English word frequencies)\n"
    "  --stop-words FILE  JSON object with the lists \"zh\" and \"en\"\n"
    "  --out DIR          where the four data files are written\n"
    "  --frequency-scale X  multiply every source count by X, 0 < X <= 10 (default 1;\n"
    "                     for experiments: the shipped data use 1)\n";

// The stream test at the end also catches a file that could not be opened, because writing to it
// leaves the stream failed.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string segmenter, english, stop_words, out;
  quillet::datatool::BuildOptions options;
  bool bad_value = false;
  // Flags and values are read in pairs, and the bound i + 1 < argc keeps argv[i + 1] a real
  // argument. A flag given twice keeps its last value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--segmenter") {
      segmenter = argv[i + 1];
    } else if (flag == "--english") {
      english = argv[i + 1];
    } else if (flag == "--stop-words") {
      stop_words = argv[i + 1];
    } else if (flag == "--out") {
      out = argv[i + 1];
    } else if (flag == "--frequency-scale") {
      char* end = nullptr;
      options.frequency_scale = std::strtod(argv[i + 1], &end);
      // strtod must use up the whole argument: "abc" leaves end at the start, and "1x" leaves it
      // at the x. The "or" keeps an error found in an earlier pair.
      bad_value = bad_value || end == argv[i + 1] || *end != '\0';
    } else {
      bad_value = true;  // unknown flag: show the usage
    }
  }
  // With the program name counted, whole pairs make argc odd: four flags with their values give 9.
  // An even argc means a last flag without a value, which the loop above did not look at.
  if (bad_value || argc % 2 == 0 || segmenter.empty() || english.empty() || stop_words.empty() ||
      out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  quillet::datatool::SourcePaths paths;
  paths.segmenter_dictionary = segmenter + "/dict.txt";
  paths.idf_table = segmenter + "/analyse/idf.txt";
  paths.pos_start = segmenter + "/posseg/prob_start.py";
  paths.pos_transition = segmenter + "/posseg/prob_trans.py";
  paths.english_counts = english;
  paths.stop_words = stop_words;

  quillet::datatool::DataFiles files;
  quillet::datatool::BuildReport report;
  // The four files are complete in memory before the first is opened, so a failed build leaves
  // existing output as it was.
  if (auto s = quillet::datatool::BuildDataFiles(paths, &files, &report, options); !s.ok()) {
    std::fprintf(stderr, "quillet-datatool: %s; nothing written\n", s.message().c_str());
    return 1;
  }
  const std::pair<const char*, const std::string*> outputs[] = {
      {"DoZezu.dic", &files.dictionary},
      {"lexical.ctx", &files.statistics},
      {"Modify.txt", &files.additions},
      {"StopWord.dic", &files.stop_words},
  };
  // Ends at the first file that fails; those earlier in the list are already written by then. The
  // report is printed only after the last write.
  for (const auto& [name, bytes] : outputs) {
    if (!WriteFile(out + "/" + name, *bytes)) {
      std::fprintf(stderr, "quillet-datatool: cannot write %s/%s\n", out.c_str(), name);
      return 1;
    }
  }
  std::fputs(quillet::datatool::FormatReport(report).c_str(), stdout);
  return 0;
}
