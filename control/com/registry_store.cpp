/*
 * Turns a tree of keys into lines of text and back, and wraps each access to the file in a lock. A
 * read takes the path from RegistryPath, holds a RegistryLock and lets LoadTree hand the text to
 * ParseRegistry. An update does the same, then runs the caller's edit and passes the result
 * through SerializeRegistry to WriteAtomically, all under one lock. Both directions must agree on
 * the line format and on the escaping, because the parser refuses whatever it does not know.
 */
#include "control/com/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/drive_path.h"

namespace quillet {
namespace {

constexpr std::string_view kHeader = "quillet-registry 1";
constexpr std::string_view kEnd = "end";

// Folds ASCII letters only, so bytes of UTF-8 sequences pass unchanged and the key order does not
// depend on the locale.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits "A\B\C" into its first name and the rest.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
  size_t cut = path.find('\\');
  // An empty rest tells the callers that this was the last name. "A\" also gives the rest "", so
  // it means the same key as "A".
  if (cut == std::string_view::npos) return {path, {}};
  return {path.substr(0, cut), path.substr(cut + 1)};
}

// Escapes "%", tabs, line ends and other control bytes as %XX.
std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed: without the cast a byte such as 0xC3 would be negative, pass the
    // test below 0x20 and index kHex out of range. A tab (0x09) comes out as "%09".
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || c == '%' || b == 0x7F) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses Escape and also accepts lower-case hex digits. On failure `out` holds the part decoded
// so far, so callers must not use it then.
bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // Both digits must be there: "%4" has size 2, and 0 + 2 >= 2 refuses it, while "%41" passes
    // and gives "A".
    if (i + 2 >= text.size()) return false;
    int hi = Hex(text[i + 1]);
    int lo = Hex(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Writes a key's K line, then its values, then its subkeys depth first. V lines carry no path and
// belong to the K line before them, so the values must be written before any child. The root has
// an empty path and gets no K line.
void SerializeKey(const RegistryKey& key, const std::string& path, std::string* out) {
  if (!path.empty()) {
    *out += "K\t" + Escape(path) + "\n";
    for (const auto& [name, data] : key.values()) {
      *out += "V\t" + Escape(name) + "\t" + Escape(data) + "\n";
    }
  }
  for (const auto& [name, child] : key.subkeys()) {
    SerializeKey(*child, path.empty() ? name : path + "\\" + name, out);
  }
}

// Holds an exclusive flock on the registry's lock file for its lifetime.
class RegistryLock {
 public:
  // The lock sits on a separate file because WriteAtomically replaces the data file by rename; a
  // lock on the data file would stay with the replaced one.
  explicit RegistryLock(const std::string& path) {
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      // Waits until other holders are done; a signal that interrupts the wait starts it again.
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~RegistryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// RETURNS: S_OK with the text (empty for a missing file) or REGDB_E_READREGDB.
HRESULT ReadFileText(const std::string& path, std::string* text) {
  std::error_code ec;
  // The overload with an error code does not throw. It returns false both for a missing file and
  // for a failed check, and `ec` tells the two apart.
  if (!std::filesystem::exists(path, ec)) {
    text->clear();
    return ec ? REGDB_E_READREGDB : S_OK;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return REGDB_E_READREGDB;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return REGDB_E_READREGDB;
  *text = buf.str();
  return S_OK;
}

HRESULT LoadTree(const std::string& path, RegistryKey* root) {
  *root = RegistryKey();
  std::string text;
  HRESULT hr = ReadFileText(path, &text);
  if (Failed(hr)) return hr;
  // Covers a missing file and one of zero length. ParseRegistry would refuse the empty text for
  // lack of an end line.
  if (text.empty()) return S_OK;
  if (!ParseRegistry(text, root)) {
    *root = RegistryKey();
    return REGDB_E_READREGDB;
  }
  return S_OK;
}

// Writes `text` next to `path` and renames it over `path`.
bool WriteAtomically(const std::string& path, const std::string& text) {
  // The temporary file must be in the same directory, since rename cannot cross file systems. The
  // process id keeps processes from sharing a name.
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the data, so the loop goes on from `done`. An error or a zero
    // count ends it, and the size check below then fails.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  bool ok = done == text.size() && ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is closed even when `ok` is already
  // false.
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace

bool CaseLess::operator()(std::string_view a, std::string_view b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(FoldCase(a[i]));
    auto cb = static_cast<unsigned char>(FoldCase(b[i]));
    if (ca != cb) return ca < cb;
  }
  // With an equal common part the shorter name sorts first: "ab" before "ABC".
  return a.size() < b.size();
}

// Walks down one name per call. For "A\B" it finds A here, then B below A, and the empty rest
// returns B itself.
const RegistryKey* RegistryKey::Find(std::string_view path) const {
  if (path.empty()) return this;
  auto [first, rest] = SplitFirst(path);
  auto it = subkeys_.find(first);
  if (it == subkeys_.end()) return nullptr;
  return it->second->Find(rest);
}

RegistryKey* RegistryKey::Find(std::string_view path) {
  return const_cast<RegistryKey*>(static_cast<const RegistryKey*>(this)->Find(path));
}

// Existing keys on the way keep their values and spelling. The returned reference stays valid
// while other keys are added, since each child has its own heap object; it ends when the key or a
// parent is removed.
RegistryKey& RegistryKey::Create(std::string_view path) {
  if (path.empty()) return *this;
  auto [first, rest] = SplitFirst(path);
  auto it = subkeys_.find(first);
  if (it == subkeys_.end()) {
    it = subkeys_.emplace(std::string(first), std::make_unique<RegistryKey>()).first;
  }
  return it->second->Create(rest);
}

// Parents stay even when their last child goes, so a caller that wants them gone must remove them
// itself.
bool RegistryKey::Remove(std::string_view path) {
  auto [first, rest] = SplitFirst(path);
  auto it = subkeys_.find(first);
  if (it == subkeys_.end()) return false;
  if (rest.empty()) {
    subkeys_.erase(it);
    return true;
  }
  return it->second->Remove(rest);
}

void RegistryKey::SetValue(std::string_view name, std::string_view data) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(std::string(name), std::string(data));
  } else {
    it->second = std::string(data);
  }
}

const std::string* RegistryKey::GetValue(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

std::string RegistryPath() {
  const char* env = std::getenv("QUILLET_REGISTRY");
  if (env != nullptr && env[0] != '\0') return env;
  return DriveRoot() + "/registry.dat";
}

std::string SerializeRegistry(const RegistryKey& root) {
  std::string out(kHeader);
  out += '\n';
  SerializeKey(root, "", &out);
  out += kEnd;
  out += '\n';
  return out;
}

// Expects the header, then K and V lines, then the end line. The result is built in a local tree
// and moved to `root` only on success, so a failure leaves `root` as it was. For example, "K\tA"
// followed by "V\t\thi" gives key A the default value "hi".
bool ParseRegistry(std::string_view text, RegistryKey* root) {
  RegistryKey tree;
  RegistryKey* current = nullptr;
  bool header = false;
  bool ended = false;
  std::string field;
  std::string data;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return false;  // every line ends with "\n"
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol + 1);
    if (ended) return false;
    if (!header) {
      if (line != kHeader) return false;
      header = true;
    } else if (line == kEnd) {
      ended = true;
    } else if (line.starts_with("K\t")) {
      if (!Unescape(line.substr(2), &field) || field.empty()) return false;
      // A repeated path returns the existing key, so its values are merged. The pointer survives
      // later Create calls because they do not move existing keys.
      current = &tree.Create(field);
    } else if (line.starts_with("V\t")) {
      std::string_view rest = line.substr(2);
      // Escape writes a tab inside a name as "%09", so the first raw tab is the separator.
      size_t tab = rest.find('\t');
      if (current == nullptr || tab == std::string_view::npos) return false;
      if (!Unescape(rest.substr(0, tab), &field) || !Unescape(rest.substr(tab + 1), &data)) {
        return false;
      }
      current->SetValue(field, data);
    } else {
      return false;
    }
  }
  if (!ended) return false;
  *root = std::move(tree);
  return true;
}

HRESULT ReadRegistry(RegistryKey* root) {
  std::string path = RegistryPath();
  // The read goes on even when the lock file cannot be opened, for instance because the directory
  // does not exist yet. The rename in WriteAtomically still gives such a reader one whole version
  // of the file.
  RegistryLock lock(path);
  return LoadTree(path, root);
}

HRESULT UpdateRegistry(const std::function<bool(RegistryKey& root)>& change) {
  std::string path = RegistryPath();
  std::filesystem::path target(path);
  std::error_code ec;
  // The lock file lives in this directory, so it must exist first. An error here is not checked,
  // because opening the lock file then fails and is reported.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  RegistryLock lock(path);
  if (!lock.ok()) return REGDB_E_WRITEREGDB;
  RegistryKey root;
  HRESULT hr = LoadTree(path, &root);
  if (Failed(hr)) return hr;
  // `change` runs with the lock held. It must not call ReadRegistry or UpdateRegistry, as their
  // second flock would wait for this one forever.
  if (!change(root)) return S_OK;
  return WriteAtomically(path, SerializeRegistry(root)) ? S_OK : REGDB_E_WRITEREGDB;
}

}  // namespace quillet
