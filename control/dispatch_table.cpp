/*
 * Keeps the control's callable members in one constant table and answers name lookups from it.
 * BuildLibrary fills the dispatch interface of the type library from the same table, so a member
 * added there appears both in lookups and in the registered description. The event interface and
 * the coclass are written out by hand.
 */
#include "control/dispatch_table.h"

#include "control/known_ids.h"

namespace quillet {
namespace {

// The order counts: it becomes the member order in the type library, so Parser is stored as
// "Members\0" and AboutBox as "Members\2".
constexpr DispatchEntry kTable[] = {
    {"Parser", 1, MemberKind::kMethod},
    {"Caption", DISPID_CAPTION, MemberKind::kProperty},
    {"AboutBox", DISPID_ABOUTBOX, MemberKind::kMethod},
};

char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool SameName(LPCOLESTR wide, const char* ascii) {
  size_t i = 0;
  for (; ascii[i] != 0; ++i) {
    // The zero test stops at the end of a shorter `wide` before anything behind it is read: "Cap"
    // fails against "Caption" at index 3.
    if (wide[i] == 0 || Fold(wide[i]) != Fold(static_cast<char16_t>(ascii[i]))) return false;
  }
  // `ascii` has ended here, so a longer `wide` such as "Captions" is refused.
  return wide[i] == 0;
}

TypeLibrary BuildLibrary() {
  TypeLibrary lib;
  lib.libid = LIBID_QUILLETLib;
  lib.major = 1;
  lib.minor = 0;
  lib.lcid = kLocaleEnglishUs;
  lib.flags = LIBFLAG_FCONTROL;
  lib.name = "QUILLETLib";
  lib.help = "quillet OLE Control module";
  lib.imports = {"stdole2.tlb"};

  TypeDescription dispatch;
  dispatch.name = "_DGisto";
  dispatch.guid = DIID__DGisto;
  dispatch.kind = TypeKind::kDispatch;
  dispatch.flags = TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE;
  dispatch.help = "Dispatch interface for Gisto Control";
  for (const DispatchEntry& e : kTable) dispatch.members.push_back({e.name, e.id, e.kind});

  TypeDescription events;
  events.name = "_DGistoEvents";
  events.guid = DIID__DGistoEvents;
  events.kind = TypeKind::kDispatch;
  events.flags = TYPEFLAG_FDISPATCHABLE;
  events.help = "Event interface for Gisto Control";
  events.members.push_back({"Click", DISPID_CLICK, MemberKind::kMethod});

  TypeDescription coclass;
  coclass.name = "Gisto";
  coclass.guid = CLSID_GistoCtrl;
  coclass.kind = TypeKind::kCoClass;
  coclass.flags = TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE;
  coclass.help = "Gisto Control";
  // These entries refer to the two interfaces by name, so the strings must equal dispatch.name and
  // events.name above.
  coclass.implements = {{"_DGisto", IMPLTYPEFLAG_FDEFAULT},
                        {"_DGistoEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};

  lib.types = {dispatch, events, coclass};
  return lib;
}

}  // namespace

std::span<const DispatchEntry> GistoDispatchTable() { return kTable; }

const DispatchEntry* FindDispatchEntry(LPCOLESTR name) {
  if (name == nullptr) return nullptr;
  for (const DispatchEntry& e : kTable) {
    if (SameName(name, e.name)) return &e;
  }
  return nullptr;
}

const TypeLibrary& GistoTypeLibrary() {
  // Built on the first call and only once, even when several threads call; the reference stays
  // valid until the program ends.
  static const TypeLibrary kLibrary = BuildLibrary();
  return kLibrary;
}

}  // namespace quillet
