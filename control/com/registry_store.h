// The registry: a tree of keys, each holding named text values (the name ""
// is the key's default value), kept in one file under the drive root.
//
// The file is $QUILLET_REGISTRY when that is set and not empty, otherwise
// <drive root>/registry.dat. Every change is one transaction: the file is
// locked (flock on "<file>.lock"), read whole, changed in memory, written to
// a temporary file and renamed over the old one, so no reader ever sees a
// torn file and concurrent transactions do not lose each other's changes.
// Key and value names compare without regard to ASCII letter case and keep
// the case of their first spelling. Text is UTF-8.
#ifndef QUILLET_CONTROL_COM_REGISTRY_STORE_H_
#define QUILLET_CONTROL_COM_REGISTRY_STORE_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "control/com/com_types.h"

namespace quillet {

struct CaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// One key and its subtree. Paths are key names joined by "\".
class RegistryKey {
 public:
  using Subkeys = std::map<std::string, std::unique_ptr<RegistryKey>, CaseLess>;
  using Values = std::map<std::string, std::string, CaseLess>;

  // RETURNS: the key at `path` below this one, or null. "" is this key.
  const RegistryKey* Find(std::string_view path) const;
  RegistryKey* Find(std::string_view path);
  // The key at `path`, created with any missing parents.
  RegistryKey& Create(std::string_view path);
  // Removes the key at `path` with its subtree. RETURNS: false when absent.
  bool Remove(std::string_view path);

  void SetValue(std::string_view name, std::string_view data);
  // RETURNS: the value's text, or null when absent; valid until it changes.
  const std::string* GetValue(std::string_view name) const;

  const Subkeys& subkeys() const { return subkeys_; }
  const Values& values() const { return values_; }

 private:
  Subkeys subkeys_;
  Values values_;
};

// The registry file's path.
std::string RegistryPath();

// Reads the whole registry into `root` (a missing file is an empty registry).
// RETURNS: S_OK, or REGDB_E_READREGDB when the file is unreadable or damaged
// (then `root` is left empty).
HRESULT ReadRegistry(RegistryKey* root);

// One transaction: `change` edits the tree and returns true to keep its
// edits, false to drop them (nothing is written). RETURNS: S_OK,
// REGDB_E_READREGDB (damaged file: it is kept as it is, not overwritten),
// REGDB_E_WRITEREGDB (the new file could not be written; the old stays).
HRESULT UpdateRegistry(const std::function<bool(RegistryKey& root)>& change);

// The text form of a tree, as the file holds it, and back. Parsing is strict:
// RETURNS false on any malformed line or a missing end line.
std::string SerializeRegistry(const RegistryKey& root);
bool ParseRegistry(std::string_view text, RegistryKey* root);

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_REGISTRY_STORE_H_
