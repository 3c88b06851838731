/*
 * Writes and removes the registry entries through which COM finds the control and its property
 * page. Registration and removal each pass one callback to UpdateRegistry, which supplies the root
 * key, and both build class paths with ClassKey so that they address the same keys. ModulePath
 * stands apart: it asks the loader which file holds this code.
 */
#include "control/class_registration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "control/com/bstr.h"
#include "control/gisto_ctrl.h"
#include "control/com/guid.h"
#include "control/known_ids.h"
#include "control/com/registry_store.h"
#include "control/resources.h"

namespace quillet {
namespace {

constexpr std::string_view kRoot = "HKEY_CLASSES_ROOT\\";

std::string ClassKey(const CLSID& clsid) {
  return std::string(kRoot) + "CLSID\\" + GuidToString(clsid);
}

void WriteServer(RegistryKey& cls, const std::string& module_path) {
  RegistryKey& server = cls.Create("InprocServer32");
  server.SetValue("", module_path);
  server.SetValue("ThreadingModel", "Apartment");
}

void WriteControlClass(RegistryKey& root, const std::string& module_path) {
  std::string name = Utf8FromUtf16(LoadStringResource(IDS_GISTO));
  // Dropping the old key first keeps subkeys and values of an earlier registration out of the new
  // one.
  root.Remove(ClassKey(CLSID_GistoCtrl));
  RegistryKey& cls = root.Create(ClassKey(CLSID_GistoCtrl));
  cls.SetValue("", name);
  WriteServer(cls, module_path);
  cls.Create("ProgID").SetValue("", kGistoProgId);
  cls.Create("Control");
  // Path and resource id are joined as "path, id", the form in which ToolboxBitmap32 names a
  // bitmap inside a module.
  cls.Create("ToolboxBitmap32").SetValue("", module_path + ", " + std::to_string(IDB_GISTO));
  cls.Create("MiscStatus").SetValue("", "0");
  // Subkey 1 is the content aspect (DVASPECT_CONTENT); its flags override the default 0 above for
  // that aspect.
  cls.Create("MiscStatus\\1").SetValue("", std::to_string(kGistoMiscStatus));
  cls.Create("TypeLib").SetValue("", GuidToString(LIBID_QUILLETLib));
  cls.Create("Version").SetValue("", "1.0");

  RegistryKey& progid = root.Create(std::string(kRoot) + kGistoProgId);
  progid.SetValue("", name);
  progid.Create("CLSID").SetValue("", GuidToString(CLSID_GistoCtrl));
}

void WritePropPageClass(RegistryKey& root, const std::string& module_path) {
  root.Remove(ClassKey(CLSID_GistoPropPage));
  RegistryKey& cls = root.Create(ClassKey(CLSID_GistoPropPage));
  cls.SetValue("", Utf8FromUtf16(LoadStringResource(IDS_GISTO_PPG)));
  WriteServer(cls, module_path);
}

}  // namespace

std::string ModulePath() {
  Dl_info info;
  // dladdr returns 0 on failure; looking up this function's own address yields whichever binary
  // contains it.
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  char resolved[PATH_MAX];
  // If the path cannot be resolved, the loader's own spelling is returned, which may be relative.
  if (realpath(info.dli_fname, resolved) != nullptr) return resolved;
  return info.dli_fname;
}

HRESULT RegisterGistoClasses(const std::string& module_path) {
  return UpdateRegistry([&](RegistryKey& root) {
    WriteControlClass(root, module_path);
    WritePropPageClass(root, module_path);
    return true;
  });
}

HRESULT UnregisterGistoClasses() {
  return UpdateRegistry([&](RegistryKey& root) {
    // Three removals undo registration, since the property page gets no ProgID key.
    root.Remove(ClassKey(CLSID_GistoCtrl));
    root.Remove(std::string(kRoot) + kGistoProgId);
    root.Remove(ClassKey(CLSID_GistoPropPage));
    return true;
  });
}

}  // namespace quillet
