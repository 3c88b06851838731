#include "tools/quillet/segment_command.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "lexora/analyzer.h"
#include "platform/huge_block.h"
#include "tools/quillet/document.h"
#include "tools/quillet/gbk_tables.h"
#include "tools/quillet/output_target.h"
#include "tools/quillet/progress.h"
#include "tools/quillet/terminal.h"

namespace quillet::cli {
namespace {

constexpr size_t kFlushBytes = 1 << 16;

// Whether the analyzer ends a piece after the GBK character ch and opens the
// next one afresh: a sentence end (。！？：；… ! ? : ;) or white space
// (line ends, space, ideographic space). Text cut right after such a
// character is analysed exactly as the whole would be.
bool EndsPiece(std::string_view ch) {
  if (ch.size() == 1) {
    constexpr std::string_view kOneByte = "!?:;\n\r ";
    return kOneByte.find(ch[0]) != std::string_view::npos;
  }
  constexpr std::string_view kTwoByte[] = {"\xA1\xA3", "\xA3\xA1", "\xA3\xBF", "\xA3\xBA",
                                           "\xA3\xBB", "\xA1\xAD", "\xA1\xA1"};
  for (std::string_view mark : kTwoByte) {
    if (ch == mark) return true;
  }
  return false;
}

// Appends the words as "word/tag", each after a space unless it begins the
// line, in one step for all of them: write (word, at) writes a word at `at`,
// which has room_of (word's size) bytes of room, and returns the end of what
// it wrote, or null to give up. RETURNS: false, with out as it was, when a
// write gave up.
template <class RoomOf, class Write>
bool AppendTaggedWordsWith(const std::vector<lexora::Token>& words, bool line_start, std::string& out,
                           const RoomOf& room_of, const Write& write) {
  size_t room = 0;
  for (const lexora::Token& t : words) room += room_of(t.word.size()) + t.tag.size() + 2;
  const size_t at = out.size();
  out.resize(at + room);
  char* o = out.data() + at;
  for (const lexora::Token& t : words) {
    if (!line_start) *o++ = ' ';
    line_start = false;
    o = write(t.word, o);
    if (o == nullptr) {
      out.resize(at);
      return false;
    }
    *o++ = '/';
    for (const char c : t.tag) *o++ = c;  // a letter or two
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

// The words in GBK, as the analyzer gave them.
void AppendTaggedWords(const std::vector<lexora::Token>& words, bool line_start, std::string& out) {
  AppendTaggedWordsWith(words, line_start, out, [](size_t bytes) { return bytes; },
                        [](std::string_view word, char* at) {
                          std::memcpy(at, word.data(), word.size());
                          return at + word.size();
                        });
}

// The words in UTF-8, each converted as it is written. RETURNS: false, with
// out as it was, when a word holds a character that the conversion tables
// lack (then the words go through GbkToUtf8).
bool AppendTaggedWordsAsUtf8(const PlainGbkWriter& writer, const std::vector<lexora::Token>& words,
                             bool line_start, std::string& out) {
  return AppendTaggedWordsWith(words, line_start, out, Utf8Room,
                               [&writer](std::string_view word, char* at) { return writer.Write(word, at); });
}

// The input as GBK, a block of whole lines at a time: a large input is never
// held converted whole, and each block reuses the memory of the one before.
class GbkBlocks {
 public:
  GbkBlocks(std::string_view bytes, EncodingChoice choice) {
    if (MayConvertWhole(bytes.size())) {
      whole_ = {static_cast<char*>(MapHugeBlock(bytes.size())), HugeBlockDeleter{bytes.size()}};
    }
    reading_ = ReadPlainText(bytes, choice, whole_.get());
    switch (reading_.as) {
      case TextReading::As::kWhole:
        source_ = std::string_view(whole_.get(), reading_.whole_size);
        break;
      case TextReading::As::kConverted:
        source_ = reading_.converted;
        break;
      default:
        source_ = bytes.substr(reading_.skip);
        whole_.reset();
    }
  }
  bool from_utf8() const { return reading_.from_utf8; }
  size_t size() const { return source_.size(); }
  // Where the next block begins in the source (its bytes read so far).
  size_t position() const { return position_; }

  // The next block, lines up to the first '\n' from kBlockBytes on, with every 0
  // byte made a space (it would end the analyzer's text). RETURNS: false at
  // the end.
  bool Next(std::string_view* block) {
    if (position_ >= source_.size()) return false;
    size_t end = source_.size();
    if (end - position_ > kBlockBytes) {
      const size_t newline = source_.find('\n', position_ + kBlockBytes);
      if (newline != std::string_view::npos) end = newline + 1;
    }
    const std::string_view lines = source_.substr(position_, end - position_);
    position_ = end;
    char* gbk;
    size_t size;
    if (reading_.as == TextReading::As::kWhole) {
      gbk = whole_.get() + (lines.data() - source_.data());  // ours to change
      size = lines.size();
    } else {
      gbk_.clear();
      if (reading_.as == TextReading::As::kUtf8) {
        AppendUtf8AsGbk(lines, source_.size(), gbk_);
      } else {
        gbk_.assign(lines);
      }
      gbk = gbk_.data();
      size = gbk_.size();
    }
    for (char *zero = gbk, *stop = gbk + size;
         (zero = static_cast<char*>(std::memchr(zero, '\0', static_cast<size_t>(stop - zero)))) != nullptr;) {
      *zero++ = ' ';
    }
    *block = std::string_view(gbk, size);
    return true;
  }

 private:
  static constexpr size_t kBlockBytes = size_t{64} << 10;
  std::unique_ptr<char[], HugeBlockDeleter> whole_;  // the text converted whole, or null
  TextReading reading_;
  std::string_view source_;
  size_t position_ = 0;
  std::string gbk_;
};

}  // namespace

size_t NextPieceEnd(std::string_view line, size_t start, size_t max_bytes) {
  // A rest that fits is one piece: no cut below could come before its end.
  if (line.size() - start <= max_bytes) return line.size();
  size_t last_cut = 0;  // 0: none yet
  for (size_t i = start; i < line.size();) {
    // A lead byte with a byte after it is a double-byte character.
    const size_t n = static_cast<unsigned char>(line[i]) >= 0x80 && i + 1 < line.size() ? 2 : 1;
    const bool ends = EndsPiece(line.substr(i, n));
    i += n;
    if (ends) {
      if (i - start > max_bytes && last_cut != 0) return last_cut;
      last_cut = i;
      if (i - start >= max_bytes) return i;
    }
  }
  return line.size();
}

int RunSegment(const SegmentOptions& options, const api::Model& model) {
  InputBytes bytes;
  std::string reason;
  const std::string name = options.input == "-" ? std::string("standard input") : options.input;
  if (!ReadInput(options.input, &bytes, &reason, options.max_input_bytes)) {
    ReportError((name + ": " + reason).c_str());
    return 1;
  }
  OutputTarget out(options.output);
  if (!out.Open()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  GbkBlocks blocks(bytes.view(), options.encoding);
  bool to_utf8 = blocks.from_utf8();
  if (options.output_encoding != EncodingChoice::kAuto) to_utf8 = options.output_encoding == EncodingChoice::kUtf8;

  LineSegmenter segmenter(model.analyzer_model());
  std::vector<lexora::Token> words;
  Progress progress(blocks.size(), "bytes");
  const bool bar_shares_terminal = out.is_stdout() && isatty(STDOUT_FILENO) == 1;
  // UTF-8 output of a long input is written word by word through the
  // tables (a word with a character they lack goes through iconv); any other
  // output is gathered in GBK and converted when written. Both give
  // GbkToUtf8's bytes: a word is whole characters, between ASCII bytes.
  const bool words_as_utf8 = to_utf8 && TablesWorthFor(blocks.size());
  std::optional<PlainGbkWriter> writer;
  if (words_as_utf8) writer.emplace();
  std::string pending;  // output not yet written: UTF-8 when words_as_utf8, else GBK
  std::string gbk_words;  // the words of a piece whose UTF-8 form iconv makes
  auto append_words = [&](bool line_start) {
    if (!words_as_utf8) {
      AppendTaggedWords(words, line_start, pending);
    } else if (!AppendTaggedWordsAsUtf8(*writer, words, line_start, pending)) {
      gbk_words.clear();
      AppendTaggedWords(words, line_start, gbk_words);
      pending += GbkToUtf8(gbk_words);
    }
  };
  auto flush = [&]() {
    if (pending.empty()) return;
    if (bar_shares_terminal) progress.Clear();
    out.Write(to_utf8 && !words_as_utf8 ? GbkToUtf8(pending) : pending);
    pending.clear();
  };
  // '\n' never occurs as the second byte of a GBK character, so lines can be
  // cut on it before decoding.
  std::string_view all;
  for (size_t block_start = 0; blocks.Next(&all); block_start = blocks.position()) {
    // Progress counts source bytes; a block's GBK bytes stand for them in proportion.
    const double scale = all.empty() ? 0.0 : static_cast<double>(blocks.position() - block_start) / all.size();
    const auto done = [&](size_t at) { return block_start + static_cast<size_t>(at * scale); };
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      const bool has_newline = end != std::string_view::npos;
      if (!has_newline) end = all.size();
      std::string_view line = all.substr(start, end - start);
      const bool has_cr = !line.empty() && line.back() == '\r';
      if (has_cr) line.remove_suffix(1);
      // A long line goes to the analyzer in pieces, cut where it would cut
      // anyway, so that memory follows the piece and not the line.
      bool first_word = true;
      for (size_t from = 0; from < line.size();) {
        const size_t to = NextPieceEnd(line, from, kPieceBytes);
        if (!segmenter.Segment(line.substr(from, to - from), &words)) throw std::bad_alloc();
        append_words(first_word);
        first_word = first_word && words.empty();
        from = to;
        if (pending.size() >= kFlushBytes) flush();
        progress.Update(done(start + from));
      }
      if (has_cr) pending += '\r';
      if (has_newline) pending += '\n';
      start = has_newline ? end + 1 : end;
      if (pending.size() >= kFlushBytes) flush();
    }
    progress.Update(blocks.position());
  }
  flush();
  progress.Clear();
  if (!out.Commit()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  return 0;
}

}  // namespace quillet::cli
