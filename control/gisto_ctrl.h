// CGistoCtrl: the control a page script creates. Dispatch interface _DGisto
// (Parser, Caption, AboutBox), event interface _DGistoEvents (Click), the
// "Caption" property saved through property bags, streams, storages and
// memory, drawing, the Properties verb, and IObjectSafety (safety.cpp).
//
// Reference-counted; created by its class factory (module.cpp), which resets
// the state so a new control shows the default caption. Apartment-threaded:
// every call comes from the thread that created it; nothing is locked.
// Host services (the modal runner for dialogs, the trace sink) are asked of
// the client site given through IOleObject::SetClientSite; without them
// dialogs do not show and trace lines go nowhere.
#ifndef QUILLET_CONTROL_GISTO_CTRL_H_
#define QUILLET_CONTROL_GISTO_CTRL_H_

#include <string>
#include <utility>
#include <vector>

#include "control/com/interfaces.h"

namespace quillet {

constexpr DWORD kGistoMiscStatus = 0x20191;
constexpr DISPID kDispidParser = 1;
constexpr char16_t kDefaultCaption[] = u"NOT safe for initializing!";
// The property-set version, major 1 minor 0.
constexpr uint32_t kPropertySetVersion = 0x00010000;
// Extent of a new control, in 0.01 mm.
constexpr SIZEL kDefaultExtent{2540, 1270};

class CGistoCtrl final : public IDispatch,
                         public IOleObject,
                         public IPersistStreamInit,
                         public IPersistPropertyBag,
                         public IPersistStorage,
                         public IPersistMemory,
                         public IConnectionPointContainer,
                         public ISpecifyPropertyPages,
                         public IViewDraw,
                         public IWindowMessageSink {
 public:
  // The caption starts empty; ResetState gives it the default.
  CGistoCtrl();
  CGistoCtrl(const CGistoCtrl&) = delete;
  CGistoCtrl& operator=(const CGistoCtrl&) = delete;

  // Runs the property exchange in reset mode: default caption, default
  // extent, not modified.
  void ResetState();

  // IUnknown (shared by every interface of the object).
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IDispatch.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* arg_err) override;

  // IOleObject.
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** out) override;
  HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
  HRESULT Close(DWORD save_option) override;
  HRESULT SetMoniker(DWORD which, void* moniker) override;
  HRESULT GetMoniker(DWORD assign, DWORD which, void** out) override;
  HRESULT InitFromData(void* data, BOOL creation, DWORD reserved) override;
  HRESULT GetClipboardData(DWORD reserved, void** out) override;
  HRESULT DoVerb(int32_t verb, void* msg, IOleClientSite* site, int32_t index, void* parent,
                 const RECT* pos) override;
  HRESULT EnumVerbs(void** out) override;
  HRESULT Update() override;
  HRESULT IsUpToDate() override;
  HRESULT GetUserClassID(CLSID* out) override;
  HRESULT GetUserType(DWORD form, LPOLESTR* out) override;
  HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT Advise(void* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumAdvise(void** out) override;
  HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT SetColorScheme(void* palette) override;

  // IPersist and the four persistence interfaces. IsDirty answers S_OK when
  // modified, else S_FALSE. Loads that fail leave the state as it was.
  HRESULT GetClassID(CLSID* out) override;
  HRESULT IsDirty() override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clear_dirty) override;
  HRESULT GetSizeMax(uint64_t* size) override;
  HRESULT InitNew() override;
  HRESULT Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT Save(IPropertyBag* bag, BOOL clear_dirty, BOOL save_all) override;
  HRESULT InitNew(IStorage* storage) override;
  HRESULT Load(IStorage* storage) override;
  HRESULT Save(IStorage* storage, BOOL same_as_load) override;
  HRESULT SaveCompleted(IStorage* storage) override;
  HRESULT HandsOffStorage() override;
  HRESULT Load(void* memory, ULONG size) override;
  HRESULT Save(void* memory, BOOL clear_dirty, ULONG size) override;
  HRESULT GetSizeMax(ULONG* size) override;

  // IConnectionPointContainer: one point, for _DGistoEvents.
  HRESULT EnumConnectionPoints(void** out) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override;

  // ISpecifyPropertyPages: one page, CGistoPropPage.
  HRESULT GetPages(CAUUID* pages) override;

  // IViewDraw.
  HRESULT Draw(IDeviceContext* dc, const RECT* bounds, const RECT* invalid) override;

  // IWindowMessageSink: a left-button press then release fires Click.
  HRESULT OnWindowMessage(UINT msg, uint64_t wparam, int64_t lparam, int64_t* result) override;

 private:
  // The IObjectSafety part (safety.cpp); its IUnknown is the control's.
  struct XObjectSafety final : IObjectSafety {
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) override;
    HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) override;
    CGistoCtrl* owner = nullptr;
  };

  // The _DGistoEvents connection point part; its IUnknown is the control's.
  struct XEventPoint final : IConnectionPoint {
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* out) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(void** out) override;
    CGistoCtrl* owner = nullptr;
  };

  // The persistent properties as one value.
  struct Properties {
    uint32_t version = kPropertySetVersion;
    SIZEL extent = kDefaultExtent;
    std::u16string caption;
  };

  ~CGistoCtrl();

  // RETURNS: the interface pointer for riid without adding a reference, or
  // null when the control does not expose it.
  void* FindInterface(REFIID riid);
  // The host service `riid` from the client site (a new reference), or null.
  void* SiteService(REFIID riid);
  void Trace(const std::string& line);
  void FireClick();
  void RunAboutBox();
  HRESULT ShowProperties();
  HRESULT InvokeCaption(WORD flags, DISPPARAMS* params, VARIANT* result, UINT* arg_err);

  // Stream form of the properties (stream, storage and memory share it).
  std::string SaveBlob() const;
  static bool ParseBlobHeader(const uint8_t* bytes, Properties* props, uint32_t* caption_len);
  void Apply(Properties props);

  ULONG refs_ = 0;
  std::u16string caption_;
  SIZEL extent_ = kDefaultExtent;
  bool modified_ = false;
  bool button_down_ = false;
  IOleClientSite* site_ = nullptr;
  DWORD next_cookie_ = 1;
  std::vector<std::pair<DWORD, IDispatch*>> sinks_;
  XObjectSafety safety_;
  XEventPoint event_point_;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_GISTO_CTRL_H_
