// Registration through the exports, read back from the registry store; the
// store, categories and strings of the platform layer.
#include <fstream>
#include <sstream>

#include "control/com/bstr.h"
#include "control/cat_help.h"
#include "control/com/com_runtime.h"
#include "control/com/guid.h"
#include "control/com/registry_store.h"
#include "control/com/type_library.h"
#include "tests/control/test_host.h"

namespace quillet::shell_test {
namespace {

using RegistrationTest = DriveTest;

const std::string kClasses = "HKEY_CLASSES_ROOT\\";
// Must stay below kClasses: globals in one file are initialized from top to bottom, so in the
// other order the prefix would still be empty here.
const std::string kControlKey = kClasses + "CLSID\\{894F974A-8B19-4131-8F6F-3679D2E141FF}";
const std::string kScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
const std::string kInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

// Reads the store afresh on each call and returns a snapshot, so a tree taken before an export
// call does not show what that call changed; take a new one afterwards. A failed read marks the
// test as failed but still returns the tree.
RegistryKey Registry() {
  RegistryKey root;
  EXPECT_EQ(ReadRegistry(&root), S_OK);
  return root;
}

// Gives a marker text instead of a null pointer, so a missing key and a missing value fail a
// comparison with different messages and nothing null is dereferenced.
std::string ValueAt(const RegistryKey& root, const std::string& key, std::string_view name = "") {
  const RegistryKey* k = root.Find(key);
  if (k == nullptr) return "<no key>";
  const std::string* v = k->GetValue(name);
  return v == nullptr ? "<no value>" : *v;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(RegistrationTest, RegisterWritesClassesCategoriesAndTypeLibrary) {
  ASSERT_EQ(Library().register_server(), S_OK);
  RegistryKey root = Registry();
  EXPECT_EQ(ValueAt(root, kControlKey), "Gisto Control");
  EXPECT_EQ(ValueAt(root, kControlKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  // The full path depends on where the library was built, so only the file name is looked for. The
  // marker texts of ValueAt do not contain it, so a missing key fails here too.
  EXPECT_NE(ValueAt(root, kControlKey + "\\InprocServer32").find("libquillet.so"),
            std::string::npos);
  EXPECT_EQ(ValueAt(root, kControlKey + "\\ProgID"), "QUILLET.GistoCtrl.1");
  EXPECT_EQ(ValueAt(root, kControlKey + "\\MiscStatus\\1"), "131473");  // 0x20191
  EXPECT_EQ(ValueAt(root, kControlKey + "\\TypeLib"), GuidToString(LIBID_QUILLETLib));
  EXPECT_EQ(ValueAt(root, kClasses + "QUILLET.GistoCtrl.1\\CLSID"),
            GuidToString(CLSID_GistoCtrl));
  EXPECT_EQ(ValueAt(root, kClasses + "CLSID\\" + GuidToString(CLSID_GistoPropPage)),
            "Gisto Property Page");
  EXPECT_EQ(ValueAt(root, kClasses + "Component Categories\\" + kScripting, "409"),
            "Controls that are safely scriptable");
  EXPECT_EQ(ValueAt(root, kClasses + "Component Categories\\" + kInitializing, "409"),
            "Controls safely initializable from persistent data");
  for (const std::string& cat : {kScripting, kInitializing}) {
    EXPECT_NE(root.Find(kControlKey + "\\Implemented Categories\\" + cat), nullptr) << cat;
  }

  TypeLibrary lib;
  // Asks for language 0x804 although the library is registered under 0x409; the load has to fall
  // back to the registered one, as the lcid check below confirms.
  ASSERT_EQ(LoadRegTypeLib(LIBID_QUILLETLib, 1, 0, 0x804, &lib), S_OK);
  EXPECT_EQ(lib.name, "QUILLETLib");
  EXPECT_EQ(lib.help, "quillet OLE Control module");
  EXPECT_EQ(lib.lcid, 0x409u);
  EXPECT_EQ(lib.flags, LIBFLAG_FCONTROL);
  // Has to stop the test on failure, because the lines below index entries 0 to 2.
  ASSERT_EQ(lib.types.size(), 3u);
  EXPECT_EQ(lib.types[0].name, "_DGisto");
  EXPECT_EQ(lib.types[0].flags, TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE);
  EXPECT_EQ(lib.types[0].help, "Dispatch interface for Gisto Control");
  std::vector<MemberDescription> members = {{"Parser", 1, MemberKind::kMethod},
                                            {"Caption", -518, MemberKind::kProperty},
                                            {"AboutBox", -552, MemberKind::kMethod}};
  EXPECT_EQ(lib.types[0].members, members);
  EXPECT_EQ(lib.types[1].name, "_DGistoEvents");
  ASSERT_EQ(lib.types[1].members.size(), 1u);
  EXPECT_EQ(lib.types[1].members[0].id, -600);
  EXPECT_EQ(lib.types[2].name, "Gisto");
  EXPECT_EQ(lib.types[2].guid, CLSID_GistoCtrl);
  EXPECT_EQ(lib.types[2].flags, TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE);
  std::vector<ImplementedType> impl = {{"_DGisto", 1}, {"_DGistoEvents", 3}};
  EXPECT_EQ(lib.types[2].implements, impl);
}

TEST_F(RegistrationTest, ControlTypeInfoComesFromTheRegisteredLibrary) {
  Ref<IDispatch> d;
  ASSERT_EQ(CreateControl(IID_IDispatch, d.out()), S_OK);
  Ref<ITypeInfo> info;
  // The same control is asked before and after registration, so a failed lookup must not be
  // remembered: the later call has to find the library.
  EXPECT_EQ(d->GetTypeInfo(0, 0x409, info.put()), TYPE_E_LIBNOTREGISTERED);
  ASSERT_EQ(Library().register_server(), S_OK);
  // Checked once the library is registered, so the error can only stem from the index.
  EXPECT_EQ(d->GetTypeInfo(1, 0x409, info.put()), DISP_E_BADINDEX);
  ASSERT_EQ(d->GetTypeInfo(0, 0x409, info.put()), S_OK);
  const TypeDescription* type = nullptr;
  ASSERT_EQ(info->GetDescription(&type), S_OK);
  EXPECT_EQ(type->name, "_DGisto");
  EXPECT_EQ(type->guid, DIID__DGisto);
}

TEST_F(RegistrationTest, UnregisterRemovesTheClassButKeepsTheCategories) {
  ASSERT_EQ(Library().register_server(), S_OK);
  ASSERT_EQ(Library().unregister_server(), S_OK);
  RegistryKey root = Registry();
  EXPECT_EQ(root.Find(kControlKey), nullptr);
  EXPECT_EQ(root.Find(kClasses + "QUILLET.GistoCtrl.1"), nullptr);
  EXPECT_EQ(root.Find(kClasses + "CLSID\\" + GuidToString(CLSID_GistoPropPage)), nullptr);
  EXPECT_EQ(root.Find(kClasses + "TypeLib\\" + GuidToString(LIBID_QUILLETLib)), nullptr);
  EXPECT_EQ(root.Find(kClasses + "Interface\\" + GuidToString(DIID__DGisto)), nullptr);
  // Categories are shared between classes, so removing this control must leave their keys in
  // place.
  for (const std::string& cat : {kScripting, kInitializing}) {
    EXPECT_NE(root.Find(kClasses + "Component Categories\\" + cat), nullptr) << cat;
  }
  TypeLibrary lib;
  EXPECT_EQ(LoadRegTypeLib(LIBID_QUILLETLib, 1, 0, 0x409, &lib), TYPE_E_LIBNOTREGISTERED);
  // Nothing left to unregister: the type-library step fails first.
  EXPECT_EQ(Library().unregister_server(), SELFREG_E_TYPELIB);
  // And registration works again.
  EXPECT_EQ(Library().register_server(), S_OK);
  EXPECT_NE(Registry().Find(kControlKey + "\\Implemented Categories\\" + kScripting), nullptr);
}

TEST_F(RegistrationTest, DamagedRegistryIsReportedAndKept) {
  std::filesystem::path file = root_ / "registry.dat";
  const std::string damaged = "quillet-registry 1\nK\tHKEY_CLASSES_ROOT\\CLSID\n";  // no end line
  // The stream is a temporary and closes at the end of this statement, so the bytes are in the
  // file before registration reads it.
  std::ofstream(file, std::ios::binary) << damaged;
  EXPECT_EQ(Library().register_server(), SELFREG_E_TYPELIB);
  EXPECT_EQ(Library().unregister_server(), SELFREG_E_TYPELIB);
  // Both calls must refuse without rewriting the store; replacing it with an empty one would lose
  // whatever the damaged file still holds.
  EXPECT_EQ(ReadFile(file), damaged);
}

TEST_F(RegistrationTest, RegistryPathOverride) {
  // The directory elsewhere does not exist yet in the fresh root, so registration has to create it
  // along with the file.
  std::filesystem::path file = root_ / "elsewhere" / "reg.txt";
  setenv("QUILLET_REGISTRY", file.c_str(), 1);
  // Only an EXPECT, so that a failure still reaches unsetenv; the variable belongs to the whole
  // process.
  EXPECT_EQ(Library().register_server(), S_OK);
  unsetenv("QUILLET_REGISTRY");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(root_ / "registry.dat"));
}

TEST_F(RegistrationTest, CategoryDescriptionIsCutTo127Characters) {
  const CATID cat = GUID{0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  std::u16string longer(200, u'x');
  // Index 126 is the 127th character, the last one to be kept. A cut one too early would lose the
  // y, and one too late would add another x.
  longer[126] = u'y';
  ASSERT_EQ(AddCategory(cat, longer), S_OK);
  std::string stored =
      ValueAt(Registry(), kClasses + "Component Categories\\" + GuidToString(cat), "409");
  EXPECT_EQ(stored, std::string(126, 'x') + "y");
  ASSERT_EQ(AddCategory(cat, u"short"), S_OK);
  EXPECT_EQ(ValueAt(Registry(), kClasses + "Component Categories\\" + GuidToString(cat), "409"),
            "short");

  const CLSID cls = GUID{0x87654321, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  ASSERT_EQ(AddClassToCategory(cls, cat), S_OK);
  std::string impl = kClasses + "CLSID\\" + GuidToString(cls) + "\\Implemented Categories";
  EXPECT_NE(Registry().Find(impl + "\\" + GuidToString(cat)), nullptr);
  ASSERT_EQ(RemoveClassFromCategory(cls, cat), S_OK);
  // The class was in one category only, so removing it must take the emptied Implemented
  // Categories key away as well.
  EXPECT_EQ(Registry().Find(impl), nullptr);
  EXPECT_EQ(RemoveClassFromCategory(cls, cat), S_OK);  // not in it: no error

  // Starts as a non-null dummy, so the null check below proves that the failed call cleared it.
  void* out = reinterpret_cast<void*>(1);
  int outer = 0;
  EXPECT_EQ(CoCreateInstance(CLSID_GistoCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  // The address of an int serves as the outer object: the call must refuse aggregation on seeing a
  // non-null pointer, without calling through it.
  EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, reinterpret_cast<IUnknown*>(&outer),
                             CLSCTX_INPROC_SERVER, IID_ICatRegister, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDispatch, &out),
            E_NOINTERFACE);
}

TEST(RegistryStoreTest, TextFormRoundTripsAndRejectsDamage) {
  RegistryKey root;
  root.Create("A\\B%\\C").SetValue("", "default");
  // Differs from the path above only in case, so it adds a value to the same key. The data holds a
  // tab, a newline and a percent sign because these separate fields, end lines and start escapes
  // in the text form.
  root.Create("a\\b%\\c").SetValue("Tab\tName", "line1\nline2 100%");
  root.Create("A\\Empty");
  std::string text = SerializeRegistry(root);
  RegistryKey back;
  ASSERT_TRUE(ParseRegistry(text, &back));
  EXPECT_EQ(SerializeRegistry(back), text);
  ASSERT_NE(back.Find("a\\B%\\c"), nullptr);  // names ignore ASCII case
  EXPECT_EQ(*back.Find("A\\B%\\C")->GetValue("tab\tname"), "line1\nline2 100%");
  EXPECT_EQ(*back.Find("A\\B%\\C")->GetValue(""), "default");
  EXPECT_NE(back.Find("A\\Empty"), nullptr);

  // The text ends in the four characters of end and its newline: cutting one leaves the line
  // unfinished, cutting four removes it whole.
  const std::string damaged[] = {
      "",
      text.substr(0, text.size() - 1),           // last line cut
      text.substr(0, text.size() - 4),           // end line missing
      text + "K\tX\n",                           // data after the end
      "quillet-registry 2\nend\n",               // another format
      "quillet-registry 1\nV\tname\tdata\nend\n",  // value before any key
      "quillet-registry 1\nK\tA%4\nend\n",       // cut escape
      "quillet-registry 1\nK\tA%ZZ\nend\n",      // bad escape
      "quillet-registry 1\nX\tA\nend\n",         // unknown line
  };
  for (const std::string& bad : damaged) {
    SCOPED_TRACE(bad);
    RegistryKey out;
    // Seeds the output so that the check below shows a failed parse leaves the caller's tree
    // alone.
    out.Create("kept");
    EXPECT_FALSE(ParseRegistry(bad, &out));
    EXPECT_NE(out.Find("kept"), nullptr);
  }
}

TEST(StringsTest, BstrKeepsEmbeddedZerosAndConversionsReplaceBadInput) {
  const char16_t text[] = {u'a', 0, u'b'};
  BSTR b = SysAllocStringLen(text, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(BstrView(b), std::u16string_view(text, 3));
  SysFreeString(b);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(static_cast<const OLECHAR*>(nullptr)), nullptr);

  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // Bad input gives one U+FFFD for each rejected byte: the cut sequence E4 B8 becomes two, the
  // encoded surrogate ED A0 80 becomes three, and valid text before a bad byte is kept.
  const Case cases[] = {
      {"abc", u"abc"},
      {"\xE4\xB8\xAD", u"\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xE4\xB8", u"\uFFFD\uFFFD"},             // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},             // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // surrogate
      {"a\xFF", u"a\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
  }
  EXPECT_EQ(Utf8FromUtf16(u"\U0001F600\u4E2D"), "\xF0\x9F\x98\x80\xE4\xB8\xAD");
  EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(StringsTest, GuidStringForm) {
  EXPECT_EQ(GuidToString(IID_IObjectSafety), "{CB5BDC81-93C1-11CF-8F20-00805F2CD064}");
  auto parsed = GuidFromString("{cb5bdc81-93c1-11cf-8f20-00805f2cd064}");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, IID_IObjectSafety);
  // In turn: empty, no braces, one digit short, a G that is no hex digit, and a 0 in place of the
  // first hyphen. The last two have the right length, so checking the length alone would not catch
  // them.
  for (const char* bad : {"", "CB5BDC81-93C1-11CF-8F20-00805F2CD064",
                          "{CB5BDC81-93C1-11CF-8F20-00805F2CD06}",
                          "{CB5BDC81-93C1-11CF-8F20-00805F2CD06G}",
                          "{CB5BDC81093C1-11CF-8F20-00805F2CD064}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(GuidFromString(bad).has_value());
  }
}

}  // namespace
}  // namespace quillet::shell_test
