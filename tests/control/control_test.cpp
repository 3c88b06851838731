// The control driven as a host drives it: exports, factory, interfaces.
#include <fstream>
#include <sstream>

#include "control/com/bstr.h"
#include "control/com/com_runtime.h"
#include "control/resources.h"
#include "platform/drive_path.h"
#include "tests/control/test_host.h"

namespace quillet::shell_test {
namespace {

using ControlTest = DriveTest;

// The caption of a control that has been given none; tests compare with it to show that a refused
// change or a reset left the default.
constexpr char16_t kDefaultCaption[] = u"NOT safe for initializing!";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a caller has to check separately that it exists.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Passes no arguments and null for the result, exception and argument-error pointers, so the
// member must cope with a caller that wants none of them. A test can pass other flags to ask for a
// method as if it were a property.
HRESULT CallMethod(IDispatch* d, DISPID id, WORD flags = DISPATCH_METHOD) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return d->Invoke(id, IID_NULL, kLocaleEnglishUs, flags, &none, nullptr, nullptr, nullptr);
}

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one.
std::u16string GetCaption(IDispatch* d) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(d->Invoke(DISPID_CAPTION, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                      nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  // The text is copied out before VariantClear frees the string that the result owns.
  std::u16string text(BstrView(result.bstrVal));
  VariantClear(&result);
  return text;
}

// A property put carries its new value as an argument named DISPID_PROPERTYPUT, hence one argument
// and one name. The VARIANT is copied shallowly, so a string in it still belongs to the caller.
HRESULT PutCaption(IDispatch* d, VARIANT value, UINT* arg_err = nullptr) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return d->Invoke(DISPID_CAPTION, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                   arg_err);
}

HRESULT PutCaption(IDispatch* d, std::u16string_view text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  HRESULT hr = PutCaption(d, v);
  // Frees the string whether or not the put succeeded; a caption read back later must therefore
  // come from the control's own copy.
  VariantClear(&v);
  return hr;
}

// Returns S_OK for modified and S_FALSE for unmodified. Both are success codes, so tests compare
// the exact value instead of asking whether the call succeeded.
HRESULT Dirty(IDispatch* d) {
  Ref<IPersistStreamInit> persist;
  EXPECT_EQ(d->QueryInterface(IID_IPersistStreamInit, persist.out()), S_OK);
  return persist->IsDirty();
}

TEST_F(ControlTest, ClassObjectsAndUnloading) {
  const Exports& dll = Library();
  // Starts as a non-null junk pointer, so the null check below proves that the failing call
  // cleared it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(dll.get_class_object(&IID_IDispatch, &IID_IClassFactory, &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(dll.get_class_object(&CLSID_GistoCtrl, &IID_IClassFactory, nullptr), E_POINTER);
  // Here the class is known and only the interface is wrong, which must give a different error
  // from the unknown class above.
  EXPECT_EQ(dll.get_class_object(&CLSID_GistoCtrl, &IID_IDispatch, &out), E_NOINTERFACE);
  for (const CLSID* clsid : {&CLSID_GistoCtrl, &CLSID_GistoPropPage}) {
    Ref<IClassFactory> factory;
    ASSERT_EQ(dll.get_class_object(clsid, &IID_IClassFactory, factory.out()), S_OK);
    Ref<IUnknown> object;
    // Its address merely serves as a non-null outer object. It has no function table, so the
    // factory has to refuse aggregation without calling through it.
    int dummy = 0;
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&dummy), IID_IUnknown,
                                      object.out()),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IStream, object.out()), E_NOINTERFACE);
  }

  // The factories from the loop are released by now, and the refused creations must have left no
  // object behind that would keep the library loaded.
  EXPECT_EQ(dll.can_unload_now(), S_OK);
  {
    Ref<IDispatch> control;
    ASSERT_EQ(CreateControl(IID_IDispatch, control.out()), S_OK);
    EXPECT_EQ(dll.can_unload_now(), S_FALSE);
  }
  EXPECT_EQ(dll.can_unload_now(), S_OK);
  Ref<IClassFactory> factory;
  ASSERT_EQ(dll.get_class_object(&CLSID_GistoCtrl, &IID_IClassFactory, factory.out()), S_OK);
  factory->LockServer(1);
  EXPECT_EQ(dll.can_unload_now(), S_FALSE);
  factory->LockServer(0);
  // The factory is still referenced at this point, so holding a class object does not by itself
  // keep the library loaded; only a live control or a server lock does in this test.
  EXPECT_EQ(dll.can_unload_now(), S_OK);
}

// A C caller sees only a pointer to a table of functions taking the object
// first: QueryInterface, AddRef, Release, then the interface's own methods.
TEST_F(ControlTest, CallableThroughTheVtableFromC) {
  using CreateFn = HRESULT (*)(void*, void*, const GUID*, void**);
  using QueryFn = HRESULT (*)(void*, const GUID*, void**);
  using ReleaseFn = ULONG (*)(void*);
  using IdsFn = HRESULT (*)(void*, const GUID*, const char16_t**, UINT, LCID, DISPID*);
  void* factory = nullptr;
  ASSERT_EQ(Library().get_class_object(&CLSID_GistoCtrl, &IID_IClassFactory, &factory), S_OK);
  void* const* factory_vtbl = *static_cast<void* const* const*>(factory);
  void* control = nullptr;
  // Slot 3 is the first one after the three IUnknown methods, which for a class factory is
  // CreateInstance.
  ASSERT_EQ(reinterpret_cast<CreateFn>(factory_vtbl[3])(factory, nullptr, &IID_IUnknown, &control),
            S_OK);
  void* const* vtbl = *static_cast<void* const* const*>(control);
  void* dispatch = nullptr;
  ASSERT_EQ(reinterpret_cast<QueryFn>(vtbl[0])(control, &IID_IDispatch, &dispatch), S_OK);
  void* const* dvtbl = *static_cast<void* const* const*>(dispatch);
  const char16_t* name = u"Parser";
  DISPID id = 0;
  // In IDispatch slots 3 and 4 are GetTypeInfoCount and GetTypeInfo, so GetIDsOfNames is slot 5.
  EXPECT_EQ(reinterpret_cast<IdsFn>(dvtbl[5])(dispatch, &IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 1);
  reinterpret_cast<ReleaseFn>(dvtbl[2])(dispatch);
  // The dispatch pointer was released just before, so this is the last reference and the count
  // must come back as 0. A leaked reference from QueryInterface would show here.
  EXPECT_EQ(reinterpret_cast<ReleaseFn>(vtbl[2])(control), 0u);
}

TEST_F(ControlTest, NamesAndInvokeErrors) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  struct Case {
    const char16_t* name;
    HRESULT hr;
    DISPID id;
  };
  // Names match without regard to case but only as a whole: "pARSER" finds id 1, while "Parse" and
  // the empty name find nothing.
  for (const Case& c : {Case{u"Parser", S_OK, 1}, Case{u"pARSER", S_OK, 1},
                        Case{u"Caption", S_OK, DISPID_CAPTION},
                        Case{u"AboutBox", S_OK, DISPID_ABOUTBOX},
                        Case{u"Parse", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
                        Case{u"", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}}) {
    SCOPED_TRACE(Utf8FromUtf16(c.name));
    LPOLESTR names[1] = {const_cast<LPOLESTR>(c.name)};
    // A value no case expects, so a failed lookup must itself write DISPID_UNKNOWN to pass.
    DISPID id = 12345;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), c.hr);
    EXPECT_EQ(id, c.id);
  }
  UINT count = 0;
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);

  VARIANT arg;
  VariantInit(&arg);
  // The argument is an empty VARIANT but still counts as one, and member 1 takes none.
  DISPPARAMS one{&arg, nullptr, 1, 0};
  EXPECT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(CallMethod(d.get(), 7), DISP_E_MEMBERNOTFOUND);
  // The id exists, but as a method, so a property get on it has to be answered as if there were no
  // such member.
  EXPECT_EQ(CallMethod(d.get(), DISPID_ABOUTBOX, DISPATCH_PROPERTYGET), DISP_E_MEMBERNOTFOUND);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // The interface id argument of Invoke is reserved and must be IID_NULL, even though the control
  // does implement the IDispatch named here.
  EXPECT_EQ(d->Invoke(1, IID_IDispatch, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  VARIANT flag;
  VariantInit(&flag);
  flag.vt = VT_BOOL;
  flag.boolVal = VARIANT_TRUE;
  // Preset to 99 so that the 0 expected below, the index of the offending argument, must have been
  // written by the call.
  UINT arg_err = 99;
  EXPECT_EQ(PutCaption(d.get(), flag, &arg_err), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_err, 0u);
  // The refused value must not have changed the caption.
  EXPECT_EQ(GetCaption(d.get()), kDefaultCaption);
}

TEST_F(ControlTest, ParserWritesTheSummaryFile) {
  std::filesystem::path data = quillet::DataFolderUnder(root_.string());
  std::filesystem::create_directories(data);
  for (const char* name : {"DoZezu.dic", "Modify.txt", "StopWord.dic", "lexical.ctx"}) {
    std::filesystem::path from = std::filesystem::path(QUILLET_GOLDEN_DIR) / "data" / name;
    // Data files that are not in the golden folder are skipped, so the test does not depend on the
    // full set being there.
    if (std::filesystem::exists(from)) std::filesystem::copy_file(from, data / name);
  }
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // page before the control reads it.
  std::ofstream(root_ / "MyHtmlFile.htm", std::ios::binary)
      << "<html><head><title>Shell test</title></head><body><p>The control runs the parser. "
         "The parser writes a summary of this page.</p></body></html>";

  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"Parser")};
  DISPID id = 0;
  // The id is looked up by name, as a script host would do, and then used for both runs.
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  std::filesystem::path summary = data / "summary.txt";
  ASSERT_EQ(CallMethod(d.get(), id), S_OK);
  // Checked right after the call without waiting, so the method must have finished writing by the
  // time it returns.
  ASSERT_TRUE(std::filesystem::exists(summary));
  std::string first = ReadFile(summary);
  EXPECT_FALSE(first.empty());
  // Makes the file longer than the summary, so the second run has to truncate it; writing over the
  // start alone would leave the extra text behind.
  std::ofstream(summary, std::ios::app) << "stale";
  ASSERT_EQ(CallMethod(d.get(), id), S_OK);
  EXPECT_EQ(ReadFile(summary), first);  // rewritten, not appended
}

TEST_F(ControlTest, CaptionDefaultRoundTripAndModifiedFlag) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  EXPECT_EQ(GetCaption(d.get()), u"NOT safe for initializing!");
  EXPECT_EQ(Dirty(d.get()), S_FALSE);
  // The two Chinese characters do not fit in one byte each, so a pass through a narrow encoding
  // that lacks them would show up in the comparison.
  ASSERT_EQ(PutCaption(d.get(), u"Hello \u4E2D\u6587"), S_OK);
  EXPECT_EQ(GetCaption(d.get()), u"Hello \u4E2D\u6587");
  EXPECT_EQ(Dirty(d.get()), S_OK);
  // An integer is converted to its decimal text, unlike the boolean that NamesAndInvokeErrors
  // expects to be refused. It owns no memory, so no VariantClear is needed.
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = -42;
  ASSERT_EQ(PutCaption(d.get(), number), S_OK);
  EXPECT_EQ(GetCaption(d.get()), u"-42");
}

TEST_F(ControlTest, PropertyBagRoundTrip) {
  MapBag bag;
  {
    Ref<IDispatch> d;
    ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
    ASSERT_EQ(PutCaption(d.get(), u"saved caption"), S_OK);
    Ref<IPersistPropertyBag> persist;
    ASSERT_EQ(d->QueryInterface(IID_IPersistPropertyBag, persist.out()), S_OK);
    // The second argument asks for the modified flag to be cleared, which the next check relies
    // on; the third does not ask for unchanged properties to be written.
    ASSERT_EQ(persist->Save(&bag, 1, 0), S_OK);
    EXPECT_EQ(Dirty(d.get()), S_FALSE);
  }
  ASSERT_EQ(bag.values.count(u"Caption"), 1u);
  EXPECT_EQ(bag.values[u"_Version"].lVal, 0x10000);

  // A fresh control, so the caption found after Load can only have come from the bag.
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<IPersistPropertyBag> persist;
  ASSERT_EQ(d->QueryInterface(IID_IPersistPropertyBag, persist.out()), S_OK);
  ASSERT_EQ(persist->Load(&bag, nullptr), S_OK);
  EXPECT_EQ(GetCaption(d.get()), u"saved caption");
  // Loading replaces the caption but must not count as a modification by the user.
  EXPECT_EQ(Dirty(d.get()), S_FALSE);

  MapBag empty;  // no saved caption: the default
  // The control still holds "saved caption" here, so a missing property must reset the caption and
  // not leave the earlier one in place.
  ASSERT_EQ(persist->Load(&empty, nullptr), S_OK);
  EXPECT_EQ(GetCaption(d.get()), kDefaultCaption);
}

TEST_F(ControlTest, StreamAndMemoryRoundTripAndDamagedData) {
  MemoryStream stream;
  std::string blob;
  {
    Ref<IDispatch> d;
    ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
    ASSERT_EQ(PutCaption(d.get(), u"streamed"), S_OK);
    Ref<IPersistStreamInit> persist;
    ASSERT_EQ(d->QueryInterface(IID_IPersistStreamInit, persist.out()), S_OK);
    // The 0 asks Save to leave the modified flag alone, the opposite of the property bag test.
    ASSERT_EQ(persist->Save(&stream, 0), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);  // not cleared
    uint64_t max = 0;
    ASSERT_EQ(persist->GetSizeMax(&max), S_OK);
    // GetSizeMax may by its contract be an upper bound; this control is held to the exact number
    // of bytes it wrote.
    EXPECT_EQ(max, stream.bytes.size());
    // Kept beyond the scope of the first control, as the reference for the memory format and as
    // the source of the damaged copies.
    blob = stream.bytes;
  }
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<IPersistStreamInit> persist;
  ASSERT_EQ(d->QueryInterface(IID_IPersistStreamInit, persist.out()), S_OK);
  ASSERT_EQ(persist->Load(&stream), S_OK);
  EXPECT_EQ(GetCaption(d.get()), u"streamed");

  Ref<IPersistMemory> memory;
  ASSERT_EQ(d->QueryInterface(IID_IPersistMemory, memory.out()), S_OK);
  std::string buffer(blob.size(), '\0');
  // One byte too few must be refused outright. The next call, with exactly enough room, must
  // succeed.
  EXPECT_EQ(memory->Save(buffer.data(), 1, static_cast<ULONG>(blob.size() - 1)),
            ToHresult(0x80030070u));  // STG_E_MEDIUMFULL
  ASSERT_EQ(memory->Save(buffer.data(), 1, static_cast<ULONG>(buffer.size())), S_OK);
  // Stream and memory use the same byte format, which is why one list of damaged blobs can serve
  // both loaders below.
  EXPECT_EQ(buffer, blob);

  // Damaged data changes nothing: cut anywhere, or a length far past the end.
  ASSERT_EQ(PutCaption(d.get(), u"kept"), S_OK);
  std::string huge = blob;
  // Only these three bytes change and the total size stays the same, so a check on the size of the
  // input alone would not catch it.
  huge[12] = huge[13] = huge[14] = '\xFF';
  std::vector<std::string> damaged = {huge, blob.substr(0, 1), blob.substr(0, 15),
                                      blob.substr(0, blob.size() - 1)};
  std::string other_major = blob;
  // Complete and otherwise intact: the changed byte by itself must make both loaders refuse the
  // data.
  other_major[2] = 2;
  damaged.push_back(other_major);
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    MemoryStream cut;
    cut.bytes = bytes;
    EXPECT_TRUE(Failed(persist->Load(&cut)));
    // The memory loader is given a pointer to writable bytes, so it gets a copy and the list entry
    // stays as it was.
    std::string copy = bytes;
    EXPECT_TRUE(Failed(memory->Load(copy.data(), static_cast<ULONG>(copy.size()))));
    // Checked after both loaders for every blob, so a loader that applied part of the data before
    // failing would be noticed.
    EXPECT_EQ(GetCaption(d.get()), u"kept");
  }
}

TEST_F(ControlTest, StorageKeepsThePropertiesInItsContentsStream) {
  MemoryStorage storage;
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<IPersistStorage> persist;
  ASSERT_EQ(d->QueryInterface(IID_IPersistStorage, persist.out()), S_OK);
  EXPECT_EQ(persist->Load(&storage), ToHresult(0x80030002u));  // nothing saved yet
  ASSERT_EQ(PutCaption(d.get(), u"stored"), S_OK);
  ASSERT_EQ(persist->Save(&storage, 1), S_OK);
  ASSERT_EQ(storage.streams.count(u"Contents"), 1u);
  // Puts the default caption back, so that finding "stored" after the next Load proves it was read
  // from the storage.
  ASSERT_EQ(persist->InitNew(&storage), S_OK);
  EXPECT_EQ(GetCaption(d.get()), kDefaultCaption);
  ASSERT_EQ(persist->Load(&storage), S_OK);
  EXPECT_EQ(GetCaption(d.get()), u"stored");
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

// One interface with the result expected from GetInterfaceSafetyOptions and the option bits it
// should report as enabled.
struct SafetyCase {
  const char* name;
  const IID* iid;
  HRESULT get_hr;
  DWORD enabled;
};

TEST_F(ControlTest, GetInterfaceSafetyOptions) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<IObjectSafety> safety;
  ASSERT_EQ(d->QueryInterface(IID_IObjectSafety, safety.out()), S_OK);
  const SafetyCase cases[] = {
      {"IDispatch", &IID_IDispatch, S_OK, 1},
      {"IPersistStreamInit", &IID_IPersistStreamInit, S_OK, 2},
      {"IPersistPropertyBag", &IID_IPersistPropertyBag, S_OK, 2},
      {"IPersistStorage", &IID_IPersistStorage, S_OK, 2},
      {"IPersistMemory", &IID_IPersistMemory, S_OK, 2},
      {"IOleObject (exposed, not listed)", &IID_IOleObject, E_NOINTERFACE, 0},
      {"IUnknown", &IID_IUnknown, E_NOINTERFACE, 0},
      {"IStream (not exposed)", &IID_IStream, E_NOINTERFACE, 0},
  };
  for (const SafetyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start at 77 because both must be written even when the call fails: the supported bits
    // are 3 for every interface, and the enabled bits 0 for those without an entry.
    DWORD supported = 77, enabled = 77;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(*c.iid, &supported, &enabled), c.get_hr);
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, c.enabled);
  }
  DWORD value = 0;
  // Each of the two output pointers is required, so leaving out either one gives E_POINTER.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &value), E_POINTER);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &value, nullptr), E_POINTER);
}

TEST_F(ControlTest, SetInterfaceSafetyOptionsAndTraceLines) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<IObjectSafety> safety;
  ASSERT_EQ(d->QueryInterface(IID_IObjectSafety, safety.out()), S_OK);
  struct Case {
    const IID* iid;
    DWORD mask, enabled;
    HRESULT hr;
  };
  // A request passes only if it sets exactly the bits the interface reports: 1 for IDispatch is
  // accepted, 3 asks for one too many, and mask 1 with value 0 tries to switch it off. An empty
  // mask asks for nothing and succeeds even for IStream, which the control does not expose.
  const Case cases[] = {
      {&IID_IDispatch, 1, 1, S_OK},           {&IID_IDispatch, 3, 3, E_FAIL},
      {&IID_IDispatch, 1, 0, E_FAIL},         {&IID_IDispatch, 2, 2, E_FAIL},
      {&IID_IPersistPropertyBag, 2, 2, S_OK}, {&IID_IPersistPropertyBag, 2, 0, E_FAIL},
      {&IID_IPersistMemory, 1, 1, E_FAIL},    {&IID_IStream, 0, 0, S_OK},
      {&IID_IOleObject, 0, 0, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mask << "," << c.enabled);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.iid, c.mask, c.enabled), c.hr);
  }
  // Without a site the trace lines go nowhere; with one they reach its sink.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IStream, 1, 1), E_FAIL);
  TestSite site;
  Ref<IOleObject> ole;
  ASSERT_EQ(d->QueryInterface(IID_IOleObject, ole.out()), S_OK);
  ASSERT_EQ(ole->SetClientSite(&site), S_OK);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IStream, 1, 1), E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IOleObject, 1, 1), E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 1, 1), S_OK);
  // Three calls were made with the site attached, but the successful one writes no line, and the
  // failure from before the site was set is not delivered later.
  ASSERT_EQ(site.traces.size(), 2u);
  EXPECT_EQ(site.traces[0], "{0000000C-0000-0000-C000-000000000046} is not support.\n");
  EXPECT_EQ(site.traces[1],
            "We didn't account for the safety of {00000112-0000-0000-C000-000000000046}, and "
            "it's one we support...\n");
  // The site is declared after the control's reference and so destroyed first; the control must
  // let go of it here, and the count of 0 confirms that it did.
  ole->SetClientSite(nullptr);
  EXPECT_EQ(site.refs, 0u);
}

struct DrawCase {
  RECT bounds;
  int32_t font_height;
  int32_t x, y;
};

// For the first case y is (0 + 50 - 13) / 2 = 18. In the second, -101 / 2 gives -50 because
// division drops the fraction. In the last, left + right is 4294967293, more than 32 signed bits
// hold, yet x must come out as INT32_MAX - 1, so the sum needs a wider type.
TEST_F(ControlTest, DrawsTheCaptionCentredAndClipped) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<IViewDraw> view;
  ASSERT_EQ(d->QueryInterface(IID_IViewDraw, view.out()), S_OK);
  // x = (left + right) / 2, y = (top + bottom - h) / 2, truncating toward 0.
  const DrawCase cases[] = {
      {{0, 0, 100, 50}, 13, 50, 18},
      {{-101, -51, 0, 0}, 13, -50, -32},
      {{-3, -2, 0, 1}, 0, -1, 0},
      {{1, 1, 4, 4}, 2, 2, 1},
      {{0, 0, 10, 5}, 16, 5, -5},  // caption taller than the control
      {{INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX}, 0, INT32_MAX - 1, INT32_MAX - 1},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bounds.left << "," << c.bounds.top);
    RecordingDC dc(c.font_height);
    ASSERT_EQ(view->Draw(&dc, &c.bounds, nullptr), S_OK);
    auto rect = [&] {
      return std::to_string(c.bounds.left) + "," + std::to_string(c.bounds.top) + "," +
             std::to_string(c.bounds.right) + "," + std::to_string(c.bounds.bottom);
    };
    // The whole list is compared, so the order counts and an additional call fails the test. The
    // background is filled before the text, and the alignment is set before the text because x is
    // the middle of the bounds, not the left edge of the caption.
    std::vector<std::string> want = {
        "FillRect " + rect() + " white", "SetTextAlign 6",
        "ExtTextOut " + std::to_string(c.x) + "," + std::to_string(c.y) + " opt 4 clip " + rect() +
            " \"NOT safe for initializing!\""};
    EXPECT_EQ(dc.calls, want);
  }
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(view->Draw(nullptr, &r, nullptr), E_POINTER);
}

TEST_F(ControlTest, ClickReachesAdvisedSinks) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<IConnectionPointContainer> container;
  ASSERT_EQ(d->QueryInterface(IID_IConnectionPointContainer, container.out()), S_OK);
  Ref<IConnectionPoint> point;
  // Only the control's event interface has a connection point; asking for plain IDispatch finds
  // none.
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, point.put()), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(DIID__DGistoEvents, point.put()), S_OK);
  ClickSink sink;
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  Ref<IWindowMessageSink> input;
  ASSERT_EQ(d->QueryInterface(IID_IWindowMessageSink, input.out()), S_OK);
  input->OnWindowMessage(WM_LBUTTONUP, 0, 0, nullptr);  // release without press
  EXPECT_EQ(sink.clicks, 0);
  // A click is a press followed by a release, and it must reach the sink exactly once.
  input->OnWindowMessage(WM_LBUTTONDOWN, 0, 0, nullptr);
  input->OnWindowMessage(WM_LBUTTONUP, 0, 0, nullptr);
  EXPECT_EQ(sink.clicks, 1);
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  // The cookie is used up by the first Unadvise, so a second attempt with it has to fail.
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(sink.refs, 0u);
  // The same press and release with no sink connected: the control must accept them, and the old
  // sink must not hear of them.
  input->OnWindowMessage(WM_LBUTTONDOWN, 0, 0, nullptr);
  input->OnWindowMessage(WM_LBUTTONUP, 0, 0, nullptr);
  EXPECT_EQ(sink.clicks, 1);
}

TEST_F(ControlTest, AboutBoxRunsDialogOneAndReturnsOnOk) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  EXPECT_EQ(CallMethod(d.get(), DISPID_ABOUTBOX), S_OK);  // no host window system: returns
  TestSite site;
  Ref<IOleObject> ole;
  ASSERT_EQ(d->QueryInterface(IID_IOleObject, ole.out()), S_OK);
  ASSERT_EQ(ole->SetClientSite(&site), S_OK);
  EXPECT_EQ(CallMethod(d.get(), DISPID_ABOUTBOX), S_OK);
  // Exactly one dialog, so the call made before a site was attached did not reach this site
  // afterwards.
  ASSERT_EQ(site.dialogs.size(), 1u);
  const DialogTemplate& about = *site.dialogs[0];
  EXPECT_EQ(about.resource_id, 1);
  EXPECT_STREQ(about.caption, "About Gisto Control");
  // Masked, so the template may carry other style bits as well.
  EXPECT_EQ(about.style & WS_POPUP, WS_POPUP);
  ASSERT_EQ(about.item_count, 3u);
  EXPECT_EQ(about.items[0].icon_resource, 1);
  EXPECT_STREQ(about.items[1].text, "Gisto Control, Version 1.0");
  EXPECT_STREQ(about.items[2].text, "OK");
  EXPECT_EQ(about.items[2].id, IDOK);
  ole->SetClientSite(nullptr);
}

TEST_F(ControlTest, PropertiesVerbShowsTheGeneralPage) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<ISpecifyPropertyPages> specify;
  ASSERT_EQ(d->QueryInterface(IID_ISpecifyPropertyPages, specify.out()), S_OK);
  CAUUID pages{};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_EQ(pages.pElems[0], CLSID_GistoPropPage);
  // GetPages allocates the array and hands it to the caller, who frees it with the COM task
  // allocator.
  CoTaskMemFree(pages.pElems);

  TestSite site;
  int frames = 0;
  // Plays the part of the host's property frame and runs while DoVerb is executing. Its checks are
  // EXPECT because the lambda returns a value.
  site.on_frame = [&](ULONG object_count, IUnknown** objects, ULONG page_count,
                      const CLSID* page_ids) {
    ++frames;
    EXPECT_EQ(object_count, 1u);
    EXPECT_EQ(page_count, 1u);
    Ref<IClassFactory> factory;
    // The page is created from nothing but the class id passed in, as a real frame would do, so
    // the library must offer a factory for it.
    EXPECT_EQ(Library().get_class_object(&page_ids[0], &IID_IClassFactory, factory.out()), S_OK);
    Ref<IPropertyPage> page;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, page.out()), S_OK);
    EXPECT_EQ(page->SetObjects(object_count, objects), S_OK);
    PROPPAGEINFO info{};
    EXPECT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"General");
    CoTaskMemFree(info.pszTitle);
    Ref<IDialogResource> resource;
    EXPECT_EQ(page->QueryInterface(IID_IDialogResource, resource.out()), S_OK);
    const DialogTemplate* dialog = nullptr;
    EXPECT_EQ(resource->GetTemplate(&dialog), S_OK);
    EXPECT_EQ(dialog->resource_id, 100);
    EXPECT_EQ(dialog->item_count, 1u);
    EXPECT_STREQ(dialog->items[0].text,
                 "TODO: Place controls to manipulate properties of Gisto Control on this dialog.");
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // Apply must succeed even with nothing changed; the caption and modified flag are checked
    // again after the verb returns.
    EXPECT_EQ(page->Apply(), S_OK);
    return S_OK;
  };
  Ref<IOleObject> ole;
  ASSERT_EQ(d->QueryInterface(IID_IOleObject, ole.out()), S_OK);
  ASSERT_EQ(ole->SetClientSite(&site), S_OK);
  EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, &site, 0, nullptr, nullptr), S_OK);
  // Without this count the test would pass even if the verb never opened the frame, because the
  // checks inside the callback would not have run.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(GetCaption(d.get()), kDefaultCaption);  // the page changed nothing
  EXPECT_EQ(Dirty(d.get()), S_FALSE);
  DWORD status = 0;
  EXPECT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 0x20191u);
  // The control outlives the site on the stack, so it is detached before the function ends.
  ole->SetClientSite(nullptr);
}

}  // namespace
}  // namespace quillet::shell_test
