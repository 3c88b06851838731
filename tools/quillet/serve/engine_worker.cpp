/*
 * Answers framed requests one at a time on a single descriptor until reading or writing fails.
 * RunEngineWorker builds a Worker, which loads the model through Engines and reports ready, then
 * passes each frame to Serve. Summaries go back as JSON and segmented text as zero-separated
 * pairs, which SplitPairs turns back into strings. A failed model load does not stop the process:
 * the status is kept and returned as the answer to each summary request.
 */
#include "tools/quillet/serve/engine_worker.h"

#include <csignal>
#include <memory>
#include <optional>

#include "quillet/segmenter.h"
#include "quillet/summarizer.h"
#include "tools/quillet/segment_command.h"
#include "tools/quillet/summary_format.h"
#include "tools/quillet/serve/frame_channel.h"

namespace quillet::serve {
namespace {

// The worker's summarizer over a model loaded once, and the segmenter (the
// library's one engine), made when first asked for.
class Engines {
 public:
  // summarizer_ is created only when the load succeeds, so callers must check status() before
  // using Summarizer(), which dereferences it unchecked.
  const api::Status& Load() {
    status_ = api::Model::Load("", &model_);
    if (status_.ok()) summarizer_ = std::make_unique<api::Summarizer>(model_);
    return status_;
  }
  const api::Status& status() const { return status_; }
  api::Summarizer& Summarizer() { return *summarizer_; }
  api::Segmenter& Segmenter() {
    // Once made, the segmenter is kept for the following requests, next to the summarizer.
    if (!segmenter_) segmenter_ = std::make_unique<api::Segmenter>();
    return *segmenter_;
  }

 private:
  api::Status status_;
  std::shared_ptr<const api::Model> model_;
  std::unique_ptr<api::Summarizer> summarizer_;
  std::unique_ptr<api::Segmenter> segmenter_;
};

class Worker {
 public:
  explicit Worker(int fd) : fd_(fd) {}

  bool Start() {
    (void)engines_.Load();  // load the dictionary before saying ready; a failure answers each request
    return WriteFrame(fd_, FrameKind::kReady, "");
  }

  // RETURNS: false when the channel is gone.
  bool Serve(const Frame& request) {
    switch (request.kind) {
      case FrameKind::kSummarizeHtml:
      case FrameKind::kSummarizeText:
      case FrameKind::kSummarizeHtmlWords:
      case FrameKind::kSummarizeTextWords:
        return Summarize(request);
      case FrameKind::kSegment:
        // The load status is not consulted here, because the segmenter is built without model_.
        return WriteFrame(fd_, FrameKind::kResult, SegmentToPairs(engines_.Segmenter(), request.payload));
      default:
        return WriteFrame(fd_, FrameKind::kFailed, "unknown request");
    }
  }

 private:
  bool Summarize(const Frame& request) {
    if (!engines_.status().ok()) return WriteFrame(fd_, FrameKind::kFailed, engines_.status().message());
    // The four kinds encode two independent choices. kSummarizeHtmlWords, for example, gives html
    // true and terms false, so design is passed as true.
    const bool html = request.kind == FrameKind::kSummarizeHtml || request.kind == FrameKind::kSummarizeHtmlWords;
    const bool terms = request.kind == FrameKind::kSummarizeHtml || request.kind == FrameKind::kSummarizeText;
    api::Summary summary;
    const api::Status status = engines_.Summarizer().Summarize(
        request.payload, html ? api::DocumentType::kHtml : api::DocumentType::kText, {.design = !terms}, &summary);
    if (!status.ok()) return WriteFrame(fd_, FrameKind::kFailed, status.message());
    return WriteFrame(fd_, FrameKind::kResult, cli::FormatJsonObject(summary));
  }

  int fd_;
  Engines engines_;
};

}  // namespace

std::string SegmentToPairs(api::Segmenter& segmenter, std::string_view gbk) {
  std::string text(gbk);
  for (char& c : text) {
    // Zero bytes also separate the fields of the answer, so one inside a word would shift all the
    // pairs after it.
    if (c == '\0') c = ' ';  // a 0 byte would end the analyzer's text
  }
  std::string out;
  out.reserve(text.size() * 2);
  // '\n' never occurs as the second byte of a GBK character.
  const std::string_view all = text;
  size_t start = 0;
  // For "a\r\nb" the first newline is at 2, giving "a" once the '\r' is cut; start becomes 3 and
  // the last line is "b". A final newline adds no empty line.
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (const api::Token& t : segmenter.Segment(line)) {
      if (cli::IsBlankWord(t.word)) continue;
      out += t.word;
      out += '\0';
      out += t.tag;
      out += '\0';
    }
    start = end + 1;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> SplitPairs(std::string_view pairs) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  // "ab\0n\0c\0" has zeros at 2, 4 and 6: the first two give the pair ("ab", "n"), then "c" has no
  // second zero and is dropped. Empty input gives an empty list.
  for (;;) {
    const size_t a = pairs.find('\0', i);
    if (a == std::string_view::npos) break;
    const size_t b = pairs.find('\0', a + 1);
    if (b == std::string_view::npos) break;
    out.emplace_back(std::string(pairs.substr(i, a - i)), std::string(pairs.substr(a + 1, b - a - 1)));
    i = b + 1;
  }
  return out;
}

int RunEngineWorker(int fd, size_t max_request_bytes) {
  std::signal(SIGINT, SIG_IGN);  // the service decides when workers stop
  std::signal(SIGPIPE, SIG_IGN);
  Worker worker(fd);
  if (!worker.Start()) return 1;
  for (;;) {
    // No deadline is passed, so an idle worker waits here indefinitely.
    std::optional<Frame> request = ReadFrame(fd, max_request_bytes);
    // A frame longer than max_request_bytes also ends the loop; its payload is still in the
    // stream, so the next header could not be found.
    if (!request) return 0;  // the service closed the channel
    if (!worker.Serve(*request)) return 0;
  }
}

}  // namespace quillet::serve
