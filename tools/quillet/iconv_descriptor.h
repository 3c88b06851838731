// One iconv conversion descriptor, closed on scope exit. Not thread-safe:
// iconv keeps its shift state in the descriptor.
#ifndef QUILLET_TOOLS_QUILLET_ICONV_DESCRIPTOR_H_
#define QUILLET_TOOLS_QUILLET_ICONV_DESCRIPTOR_H_

#include <iconv.h>

namespace quillet::cli {

class IconvDescriptor {
 public:
  IconvDescriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvDescriptor() {
    if (ok()) iconv_close(cd_);
  }
  IconvDescriptor(const IconvDescriptor&) = delete;
  IconvDescriptor& operator=(const IconvDescriptor&) = delete;

  // Whether iconv knows both encodings; get() is usable only then.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_ICONV_DESCRIPTOR_H_
