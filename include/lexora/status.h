// The outcome of a call of the analyzer's C++ API: OK, or a code and a short
// reason naming what failed. A plain value: copy it, keep it, use it on any
// thread. An OK status carries no message and allocates nothing.
#ifndef LEXORA_STATUS_H_
#define LEXORA_STATUS_H_

#include <string>
#include <utility>

namespace lexora {

enum class StatusCode {
  kOk = 0,
  kNotFound,         // the data folder or a required data file does not exist
  kIOError,          // a file exists but cannot be read (a folder, no permission, a read error)
  kCorruption,       // a data file is damaged, or holds no entries
  kInvalidArgument,  // a user entry is not a sound dictionary line
  kOutOfMemory,      // memory ran out; nothing was half done
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // OK
  Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  // The reason; empty when ok().
  const std::string& message() const { return message_; }
  // "OK", or the code's name, ": " and the reason.
  std::string ToString() const {
    const char* name = "OK";
    switch (code_) {
      case StatusCode::kOk: return name;
      case StatusCode::kNotFound: name = "Not found"; break;
      case StatusCode::kIOError: name = "IO error"; break;
      case StatusCode::kCorruption: name = "Corruption"; break;
      case StatusCode::kInvalidArgument: name = "Invalid argument"; break;
      case StatusCode::kOutOfMemory: name = "Out of memory"; break;
    }
    return std::string(name) + ": " + message_;
  }

 private:
  StatusCode code_ = StatusCode::kOk;
  std::string message_;
};

}  // namespace lexora

#endif  // LEXORA_STATUS_H_
