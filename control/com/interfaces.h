// The COM interfaces that the control implements or calls, in COM method
// order (QueryInterface, AddRef, Release first). Each is an abstract class
// with no data, so a C caller holding the pointer can call through the
// vtable with the object as first argument. Interfaces whose full form is
// long (IStream, IStorage) declare only the leading methods the control
// calls; the rest of a caller's vtable is never touched. Parameters of types
// the control never reads are `void*`.
#ifndef QUILLET_CONTROL_COM_INTERFACES_H_
#define QUILLET_CONTROL_COM_INTERFACES_H_

#include "control/com/com_types.h"

namespace quillet {

struct ITypeInfo;        // type_library.h
struct IErrorLog;        // never used; callers may pass null
struct DialogTemplate;   // dialog_template.h
class IDeviceContext;    // device_context.h

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* excep, UINT* arg_err) = 0;
};

struct IObjectSafety : IUnknown {
  virtual HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) = 0;
  virtual HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) = 0;
};

// Byte streams: Read and Write only (the sequential-stream part).
struct IStream : IUnknown {
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
};

// Storages: the stream creation and opening methods only.
struct IStorage : IUnknown {
  virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                               IStream** out) = 0;
  virtual HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2,
                             IStream** out) = 0;
};

struct IPropertyBag : IUnknown {
  virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
  virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;
};

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* out) = 0;
};

struct IPersistStreamInit : IPersist {
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clear_dirty) = 0;
  virtual HRESULT GetSizeMax(uint64_t* size) = 0;
  virtual HRESULT InitNew() = 0;
};

struct IPersistPropertyBag : IPersist {
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
  virtual HRESULT Save(IPropertyBag* bag, BOOL clear_dirty, BOOL save_all) = 0;
};

struct IPersistStorage : IPersist {
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* storage) = 0;
  virtual HRESULT Load(IStorage* storage) = 0;
  virtual HRESULT Save(IStorage* storage, BOOL same_as_load) = 0;
  virtual HRESULT SaveCompleted(IStorage* storage) = 0;
  virtual HRESULT HandsOffStorage() = 0;
};

struct IPersistMemory : IPersist {
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(void* memory, ULONG size) = 0;
  virtual HRESULT Save(void* memory, BOOL clear_dirty, ULONG size) = 0;
  virtual HRESULT GetSizeMax(ULONG* size) = 0;
  virtual HRESULT InitNew() = 0;
};

// The container's side. The control asks it (QueryInterface) for the host
// services below: IModalRunner, ITraceSink.
struct IOleClientSite : IUnknown {
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, void** out) = 0;
  virtual HRESULT GetContainer(void** out) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;
};

constexpr int32_t OLEIVERB_PROPERTIES = -7;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD USERCLASSTYPE_FULL = 1;

struct IOleObject : IUnknown {
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** out) = 0;
  virtual HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) = 0;
  virtual HRESULT Close(DWORD save_option) = 0;
  virtual HRESULT SetMoniker(DWORD which, void* moniker) = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, void** out) = 0;
  virtual HRESULT InitFromData(void* data, BOOL creation, DWORD reserved) = 0;
  virtual HRESULT GetClipboardData(DWORD reserved, void** out) = 0;
  virtual HRESULT DoVerb(int32_t verb, void* msg, IOleClientSite* site, int32_t index,
                         void* parent_window, const RECT* pos) = 0;
  virtual HRESULT EnumVerbs(void** out) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* out) = 0;
  virtual HRESULT GetUserType(DWORD form, LPOLESTR* out) = 0;
  virtual HRESULT SetExtent(DWORD aspect, SIZEL* size) = 0;
  virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
  virtual HRESULT Advise(void* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumAdvise(void** out) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  virtual HRESULT SetColorScheme(void* palette) = 0;
};

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(IID* out) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumConnections(void** out) = 0;
};

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT EnumConnectionPoints(void** out) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) = 0;
};

// A counted array of GUIDs; pElems comes from CoTaskMemAlloc and the caller
// frees it with CoTaskMemFree.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
  virtual HRESULT GetPages(CAUUID* pages) = 0;
};

// Strings in it come from CoTaskMemAlloc; the caller frees them.
struct PROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;
  SIZEL size;
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
};

struct IPropertyPage : IUnknown {
  virtual HRESULT SetPageSite(void* site) = 0;
  virtual HRESULT Activate(void* parent_window, const RECT* rect, BOOL modal) = 0;
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
  virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
  virtual HRESULT Show(UINT cmd) = 0;
  virtual HRESULT Move(const RECT* rect) = 0;
  virtual HRESULT IsPageDirty() = 0;
  virtual HRESULT Apply() = 0;
  virtual HRESULT Help(LPCOLESTR help_dir) = 0;
  virtual HRESULT TranslateAccelerator(void* msg) = 0;
};

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
};

struct ICatRegister : IUnknown {
  virtual HRESULT RegisterCategories(ULONG count, CATEGORYINFO* infos) = 0;
  virtual HRESULT UnRegisterCategories(ULONG count, CATID* ids) = 0;
  virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* ids) = 0;
  virtual HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* ids) = 0;
  virtual HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID* ids) = 0;
  virtual HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID* ids) = 0;
};

// --- This platform's own host interfaces (ids in known_ids.h) ---

// Drawing the control into a device context the host owns.
struct IViewDraw : IUnknown {
  virtual HRESULT Draw(IDeviceContext* dc, const RECT* bounds, const RECT* invalid) = 0;
};

constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;

// Window messages the host delivers to the control (mouse input).
struct IWindowMessageSink : IUnknown {
  // RETURNS: S_OK when handled, S_FALSE when the control ignores the message.
  virtual HRESULT OnWindowMessage(UINT msg, uint64_t wparam, int64_t lparam, int64_t* result) = 0;
};

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The host's window system: runs a dialog modally and reports the id of the
// button that closed it. Found through the client site.
struct IModalRunner : IUnknown {
  virtual HRESULT RunModal(const DialogTemplate* dialog, int* result) = 0;
  // Shows the property frame for `objects` with the pages `pages`.
  virtual HRESULT RunPropertyFrame(LPCOLESTR caption, ULONG object_count, IUnknown** objects,
                                   ULONG page_count, const CLSID* pages) = 0;
};

// Receives the diagnostic trace lines. Found through the client site.
struct ITraceSink : IUnknown {
  virtual HRESULT Trace(const char* line) = 0;
};

// A dialog-backed object's template (the property page).
struct IDialogResource : IUnknown {
  // RETURNS: a pointer into the module's static resources.
  virtual HRESULT GetTemplate(const DialogTemplate** out) = 0;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_INTERFACES_H_
