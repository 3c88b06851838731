/*
 * Holds the dialogs, strings and version block as compile-time constants and finds them by id.
 * Dialog templates point at item arrays in static storage, so callers get pointers and views that
 * stay valid and must not be freed.
 */
#include "control/resources.h"

namespace quillet {
namespace {

// An icon item has null text and names its icon in the last field; the text items carry 0 there.
constexpr DialogItem kAboutItems[] = {
    {DialogItemClass::kStatic, SS_ICON | WS_CHILD | WS_VISIBLE, -1, 10, 10, 20, 20, nullptr,
     IDI_ABOUTDLL},
    {DialogItemClass::kStatic, SS_LEFT | WS_CHILD | WS_VISIBLE, -1, 40, 10, 170, 8,
     "Gisto Control, Version 1.0", 0},
    {DialogItemClass::kButton, BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP,
     1 /* IDOK */, 221, 7, 32, 14, "OK", 0},
};

// The closing 3 is the number of entries in kAboutItems and must change with the array.
constexpr DialogTemplate kAboutDialog{
    IDD_ABOUTBOX_GISTO, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    34, 22, 260, 55, "About Gisto Control", "MS Sans Serif", 8, kAboutItems, 3};

constexpr DialogItem kPageItems[] = {
    {DialogItemClass::kStatic, SS_LEFT | WS_CHILD | WS_VISIBLE, -1, 7, 25, 229, 16,
     "TODO: Place controls to manipulate properties of Gisto Control on this dialog.", 0},
};

constexpr DialogTemplate kPropPageDialog{
    IDD_PROPPAGE_GISTO, DS_SETFONT | WS_CHILD, 0, 0, 250, 62, "", "MS Sans Serif", 8,
    kPageItems, 1};

// Each version appears as numbers and as text; change both together.
constexpr VersionResource kVersion{
    {1, 0, 0, 1},
    {1, 0, 0, 1},
    0x0409,
    1200,
    "1, 0, 0, 1",
    "1, 0, 0, 1",
    "quillet OLE Control Module",
    "QUILLET",
    "QUILLET.OCX",
    "quillet OLE Control Module",
    "",
};

}  // namespace

const DialogTemplate* FindDialog(int id) {
  if (id == IDD_ABOUTBOX_GISTO) return &kAboutDialog;
  if (id == IDD_PROPPAGE_GISTO) return &kPropPageDialog;
  return nullptr;
}

// String ids and dialog ids are separate number spaces: 1 is "Gisto Control" here but the about
// box in FindDialog.
std::u16string_view LoadStringResource(int id) {
  switch (id) {
    case IDS_GISTO:
      return u"Gisto Control";
    case IDS_GISTO_PPG:
      return u"Gisto Property Page";
    case IDS_GISTO_PPG_CAPTION:
      return u"General";
    default:
      return {};
  }
}

const VersionResource& ModuleVersion() { return kVersion; }

}  // namespace quillet
