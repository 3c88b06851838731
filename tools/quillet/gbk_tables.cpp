#include "tools/quillet/gbk_tables.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/quillet/iconv_descriptor.h"

namespace quillet::cli {
namespace {

constexpr int kFirstLead = 0x81;
constexpr int kLeads = 0xFE - kFirstLead + 1;
constexpr int kFirstTrail = 0x40;
constexpr int kTrails = 0xFE - kFirstTrail + 1;

struct Tables {
  // What iconv writes for each two-byte GBK character (lead byte in the high
  // byte of the index) when it decodes it to one character of the BMP above
  // 0x7F: its two or three bytes in memory order, so that one four-byte copy
  // writes them, and its length in the highest byte; 0 for any other pair of
  // bytes.
  uint32_t to_utf8[0x10000] = {};
  // The two GBK bytes that iconv writes for a code point, in the order
  // written (one two-byte copy writes them), 0 when it writes anything but
  // one two-byte character.
  uint16_t to_gbk[0x10000] = {};
  bool usable = false;
};

// One unit's output: a character of at most four bytes, or none (length 0).
struct UnitOutput {
  uint8_t length = 0;
  char bytes[4];
  std::string_view View() const { return std::string_view(bytes, length); }
};

// Runs cd over input made of units laid end to end (unit i begins at
// starts[i]; starts has one more entry, the end), skipping a unit that it
// cannot convert. RETURNS: whether the output could be told apart unit by
// unit (each unit must give exactly one output character, its length, 1 to
// 4, told by output_length), then with result[i] the output of unit i (empty
// for one skipped). out is scratch space, kept by the caller so that its
// memory serves every call.
template <class OutputLength>
bool ConvertUnits(iconv_t cd, const std::string& input, const std::vector<size_t>& starts,
                  const OutputLength& output_length, std::string& out, std::vector<UnitOutput>& result) {
  result.assign(starts.size() - 1, UnitOutput{});
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.assign(input.size() * 4 + 16, '\0');
  size_t unit = 0;  // the unit at the input position
  char* in = const_cast<char*>(input.data());
  size_t in_left = input.size();
  bool ok = true;
  while (in_left > 0 && ok) {
    char* o = out.data();
    size_t o_left = out.size();
    const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    // Hand out the output, one character a unit, up to the input position.
    const size_t at = static_cast<size_t>(in - input.data());
    const char* p = out.data();
    const char* p_end = o;
    while (unit + 1 < starts.size() && starts[unit + 1] <= at) {
      const size_t n = p < p_end ? output_length(*p) : 0;
      if (n == 0 || n > sizeof(UnitOutput::bytes) || p + n > p_end) {
        ok = false;
        break;
      }
      UnitOutput& u = result[unit++];
      u.length = static_cast<uint8_t>(n);
      std::memcpy(u.bytes, p, n);
      p += n;
    }
    if (p != p_end) ok = false;
    if (r != static_cast<size_t>(-1) || !ok || errno == E2BIG) continue;
    // The unit at the input position cannot be converted: skip it.
    if (unit + 1 >= starts.size() || starts[unit] != at) {
      ok = false;
      break;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t skip = starts[unit + 1] - at;
    in += skip;
    in_left -= skip;
    ++unit;
  }
  return ok && unit == starts.size() - 1;
}

size_t Utf8Length(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  if (b < 0x80) return 1;
  if (b >= 0xC0 && b < 0xE0) return 2;
  if (b >= 0xE0 && b < 0xF0) return 3;
  if (b >= 0xF0 && b < 0xF8) return 4;
  return 0;
}

size_t GbkLength(char lead) { return static_cast<unsigned char>(lead) > 0x80 ? 2 : 1; }

uint32_t DecodeUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  switch (s.size()) {
    case 1: return p[0];
    case 2: return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    case 3: return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    default: return 0x110000;
  }
}

// Fills the tables from iconv, a row of GBK characters (one lead byte) at a
// time, so that its scratch space stays a few kilobytes. RETURNS: whether
// they are usable (iconv knows both encodings and keeps ASCII as it is).
bool Fill(Tables& t) {
  const IconvDescriptor decode("UTF-8", "GBK");
  const IconvDescriptor encode("GBK", "UTF-8");
  if (!decode.ok() || !encode.ok()) return false;
  std::string input;
  std::vector<size_t> starts;
  std::string scratch;
  std::vector<UnitOutput> output;
  // ASCII must pass through both ways unchanged.
  for (int b = 1; b < 0x80; ++b) {
    starts.push_back(input.size());
    input += static_cast<char>(b);
  }
  starts.push_back(input.size());
  for (const iconv_t cd : {decode.get(), encode.get()}) {
    if (!ConvertUnits(cd, input, starts, [](char) -> size_t { return 1; }, scratch, output)) return false;
    for (size_t i = 0; i < output.size(); ++i) {
      if (output[i].View() != std::string_view(input).substr(i, 1)) return false;
    }
  }

  // Each row's characters decoded, then each character met for the first
  // time encoded back: what iconv writes for it.
  std::vector<bool> seen(0x10000);
  std::vector<uint32_t> points;
  for (int lead = kFirstLead; lead < kFirstLead + kLeads; ++lead) {
    input.clear();
    starts.clear();
    for (int trail = kFirstTrail; trail < kFirstTrail + kTrails; ++trail) {
      starts.push_back(input.size());
      input += static_cast<char>(lead);
      input += static_cast<char>(trail);
    }
    starts.push_back(input.size());
    if (!ConvertUnits(decode.get(), input, starts, Utf8Length, scratch, output)) return false;
    input.clear();
    starts.clear();
    points.clear();
    for (int i = 0; i < kTrails; ++i) {
      const std::string_view d = output[static_cast<size_t>(i)].View();
      const uint32_t cp = DecodeUtf8(d);
      if (d.empty() || cp < 0x80 || cp > 0xFFFF) continue;
      uint32_t c = 0;
      std::memcpy(&c, d.data(), d.size());
      t.to_utf8[lead << 8 | (kFirstTrail + i)] = c | static_cast<uint32_t>(d.size()) << 24;
      if (seen[cp]) continue;
      seen[cp] = true;
      starts.push_back(input.size());
      input += d;
      points.push_back(cp);
    }
    if (points.empty()) continue;
    starts.push_back(input.size());
    if (!ConvertUnits(encode.get(), input, starts, GbkLength, scratch, output)) return false;
    for (size_t i = 0; i < points.size(); ++i) {
      const std::string_view e = output[i].View();
      if (e.size() != 2 || static_cast<unsigned char>(e[0]) < kFirstLead) continue;
      // Surrogates are no characters: the fast path leaves them to iconv by
      // finding nothing here.
      if (points[i] >= 0xD800 && points[i] < 0xE000) continue;
      std::memcpy(&t.to_gbk[points[i]], e.data(), 2);
    }
  }
  return true;
}

const Tables& GetTables() {
  static const std::unique_ptr<Tables> tables = [] {
    auto t = std::make_unique<Tables>();
    t->usable = Fill(*t);
    return t;
  }();
  return *tables;
}

// Whether the eight bytes at p are all ASCII. REQUIRES: eight bytes there.
inline bool EightAscii(const unsigned char* p, uint64_t* eight) {
  std::memcpy(eight, p, 8);
  return (*eight & 0x8080808080808080ull) == 0;
}

}  // namespace

bool TablesWorthFor(size_t bytes) {
  static std::atomic<size_t> converted{0};
  if (bytes >= kTablesWorth) return true;
  return converted.fetch_add(bytes, std::memory_order_relaxed) + bytes >= kTablesWorth;
}

bool AppendPlainUtf8AsGbk(std::string_view utf8, std::string& out) {
  const size_t at = out.size();
  out.resize(at + utf8.size());  // GBK is never longer than UTF-8
  const char* end = WritePlainUtf8AsGbk(utf8, out.data() + at);
  if (end == nullptr) return false;
  out.resize(static_cast<size_t>(end - out.data()));
  return true;
}

char* WritePlainUtf8AsGbk(std::string_view utf8, char* o) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  const Tables* tables = nullptr;
  while (p < end) {
    if (*p < 0x80) {
      uint64_t eight;
      if (end - p >= 8 && EightAscii(p, &eight)) {
        std::memcpy(o, &eight, 8);
        p += 8;
        o += 8;
      } else {
        *o++ = static_cast<char>(*p++);
      }
      continue;
    }
    if (tables == nullptr) {
      tables = &GetTables();
      if (!tables->usable) return nullptr;
    }
    // A run of characters of two and three bytes, up to the next ASCII byte.
    do {
      const unsigned b = *p;
      uint32_t cp;
      if ((b & 0xF0) == 0xE0 && end - p >= 3) {
        const uint32_t b1 = p[1];
        const uint32_t b2 = p[2];
        if ((((b1 & 0xC0) ^ 0x80) | ((b2 & 0xC0) ^ 0x80)) != 0) return nullptr;
        cp = (b & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
        if (cp < 0x800) return nullptr;  // overlong; the table holds no surrogate
        p += 3;
      } else if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        cp = (b & 0x1Fu) << 6 | (p[1] & 0x3Fu);
        p += 2;
      } else {
        return nullptr;
      }
      const uint16_t code = tables->to_gbk[cp];
      if (code == 0) return nullptr;
      std::memcpy(o, &code, 2);
      o += 2;
    } while (p < end && *p >= 0x80);
  }
  return o;
}

PlainGbkWriter::PlainGbkWriter() {
  static_assert(std::endian::native == std::endian::little, "the tables keep characters in memory order");
  const Tables& tables = GetTables();
  if (tables.usable) to_utf8_ = tables.to_utf8;
}

bool AppendPlainGbkAsUtf8(std::string_view gbk, std::string& out) {
  // ASCII as it is; the tables are built at the first other byte.
  size_t ascii = 0;
  while (ascii < gbk.size() && static_cast<unsigned char>(gbk[ascii]) < 0x80) ++ascii;
  out.append(gbk.substr(0, ascii));
  if (ascii == gbk.size()) return true;
  static const PlainGbkWriter writer;
  const std::string_view rest = gbk.substr(ascii);
  const size_t at = out.size();
  out.resize(at + Utf8Room(rest.size()));
  char* o = writer.Write(rest, out.data() + at);
  if (o == nullptr) return false;
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

}  // namespace quillet::cli
