/*
 * Maps a type library to registry keys and back. RegisterTypeLib builds the whole subtree of one
 * version inside a single UpdateRegistry call, and LoadRegTypeLib finds that subtree and rebuilds
 * the description through ReadLibrary and ReadType. Lists are stored as subkeys named by index,
 * which NumberedChildren puts back in order. The writing and reading halves share key names, kind
 * words and number bases, so a change to one needs the same change in the other. CTypeInfo hands a
 * single type to callers as a reference-counted object.
 */
#include "control/com/type_library.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <new>

#include "control/com/guid.h"
#include "control/known_ids.h"
#include "control/com/registry_store.h"

namespace quillet {
namespace {

// The standard dispatch proxy class, named by every dispinterface key.
constexpr GUID kDispatchProxyStub = GUID{0x00020420, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::string LibraryKey(const GUID& libid) {
  return "HKEY_CLASSES_ROOT\\TypeLib\\" + GuidToString(libid);
}

// Both parts are hexadecimal without padding: 1 and 0 give "1.0", 10 and 16 give "a.10". The
// longest result, "ffff.ffff", fits the buffer.
std::string VersionName(uint16_t major, uint16_t minor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x.%x", major, minor);
  return buf;
}

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(v));
  return buf;
}

// Succeeds only when the whole text is one number that fits T. A missing value (null), "", "12x"
// and an overflowing number all fail.
template <typename T>
bool ParseNumber(const std::string* text, T* out, int base = 10) {
  if (text == nullptr) return false;
  const char* end = text->data() + text->size();
  auto [p, ec] = std::from_chars(text->data(), end, *out, base);
  return ec == std::errc() && p == end;
}

// A missing value reads as "", so callers cannot tell it from an empty one; where that matters
// they use GetValue with ParseNumber.
std::string Text(const RegistryKey& key, std::string_view name) {
  const std::string* v = key.GetValue(name);
  return v == nullptr ? std::string() : *v;
}

// Expects a key without old content: it overwrites values but does not delete Members or
// Implements entries with higher numbers.
void WriteType(RegistryKey& key, const TypeDescription& type) {
  key.SetValue("Name", type.name);
  key.SetValue("Guid", GuidToString(type.guid));
  // ReadType accepts just these two words, and UnRegisterTypeLib looks for "dispinterface" to find
  // the interface keys.
  key.SetValue("Kind", type.kind == TypeKind::kDispatch ? "dispinterface" : "coclass");
  key.SetValue("Flags", std::to_string(type.flags));
  key.SetValue("HelpString", type.help);
  for (size_t i = 0; i < type.members.size(); ++i) {
    RegistryKey& m = key.Create("Members\\" + std::to_string(i));
    m.SetValue("Name", type.members[i].name);
    m.SetValue("DispId", std::to_string(type.members[i].id));
    m.SetValue("Kind", type.members[i].kind == MemberKind::kMethod ? "method" : "property");
  }
  for (size_t i = 0; i < type.implements.size(); ++i) {
    RegistryKey& m = key.Create("Implements\\" + std::to_string(i));
    m.SetValue("Name", type.implements[i].name);
    m.SetValue("Flags", std::to_string(type.implements[i].flags));
  }
}

// Children named 0, 1, 2, ... in numeric order; false on any other name.
bool NumberedChildren(const RegistryKey* key, std::vector<const RegistryKey*>* out) {
  out->clear();
  // A type without members has no "Members" key at all, so a missing parent means an empty list.
  if (key == nullptr) return true;
  // With n children, each index must be below n and used once, so on success all n slots are
  // filled and no null is left. The map sorts names as text, "10" before "2", which is why the
  // position comes from the number. A gap such as 0, 2 fails because 2 >= 2.
  out->resize(key->subkeys().size(), nullptr);
  for (const auto& [name, child] : key->subkeys()) {
    size_t index = 0;
    if (!ParseNumber(&name, &index) || index >= out->size() || (*out)[index] != nullptr) {
      return false;
    }
    (*out)[index] = child.get();
  }
  return true;
}

// Appends to the member and implements lists, so `type` must be newly made. On false it may be
// partly filled.
bool ReadType(const RegistryKey& key, TypeDescription* type) {
  type->name = Text(key, "Name");
  std::optional<GUID> guid = GuidFromString(Text(key, "Guid"));
  std::string kind = Text(key, "Kind");
  if (!guid || (kind != "dispinterface" && kind != "coclass")) return false;
  type->guid = *guid;
  type->kind = kind == "dispinterface" ? TypeKind::kDispatch : TypeKind::kCoClass;
  if (!ParseNumber(key.GetValue("Flags"), &type->flags)) return false;
  type->help = Text(key, "HelpString");
  std::vector<const RegistryKey*> children;
  if (!NumberedChildren(key.Find("Members"), &children)) return false;
  for (const RegistryKey* m : children) {
    MemberDescription member;
    member.name = Text(*m, "Name");
    std::string member_kind = Text(*m, "Kind");
    // A member without a readable DispId makes the whole type, and with it the library,
    // unreadable.
    if (!ParseNumber(m->GetValue("DispId"), &member.id)) return false;
    if (member_kind != "method" && member_kind != "property") return false;
    member.kind = member_kind == "method" ? MemberKind::kMethod : MemberKind::kProperty;
    type->members.push_back(member);
  }
  if (!NumberedChildren(key.Find("Implements"), &children)) return false;
  for (const RegistryKey* m : children) {
    ImplementedType impl;
    impl.name = Text(*m, "Name");
    if (!ParseNumber(m->GetValue("Flags"), &impl.flags)) return false;
    type->implements.push_back(impl);
  }
  return true;
}

// The locale subkey to use: exact, primary language, neutral, else any.
const RegistryKey* FindLocale(const RegistryKey& version, LCID lcid, LCID* found) {
  // The low ten bits of a locale id are its primary language: 0x409 & 0x3FF is 0x9, so the names
  // tried are "409", "9" and "0".
  for (LCID candidate : {lcid, static_cast<LCID>(lcid & 0x3FF), static_cast<LCID>(0)}) {
    const RegistryKey* key = version.Find(Hex(candidate));
    if (key != nullptr) {
      *found = candidate;
      return key;
    }
  }
  for (const auto& [name, child] : version.subkeys()) {
    // Subkeys such as "FLAGS" and "Types" share this level with the locales. They are passed over
    // because their names are not hexadecimal throughout: "FLAGS" stops at the L.
    if (ParseNumber(&name, found, 16)) return child.get();
  }
  return nullptr;
}

bool ReadLibrary(const RegistryKey& version, const GUID& libid, uint16_t major, uint16_t minor,
                 LCID lcid, TypeLibrary* out) {
  // Filled locally and moved to `out` at the end, so a failed read leaves the caller's library
  // unchanged.
  TypeLibrary lib;
  lib.libid = libid;
  lib.major = major;
  lib.minor = minor;
  // The locale key only proves that a locale is registered and supplies `lcid`; names and types
  // are stored once for the version, not per locale.
  if (FindLocale(version, lcid, &lib.lcid) == nullptr) return false;
  lib.name = Text(version, "Name");
  lib.help = Text(version, "");
  const RegistryKey* flags = version.Find("FLAGS");
  if (flags == nullptr || !ParseNumber(flags->GetValue(""), &lib.flags)) return false;
  std::vector<const RegistryKey*> children;
  if (!NumberedChildren(version.Find("Imports"), &children)) return false;
  for (const RegistryKey* k : children) lib.imports.push_back(Text(*k, ""));
  if (!NumberedChildren(version.Find("Types"), &children)) return false;
  for (const RegistryKey* k : children) {
    TypeDescription type;
    if (!ReadType(*k, &type)) return false;
    lib.types.push_back(std::move(type));
  }
  *out = std::move(lib);
  return true;
}

// Owns a copy of the description, so it does not depend on the library it came from. The count
// starts at 1 for the creator, and the last Release deletes the object.
class CTypeInfo final : public ITypeInfo {
 public:
  explicit CTypeInfo(const TypeDescription& type) : type_(type) {}

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (riid == IID_IUnknown) {
      *out = static_cast<ITypeInfo*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    // Returns the local copy because the object, and refs_ with it, may be gone by now.
    return left;
  }
  HRESULT GetDescription(const TypeDescription** out) override {
    if (out == nullptr) return E_POINTER;
    *out = &type_;
    return S_OK;
  }

 private:
  // Private, so the object cannot be put on the stack or deleted from outside; Release is the way
  // to end it.
  ~CTypeInfo() = default;
  std::atomic<ULONG> refs_{1};
  TypeDescription type_;
};

}  // namespace

// The pointer leads into `types` and ends with the library or a change to that list.
const TypeDescription* TypeLibrary::FindType(const GUID& guid) const {
  for (const TypeDescription& t : types) {
    if (t.guid == guid) return &t;
  }
  return nullptr;
}

ITypeInfo* CreateTypeInfo(const TypeDescription& type) {
  return new (std::nothrow) CTypeInfo(type);
}

HRESULT RegisterTypeLib(const TypeLibrary& lib, const std::string& module_path) {
  return UpdateRegistry([&](RegistryKey& root) {
    std::string base = LibraryKey(lib.libid) + "\\" + VersionName(lib.major, lib.minor);
    // Clears an earlier registration of this version. Otherwise, after going from three types to
    // two, "Types\2" would remain and be loaded as part of the new library.
    root.Remove(base);
    // This reference stays valid while the loop below adds Interface keys elsewhere in the tree.
    RegistryKey& version = root.Create(base);
    version.SetValue("", lib.help);
    version.SetValue("Name", lib.name);
    version.Create("FLAGS").SetValue("", std::to_string(lib.flags));
    // For locale 0x409 the key is "409\linux". FindLocale searches for the same hexadecimal form.
    version.Create(Hex(lib.lcid) + "\\linux").SetValue("", module_path);
    for (size_t i = 0; i < lib.imports.size(); ++i) {
      version.Create("Imports\\" + std::to_string(i)).SetValue("", lib.imports[i]);
    }
    for (size_t i = 0; i < lib.types.size(); ++i) {
      const TypeDescription& type = lib.types[i];
      WriteType(version.Create("Types\\" + std::to_string(i)), type);
      // Coclasses are described under the library only; the Interface keys below are for
      // dispinterfaces.
      if (type.kind != TypeKind::kDispatch) continue;
      RegistryKey& iface = root.Create("HKEY_CLASSES_ROOT\\Interface\\" + GuidToString(type.guid));
      iface.SetValue("", type.name);
      iface.Create("ProxyStubClsid32").SetValue("", GuidToString(kDispatchProxyStub));
      RegistryKey& tl = iface.Create("TypeLib");
      tl.SetValue("", GuidToString(lib.libid));
      tl.SetValue("Version", VersionName(lib.major, lib.minor));
    }
    return true;
  });
}

HRESULT UnRegisterTypeLib(const GUID& libid, uint16_t major, uint16_t minor, LCID) {
  // Carries the "not registered" case out of the lambda, since UpdateRegistry returns S_OK when
  // the change is dropped.
  HRESULT result = S_OK;
  HRESULT hr = UpdateRegistry([&](RegistryKey& root) {
    std::string lib_key = LibraryKey(libid);
    std::string base = lib_key + "\\" + VersionName(major, minor);
    const RegistryKey* version = root.Find(base);
    if (version == nullptr) {
      result = TYPE_E_LIBNOTREGISTERED;
      return false;
    }
    std::vector<const RegistryKey*> types;
    // The interface guids are read from the Types subtree, so this must come before Remove(base),
    // which also ends `version` and the pointers in `types`. If the numbering is damaged, the
    // interface keys are left and the version is still removed.
    if (NumberedChildren(version->Find("Types"), &types)) {
      for (const RegistryKey* t : types) {
        if (Text(*t, "Kind") == "dispinterface") {
          root.Remove("HKEY_CLASSES_ROOT\\Interface\\" + Text(*t, "Guid"));
        }
      }
    }
    root.Remove(base);
    const RegistryKey* lib = root.Find(lib_key);
    // The library key goes only with its last version; other versions keep it.
    if (lib != nullptr && lib->subkeys().empty()) root.Remove(lib_key);
    return true;
  });
  return Failed(hr) ? hr : result;
}

HRESULT LoadRegTypeLib(const GUID& libid, uint16_t major, uint16_t minor, LCID lcid,
                       TypeLibrary* out) {
  if (out == nullptr) return E_POINTER;
  RegistryKey root;
  if (Failed(ReadRegistry(&root))) return TYPE_E_LIBNOTREGISTERED;
  // The version must match exactly; no other minor version is tried.
  const RegistryKey* version = root.Find(LibraryKey(libid) + "\\" + VersionName(major, minor));
  if (version == nullptr || !ReadLibrary(*version, libid, major, minor, lcid, out)) {
    return TYPE_E_LIBNOTREGISTERED;
  }
  return S_OK;
}

}  // namespace quillet
