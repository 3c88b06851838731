/*
 * Builds each data file as a byte string in memory; only WriteFile touches the disk. Binary
 * integers go through PutI32 and PutU16, which emit the low byte first whatever the host's byte
 * order. The dictionary writer groups words by the bucket number of their first two bytes, sorts
 * each group if asked, and stores just the bytes after those two.
 */
#include "tests/support/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace quillet::testing {
namespace {

// Shifting the unsigned copy keeps negative values well defined: -2 comes out as FE FF FF FF.
void PutI32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// Each first byte spans 192 buckets, one for each second byte from 0x40 to 0xFF. For the bytes B0
// A1 this gives 112 * 192 + 97 = 21601.
int Bucket(const std::string& word) {
  const int b0 = static_cast<unsigned char>(word[0]);
  const int b1 = word.size() > 1 ? static_cast<unsigned char>(word[1]) : 0;
  return (b0 - 0x40) * 192 + (b1 - 0x40);
}

std::string RemainderOf(const std::string& word) { return word.size() > 2 ? word.substr(2) : ""; }

// Remainder by unsigned bytes, then tag.
bool EntryLess(const DictWord& a, const DictWord& b) {
  const int order = std::strcmp(RemainderOf(a.word).c_str(), RemainderOf(b.word).c_str());
  if (order != 0) return order < 0;
  return TagValue(a.tag) < TagValue(b.tag);
}

}  // namespace

// A missing letter counts as zero, so "n" (0x6E00) sorts ahead of "nx" (0x6E78).
uint16_t TagValue(const std::string& letters) {
  const auto first = static_cast<unsigned char>(letters.empty() ? 0 : letters[0]);
  const auto second = static_cast<unsigned char>(letters.size() > 1 ? letters[1] : 0);
  return static_cast<uint16_t>(first << 8 | second);
}

std::string DictionaryBytes(const std::vector<DictWord>& words, int32_t bucket_count, bool sort) {
  std::map<int, std::vector<DictWord>> buckets;
  for (const DictWord& w : words) {
    const int index = Bucket(w.word);
    if (index >= 0 && index < bucket_count) buckets[index].push_back(w);
  }
  std::string out;
  PutI32(out, bucket_count);
  for (int index = 0; index < bucket_count; ++index) {
    auto found = buckets.find(index);
    if (found == buckets.end()) {
      // Buckets carry no index in the output, so an empty one still writes its zero count to keep
      // the later ones in position.
      PutI32(out, 0);
      continue;
    }
    std::vector<DictWord>& entries = found->second;
    // Entries with equal remainder and tag keep the order the caller gave.
    if (sort) std::stable_sort(entries.begin(), entries.end(), EntryLess);
    PutI32(out, static_cast<int32_t>(entries.size()));
    for (const DictWord& w : entries) {
      const std::string rest = RemainderOf(w.word);
      PutU16(out, TagValue(w.tag));
      PutI32(out, w.frequency);
      PutI32(out, w.doc_freq);
      // The length takes a single byte, so a remainder must not exceed 255 bytes. An entry is 11
      // bytes plus its remainder.
      out.push_back(static_cast<char>(rest.size()));
      out += rest;
    }
  }
  return out;
}

std::string AdditionsText(const std::vector<DictWord>& words) {
  std::string out;
  for (const DictWord& w : words) {
    out += w.word + "\t" + std::to_string(w.frequency) + " " + std::to_string(w.doc_freq) + " " +
           w.tag + "\n";
  }
  return out;
}

// Only the number of tags T is written, no length for either vector, so each record must hold
// exactly T frequencies and T * T counts. With T = 2 a record takes 4 + 4 + 8 + 16 = 32 bytes.
std::string TagModelBytes(const std::vector<int32_t>& tags, const std::vector<TagRecord>& records) {
  std::string out;
  PutI32(out, static_cast<int32_t>(tags.size()));
  for (int32_t tag : tags) PutI32(out, tag);
  for (const TagRecord& r : records) {
    PutI32(out, r.key);
    PutI32(out, r.total);
    for (int32_t f : r.frequencies) PutI32(out, f);
    for (int32_t c : r.counts) PutI32(out, c);
  }
  return out;
}

// The list is taken by value, so sorting leaves the caller's order alone.
std::string StopWordBytes(std::vector<std::string> words, bool sort) {
  if (sort) {
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
      return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
  }
  std::string out;
  PutI32(out, static_cast<int32_t>(words.size()));
  for (const std::string& w : words) {
    out.push_back(static_cast<char>(w.size()));
    out += w;
  }
  return out;
}

std::string Int32Bytes(int32_t value) {
  std::string out;
  PutI32(out, value);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check below also catches a write that fails this late.
  file.close();
  if (!file) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace quillet::testing
