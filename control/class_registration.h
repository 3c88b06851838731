// What registering the module's two classes writes to the registry store,
// under HKEY_CLASSES_ROOT: for the control, "CLSID\{clsid}" (name, server
// path with apartment threading, ProgID, Control, ToolboxBitmap32,
// MiscStatus, TypeLib, Version) and "QUILLET.GistoCtrl.1"; for the property
// page, "CLSID\{clsid}" (name, server path with apartment threading).
#ifndef QUILLET_CONTROL_CLASS_REGISTRATION_H_
#define QUILLET_CONTROL_CLASS_REGISTRATION_H_

#include <string>

#include "control/com/com_types.h"

namespace quillet {

constexpr char kGistoProgId[] = "QUILLET.GistoCtrl.1";
constexpr char kGistoPropPageProgId[] = "QUILLET.GistoPropPage.1";

// The file this code was loaded from (the library, or a program holding it).
std::string ModulePath();

// One registry transaction for both classes. RETURNS: S_OK or its failure.
HRESULT RegisterGistoClasses(const std::string& module_path);
// Removes both class keys and the control's ProgID key.
HRESULT UnregisterGistoClasses();

}  // namespace quillet

#endif  // QUILLET_CONTROL_CLASS_REGISTRATION_H_
