/*
 * Generates the dictionary, data folder and news text that the benchmarks share, and counts heap
 * allocations. The first call to Synthetic draws distinct words, gives them tags and frequencies
 * by rank, and writes them as a bucketed binary file into a temporary folder. NewsParagraphs then
 * draws from the same word list, favouring low ranks, so it triggers that build if nothing has
 * yet. Fixed seeds make the results repeatable, which also means that an added or moved random
 * draw changes everything generated after it.
 */
#include "bench/lexora/synthetic_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <unordered_set>

namespace quillet::bench {
namespace {

namespace fs = std::filesystem;

// Zero before any dynamic initialisation runs, so allocations by static constructors count too.
// Callers compare two readings rather than use the total.
uint64_t g_allocations = 0;

// Tags of the golden statistics, as letters.
const char* const kTags[] = {"n", "v", "a", "d", "ns", "nr", "vn", "ad", "q", "r", "p", "c", "f", "nz"};

std::string RandomChar(std::mt19937& random) {
  // GB2312 level one: lead B0..D7, second A1..FE.
  const int lead = 0xB0 + static_cast<int>(random() % 40);
  const int second = 0xA1 + static_cast<int>(random() % 94);
  return std::string{static_cast<char>(lead), static_cast<char>(second)};
}

// Writes the low byte first whatever the host order: 36864 (0x9000) becomes 00 90 00 00.
void PutI32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

struct Entry {
  std::string word;
  uint16_t tag;
  int32_t frequency;
  int32_t doc_freq;
};

// Maps the first character to its bucket: B0 A1 gives 112 * 192 + 97 = 21601. The casts matter
// because a signed char would make these bytes negative.
int BucketOf(const std::string& word) {
  return (static_cast<unsigned char>(word[0]) - 0x40) * 192 +
         (static_cast<unsigned char>(word[1]) - 0x40);
}

std::string DictionaryFile(const std::vector<Entry>& entries) {
  std::vector<const Entry*> order;
  order.reserve(entries.size());
  for (const Entry& e : entries) order.push_back(&e);
  std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
    const int ba = BucketOf(a->word), bb = BucketOf(b->word);
    if (ba != bb) return ba < bb;
    // Within a bucket the first two bytes are equal, so only the rest is compared. A one-character
    // word has an empty rest and sorts first.
    const int by_text = std::strcmp(a->word.c_str() + 2, b->word.c_str() + 2);
    return by_text != 0 ? by_text < 0 : a->tag < b->tag;
  });
  constexpr int kBuckets = 192 * 192;
  std::string out;
  PutI32(out, kBuckets);
  size_t next = 0;
  for (int bucket = 0; bucket < kBuckets; ++bucket) {
    // The entries are sorted by bucket, so one forward walk finds each group. An empty bucket
    // still writes a count of 0, since a bucket is known only by its position in the file.
    size_t end = next;
    while (end < order.size() && BucketOf(order[end]->word) == bucket) ++end;
    PutI32(out, static_cast<int32_t>(end - next));
    for (; next < end; ++next) {
      const Entry& e = *order[next];
      out.push_back(static_cast<char>(e.tag & 0xFF));
      out.push_back(static_cast<char>(e.tag >> 8));
      PutI32(out, e.frequency);
      PutI32(out, e.doc_freq);
      // The length leaves out the first character, which the bucket already implies: a 4-byte word
      // stores 2 and then its last two bytes, 13 bytes in all with tag and numbers.
      out.push_back(static_cast<char>(e.word.size() - 2));
      out.append(e.word, 2);
    }
  }
  return out;
}

// Packs the first letter into the high byte: "ns" gives 0x6E73, and "n" gives 0x6E00.
uint16_t TagValue(const char* letters) {
  return static_cast<uint16_t>(letters[0] << 8 | (letters[1] != '\0' ? letters[1] : 0));
}

SyntheticData* Build() {
  auto* data = new SyntheticData;
  std::string folder = (fs::temp_directory_path() / "quillet-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  data->folder = folder + "/";
  // The exit handler captures nothing, so the path must be static. It is constructed before atexit
  // is called, so it is destroyed only after the handler has run.
  static std::string cleanup;
  cleanup = folder;
  std::atexit([] { std::error_code ignored; fs::remove_all(cleanup, ignored); });

  std::mt19937 random(2026);
  std::unordered_set<std::string> seen;
  std::vector<Entry> entries;
  entries.reserve(kSyntheticEntries);
  // Every single character first, then longer words.
  for (int lead = 0xB0; lead < 0xB0 + 40; ++lead) {
    for (int second = 0xA1; second < 0xA1 + 94; ++second) {
      data->words.push_back(std::string{static_cast<char>(lead), static_cast<char>(second)});
      seen.insert(data->words.back());
    }
  }
  // 85% of 350,000 is 297,500 words, the single characters included. Words with several tags
  // supply the further entries.
  while (data->words.size() < kSyntheticEntries * 85 / 100) {
    const uint32_t roll = random() % 100;
    const int chars = roll < 62 ? 2 : (roll < 88 ? 3 : 4);
    std::string w;
    for (int i = 0; i < chars; ++i) w += RandomChar(random);
    // A repeated word is dropped and drawn again, which keeps the list distinct.
    if (seen.insert(w).second) data->words.push_back(w);
  }
  // The first 200 single characters keep the top ranks; longer words are mixed in after them.
  std::shuffle(data->words.begin() + 200, data->words.end(), random);
  for (size_t rank = 0; rank < data->words.size() && entries.size() < kSyntheticEntries; ++rank) {
    // Falls as one over the rank: 2000001 for rank 0, 1000001 for rank 1.
    const int32_t frequency = static_cast<int32_t>(2000000.0 / (rank + 1)) + 1;
    const int tags = random() % 6 == 0 ? 2 + static_cast<int>(random() % 2) : 1;
    const size_t first = random() % std::size(kTags);
    for (int t = 0; t < tags && entries.size() < kSyntheticEntries; ++t) {
      // Steps of 3 through the 14 tags keep up to three tags of one word different: starting at 13
      // gives 13, 2 and 5. Each further tag gets a half or a third of the frequency.
      entries.push_back(Entry{data->words[rank], TagValue(kTags[(first + t * 3) % std::size(kTags)]),
                              frequency / (t + 1), static_cast<int32_t>(random() % 100000)});
    }
  }
  const std::string dictionary = DictionaryFile(entries);
  data->dictionary_bytes = dictionary.size();
  std::ofstream(data->folder + "DoZezu.dic", std::ios::binary) << dictionary;
  std::ofstream(data->folder + "Modify.txt", std::ios::binary)
      << "\xCE\xA2\xB2\xA9\t120 40 n\n\xD4\xC6\xBC\xC6\xCB\xE3\t80 30 n\n";
  fs::copy_file(std::string(QUILLET_GOLDEN_DIR) + "/data/lexical.ctx", data->folder + "lexical.ctx",
                fs::copy_options::overwrite_existing);
  return data;
}

}  // namespace

const SyntheticData& Synthetic() {
  static const SyntheticData* data = Build();
  return *data;
}

std::vector<std::string> NewsParagraphs(size_t bytes, uint32_t seed) {
  const SyntheticData& data = Synthetic();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const char* const english[] = {"market", "Internet", "CEO", "Windows", "software", "the",
                                 "GDP", "online", "China", "network"};
  const char* const numbers[] = {"2005\xC4\xEA", "3.5%", "120", "\xA3\xB1\xA3\xB2", "1998",
                                 "\xC8\xFD\xCA\xAE", "5\xD4\xC2", "10\xC8\xD5"};
  std::vector<std::string> paragraphs;
  size_t total = 0;
  while (total < bytes) {
    std::string p;
    const int sentences = 3 + static_cast<int>(random() % 5);
    for (int s = 0; s < sentences; ++s) {
      const int tokens = 8 + static_cast<int>(random() % 18);
      for (int t = 0; t < tokens; ++t) {
        const uint32_t roll = random() % 100;
        if (roll < 84) {
          // Frequent words far more often than rare ones.
          const double u = unit(random);
          // Cubing favours low ranks: half of the draws have u below 0.5 and land in the first
          // eighth of the list. As u stays below 1, the index stays in range.
          p += data.words[static_cast<size_t>(u * u * u * (data.words.size() - 1))];
        } else if (roll < 90) {
          p += std::string(" ") + english[random() % std::size(english)] + " ";
        } else if (roll < 95) {
          p += numbers[random() % std::size(numbers)];
        } else if (roll < 98) {
          p += "\xA3\xAC";  // ，
        } else {
          p += "\xA1\xA2";  // 、
        }
      }
      p += random() % 5 == 0 ? "\xA3\xBF" : "\xA1\xA3";  // ？ or 。
    }
    // Paragraphs are added whole, so the text reaches the requested size and may pass it by part
    // of the last one.
    total += p.size();
    paragraphs.push_back(std::move(p));
  }
  return paragraphs;
}

uint64_t AllocationCount() { return g_allocations; }

}  // namespace quillet::bench

// Counts allocations for the per-Run figures.
void* operator new(size_t size) {
  // Replaces the global operator new in every program linked with this file; the default array
  // form calls it and is counted too.
  ++quillet::bench::g_allocations;
  // malloc may return null for size 0, but operator new must not, so one byte is requested
  // instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the malloc above must go back through free, in the sized form as well.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
