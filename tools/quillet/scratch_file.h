// A scratch file with a path that the pipeline can open by name. It lives in
// memory when the system allows (memfd, reached as /proc/self/fd/N), else in
// $TMPDIR (or /tmp), and is removed when the object goes away. Not shareable
// across processes: each worker process makes its own.
#ifndef QUILLET_TOOLS_QUILLET_SCRATCH_FILE_H_
#define QUILLET_TOOLS_QUILLET_SCRATCH_FILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace quillet::cli {

class ScratchFile {
 public:
  // RETURNS: nullopt (with errno set) when no scratch file can be made.
  static std::optional<ScratchFile> Create(const char* name_hint);
  ~ScratchFile();
  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;

  const std::string& path() const { return path_; }
  // Replaces the contents. RETURNS: false on a write error.
  bool Write(std::string_view bytes);
  // RETURNS: the whole contents, or nullopt when the file cannot be read.
  std::optional<std::string> Read() const;
  // Empties the file.
  void Truncate();

 private:
  ScratchFile(int fd, std::string path, bool unlink_on_close)
      : fd_(fd), path_(std::move(path)), unlink_(unlink_on_close) {}
  void Release();
  int fd_ = -1;
  std::string path_;
  bool unlink_ = false;
};

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SCRATCH_FILE_H_
