// The small set of COM and OLE automation types that the control speaks:
// HRESULT codes with their Windows values, GUIDs, BSTR, VARIANT and the
// argument block of IDispatch::Invoke. Plain data; no ownership of its own
// except where a comment says so.
#ifndef QUILLET_CONTROL_COM_COM_TYPES_H_
#define QUILLET_CONTROL_COM_COM_TYPES_H_

#include <cstdint>

namespace quillet {

using HRESULT = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using WORD = uint16_t;
using BOOL = int32_t;
using LCID = uint32_t;
using DISPID = int32_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A length-prefixed UTF-16 string: a 32-bit byte count sits just before the
// characters, which end with a 0. Allocated and freed only by bstr.h.
using BSTR = OLECHAR*;
using VARIANT_BOOL = int16_t;

// Same layout as the Windows GUID, so a C caller can pass its own.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

constexpr HRESULT ToHresult(uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = ToHresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = ToHresult(0x80004002u);
constexpr HRESULT E_POINTER = ToHresult(0x80004003u);
constexpr HRESULT E_FAIL = ToHresult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = ToHresult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = ToHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = ToHresult(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = ToHresult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = ToHresult(0x80040111u);
constexpr HRESULT REGDB_E_READREGDB = ToHresult(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = ToHresult(0x80040151u);
constexpr HRESULT REGDB_E_CLASSNOTREG = ToHresult(0x80040154u);
constexpr HRESULT SELFREG_E_TYPELIB = ToHresult(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = ToHresult(0x80040201u);
constexpr HRESULT CONNECT_E_NOCONNECTION = ToHresult(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = ToHresult(0x80040202u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = ToHresult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = ToHresult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = ToHresult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = ToHresult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = ToHresult(0x80020006u);
constexpr HRESULT DISP_E_BADINDEX = ToHresult(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = ToHresult(0x8002000Eu);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = ToHresult(0x8002802Bu);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = ToHresult(0x8002801Du);
constexpr HRESULT STG_E_READFAULT = ToHresult(0x8003001Eu);
constexpr HRESULT STG_E_WRITEFAULT = ToHresult(0x8003001Du);
constexpr HRESULT OLEOBJ_E_INVALIDVERB = ToHresult(0x80040181u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr LCID kLocaleEnglishUs = 0x409;

// Automation.
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_CAPTION = -518;
constexpr DISPID DISPID_ABOUTBOX = -552;
constexpr DISPID DISPID_CLICK = -600;
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr uint16_t VT_EMPTY = 0;
constexpr uint16_t VT_I4 = 3;
constexpr uint16_t VT_BSTR = 8;
constexpr uint16_t VT_BOOL = 11;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// A tagged value of one of the four kinds above. A VT_BSTR variant owns its
// string; VariantClear (bstr.h) frees it.
struct VARIANT {
  uint16_t vt;
  uint16_t reserved1;
  uint16_t reserved2;
  uint16_t reserved3;
  union {
    int32_t lVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
  };
};

// Arguments of Invoke, last argument first, as automation passes them.
struct DISPPARAMS {
  VARIANT* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO;  // never filled; callers pass null

// Object safety options.
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;

struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct SIZEL {
  int32_t cx;
  int32_t cy;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_COM_TYPES_H_
