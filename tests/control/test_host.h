// A host for the control in tests: the library loaded with dlopen, a
// temporary drive root, and host-side objects (client site with a modal
// runner and trace sink, a recording device context, streams and bags).
#ifndef QUILLET_TESTS_CONTROL_TEST_HOST_H_
#define QUILLET_TESTS_CONTROL_TEST_HOST_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/com/device_context.h"
#include "control/com/dialog_template.h"
#include "control/com/interfaces.h"
#include "control/known_ids.h"

namespace quillet::shell_test {

// The four exports, resolved from libquillet.so loaded once per process.
struct Exports {
  HRESULT (*register_server)();
  HRESULT (*unregister_server)();
  HRESULT (*get_class_object)(const GUID*, const GUID*, void**);
  HRESULT (*can_unload_now)();
};
const Exports& Library();

// Owns one reference.
template <typename T>
class Ref {
 public:
  Ref() = default;
  ~Ref() { reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void** out() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_ != nullptr) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// A fresh drive root per test ($QUILLET_DRIVE_C), removed afterwards; the
// registry file lives in it.
class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path root_;
};

// A new control through DllGetClassObject and its factory.
HRESULT CreateControl(REFIID riid, void** out);

template <typename T>
T* Query(IUnknown* object, REFIID riid) {
  void* p = nullptr;
  EXPECT_EQ(object->QueryInterface(riid, &p), S_OK);
  return static_cast<T*>(p);
}

// A client site that answers IModalRunner and ITraceSink and records what
// reaches them. `on_frame` runs inside RunPropertyFrame.
class TestSite final : public IOleClientSite, public IModalRunner, public ITraceSink {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack

  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, void**) override { return E_NOTIMPL; }
  HRESULT GetContainer(void**) override { return E_NOTIMPL; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  // Presses OK.
  HRESULT RunModal(const DialogTemplate* dialog, int* result) override;
  HRESULT RunPropertyFrame(LPCOLESTR caption, ULONG object_count, IUnknown** objects,
                           ULONG page_count, const CLSID* pages) override;
  HRESULT Trace(const char* line) override;

  ULONG refs = 0;
  std::vector<const DialogTemplate*> dialogs;
  std::vector<std::string> traces;
  std::function<HRESULT(ULONG, IUnknown**, ULONG, const CLSID*)> on_frame;
};

// Records the drawing calls as text, one line each.
class RecordingDC final : public IDeviceContext {
 public:
  explicit RecordingDC(int32_t font_height) : font_height_(font_height) {}
  HGDIOBJ GetStockObject(int id) override;
  bool FillRect(const RECT* rect, HGDIOBJ brush) override;
  bool GetFontMetrics(const FontDescription& font, TEXTMETRIC* metrics) override;
  UINT SetTextAlign(UINT align) override;
  bool ExtTextOut(int32_t x, int32_t y, UINT options, const RECT* clip, const OLECHAR* text,
                  UINT count, const int32_t* dx) override;
  std::vector<std::string> calls;

 private:
  int32_t font_height_;
};

// A growable in-memory stream; reads from the start.
class MemoryStream final : public IStream {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
  std::string bytes;
  size_t pos = 0;
};

// A storage holding named in-memory streams.
class MemoryStorage final : public IStorage {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** out) override;
  HRESULT OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** out) override;
  std::map<std::u16string, MemoryStream> streams;
};

// A property bag over a map of variants (strings and integers only).
class MapBag final : public IPropertyBag {
 public:
  ~MapBag();
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
  HRESULT Write(LPCOLESTR name, VARIANT* value) override;
  std::map<std::u16string, VARIANT> values;
};

// An event sink that counts Click calls.
class ClickSink final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT* count) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* arg_err) override;
  ULONG refs = 0;
  int clicks = 0;
};

}  // namespace quillet::shell_test

#endif  // QUILLET_TESTS_CONTROL_TEST_HOST_H_
