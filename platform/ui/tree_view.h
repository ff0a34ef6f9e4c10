// The tree-view common control's interface: its class name, styles, message
// and notification numbers and the records they carry, in the Windows shapes
// the toolkit's tree-view wrapper is written against.
//
// No tree-view control is built here: the class "SysTreeView32" is not
// registered, so callers that ask for it find it missing. A window class
// registered under that name (a test's recording control, say) receives
// these messages as any window procedure does. Item handles are opaque
// pointers; pointers travel in the word and long parameters as the Windows
// messages have them.
#pragma once

#include <cstdint>

#include "platform/ui/native_types.h"

namespace win {

inline constexpr const char* kTreeViewClassName = "SysTreeView32";

struct TreeItem;
using HTREEITEM = TreeItem*;
// The special items, sign-extended as 64-bit Windows has them.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(intptr_t(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(intptr_t(-0xFFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(intptr_t(-0xFFFE));

// Styles.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;

// Messages.
constexpr UINT WM_SETREDRAW = 0x000B;  // (redraw on, 0)
constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;    // (0, TVINSERTSTRUCTA*) -> the new item
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;     // (0, item)
constexpr UINT TVM_EXPAND = TV_FIRST + 2;         // (TVE_ code, item)
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;    // (text only, RECT* holding the item on entry)
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_SETINDENT = TV_FIRST + 7;      // (indent, 0)
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;   // (TVGN_ relation, item) -> item or 0
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;    // (TVGN_CARET, item)
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;      // (0, TVITEMA*)
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;      // (0, const TVITEMA*)
constexpr UINT TVM_HITTEST = TV_FIRST + 17;       // (0, TVHITTESTINFO*) -> item or 0
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20; // (0, item)

// TVM_EXPAND codes (and the action of the expand notifications).
constexpr UINT TVE_COLLAPSE = 1;
constexpr UINT TVE_EXPAND = 2;

// TVM_GETNEXTITEM relations.
constexpr WPARAM TVGN_ROOT = 0;
constexpr WPARAM TVGN_NEXT = 1;
constexpr WPARAM TVGN_PREVIOUS = 2;
constexpr WPARAM TVGN_PARENT = 3;
constexpr WPARAM TVGN_CHILD = 4;
constexpr WPARAM TVGN_FIRSTVISIBLE = 5;
constexpr WPARAM TVGN_NEXTVISIBLE = 6;
constexpr WPARAM TVGN_PREVIOUSVISIBLE = 7;
constexpr WPARAM TVGN_DROPHILITE = 8;
constexpr WPARAM TVGN_CARET = 9;

// TVITEMA masks and states.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;
// The text of an item the control asks its owner for (TVN_GETDISPINFOA).
inline char* const LPSTR_TEXTCALLBACKA = reinterpret_cast<char*>(intptr_t(-1));

// TVHITTESTINFO flags.
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;

// Notifications (NMHDR::code, as signed numbers).
constexpr int32_t NM_DBLCLK = -3;
constexpr int32_t TVN_GETDISPINFOA = -403;
constexpr int32_t TVN_SETDISPINFOA = -404;
constexpr int32_t TVN_ITEMEXPANDINGA = -405;
constexpr int32_t TVN_ITEMEXPANDEDA = -406;
constexpr int32_t TVN_BEGINDRAGA = -407;
constexpr int32_t TVN_DELETEITEMA = -409;
constexpr int32_t TVN_BEGINLABELEDITA = -410;
constexpr int32_t TVN_ENDLABELEDITA = -411;

struct TVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  char* pszText;
  int32_t cchTextMax;
  int32_t iImage;
  int32_t iSelectedImage;
  int32_t cChildren;
  LPARAM lParam;
};

struct TVINSERTSTRUCTA {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMA item;
};

struct TVHITTESTINFO {
  POINT pt;  // client coordinates
  UINT flags;
  HTREEITEM hItem;
};

// TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA, TVN_BEGINDRAGA, TVN_DELETEITEMA.
struct NMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
};

// TVN_GETDISPINFOA, TVN_SETDISPINFOA, TVN_BEGINLABELEDITA, TVN_ENDLABELEDITA.
struct NMTVDISPINFOA {
  NMHDR hdr;
  TVITEMA item;
};

}  // namespace win
