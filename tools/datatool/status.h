// A small error value for the data tool: ok, or a short message.
#ifndef QUILLET_TOOLS_DATATOOL_STATUS_H_
#define QUILLET_TOOLS_DATATOOL_STATUS_H_

#include <string>
#include <utility>

namespace quillet::datatool {

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_STATUS_H_
