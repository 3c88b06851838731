// The body of one worker process of the service. The analyzer is one engine
// per process, so each worker owns one: a Summarizer, or a Segmenter while it
// answers segment requests (the two never live at the same time; the worker
// switches when the kind of request changes, reloading the dictionary).
//
// Requests and answers are frames on one socket (frame_channel.h):
//   kSummarizeHtml / kSummarizeText: GBK document  -> kResult: the summary as JSON (cli::FormatJsonObject)
//   kSegment: GBK text                             -> kResult: word \0 tag \0 ... (GBK), text order
// Anything else gets kFailed. The worker sends kReady once its dictionary is
// loaded, and exits when the socket closes.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_ENGINE_WORKER_H_
#define QUILLET_TOOLS_QUILLET_SERVE_ENGINE_WORKER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::api {
class Segmenter;
}

namespace quillet::serve {

// Serves requests on fd until it closes. RETURNS: the process's exit status.
int RunEngineWorker(int fd, size_t max_request_bytes);

// Segments GBK text line by line, as `quillet segment` does (a 0 byte counts
// as a space; blank words are left out). RETURNS: word \0 tag \0 pairs.
std::string SegmentToPairs(api::Segmenter& segmenter, std::string_view gbk);

// Splits the pairs back. Pieces past the last complete pair are dropped.
std::vector<std::pair<std::string, std::string>> SplitPairs(std::string_view pairs);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_ENGINE_WORKER_H_
