// Type libraries as data: the library's identity and its types with their
// members. RegisterTypeLib writes a description into the registry store,
// LoadRegTypeLib reads it back, UnRegisterTypeLib removes it.
//
// Registry layout under HKEY_CLASSES_ROOT\TypeLib\{libid}\<major.minor>:
// default value = help string, value "Name"; "FLAGS" (decimal), "<lcid
// hex>\linux" = module path, "Imports\<n>", and "Types\<n>" with values
// Name, Guid, Kind, Flags, HelpString and subkeys "Members\<n>" (Name,
// DispId, Kind) and "Implements\<n>" (Name, Flags). Each dispinterface also
// gets "Interface\{iid}" (name, TypeLib, Version).
#ifndef QUILLET_CONTROL_COM_TYPE_LIBRARY_H_
#define QUILLET_CONTROL_COM_TYPE_LIBRARY_H_

#include <string>
#include <vector>

#include "control/com/interfaces.h"

namespace quillet {

// Library, type and implemented-type flags (Windows values).
constexpr uint32_t LIBFLAG_FCONTROL = 0x2;
constexpr uint32_t TYPEFLAG_FCANCREATE = 0x2;
constexpr uint32_t TYPEFLAG_FHIDDEN = 0x10;
constexpr uint32_t TYPEFLAG_FCONTROL = 0x20;
constexpr uint32_t TYPEFLAG_FDISPATCHABLE = 0x1000;
constexpr uint32_t IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr uint32_t IMPLTYPEFLAG_FSOURCE = 0x2;

enum class TypeKind { kDispatch, kCoClass };
enum class MemberKind { kMethod, kProperty };

struct MemberDescription {
  std::string name;
  DISPID id = 0;
  MemberKind kind = MemberKind::kMethod;
  bool operator==(const MemberDescription&) const = default;
};

struct ImplementedType {
  std::string name;
  uint32_t flags = 0;
  bool operator==(const ImplementedType&) const = default;
};

struct TypeDescription {
  std::string name;
  GUID guid{};
  TypeKind kind = TypeKind::kDispatch;
  uint32_t flags = 0;
  std::string help;
  std::vector<MemberDescription> members;     // dispinterfaces
  std::vector<ImplementedType> implements;    // coclasses
  bool operator==(const TypeDescription&) const = default;
};

struct TypeLibrary {
  GUID libid{};
  uint16_t major = 0;
  uint16_t minor = 0;
  LCID lcid = 0;
  uint32_t flags = 0;
  std::string name;
  std::string help;
  std::vector<std::string> imports;
  std::vector<TypeDescription> types;
  bool operator==(const TypeLibrary&) const = default;

  // RETURNS: the type with that guid, or null.
  const TypeDescription* FindType(const GUID& guid) const;
};

// One type of a loaded library, handed out by IDispatch::GetTypeInfo.
struct ITypeInfo : IUnknown {
  // RETURNS: a view valid while the type info lives.
  virtual HRESULT GetDescription(const TypeDescription** out) = 0;
};

// A new type info holding a copy of `type` (reference count 1), or null.
ITypeInfo* CreateTypeInfo(const TypeDescription& type);

// RETURNS: S_OK or the registry transaction's failure.
HRESULT RegisterTypeLib(const TypeLibrary& library, const std::string& module_path);
// Removes the version's key (all locales) and the library's interface keys.
// RETURNS: TYPE_E_LIBNOTREGISTERED when that version is not registered.
HRESULT UnRegisterTypeLib(const GUID& libid, uint16_t major, uint16_t minor, LCID lcid);
// Reads the registered library of that version, for the locale `lcid`, its
// primary language, the neutral locale or else any registered locale.
// RETURNS: TYPE_E_LIBNOTREGISTERED when absent or unreadable.
HRESULT LoadRegTypeLib(const GUID& libid, uint16_t major, uint16_t minor, LCID lcid,
                       TypeLibrary* out);

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_TYPE_LIBRARY_H_
