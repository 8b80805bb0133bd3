// The owner-drawn icon button.
#include "controls/buttonst.h"

#include <shellapi.h>
#include <mmsystem.h>

#include <algorithm>

#include "framework/app.h"

// BM_SETSTYLE, BM_GETCHECK and BM_SETCHECK are handled here because the window's real style is
// BS_OWNERDRAW, so the system's own check and default-button state no longer follow the button.
// WM_DRAWITEM, WM_MEASUREITEM and WM_MENUCHAR come from the drop-down menu, whose owner window is
// this button.
BEGIN_MESSAGE_MAP(CButtonST, CButton)
  ON_MESSAGE(BM_SETSTYLE, &CButtonST::OnSetStyle)
  ON_MESSAGE(BM_GETCHECK, &CButtonST::OnGetCheckMessage)
  ON_MESSAGE(BM_SETCHECK, &CButtonST::OnSetCheckMessage)
  ON_WM_GETDLGCODE()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_KILLFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_CANCELMODE()
  ON_WM_ENABLE()
  ON_WM_SETCURSOR()
  ON_WM_SYSCOLORCHANGE()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CButtonST::OnClicked)
  ON_MESSAGE(WM_DRAWITEM, &CButtonST::OnMenuDrawItem)
  ON_MESSAGE(WM_MEASUREITEM, &CButtonST::OnMenuMeasureItem)
  ON_MESSAGE(WM_MENUCHAR, &CButtonST::OnMenuChar)
END_MESSAGE_MAP()

CButtonST::CButtonST() {
  // Both setters get FALSE because nothing is shown yet. SetDefaultColors fills all six colour
  // slots from the system colours.
  SetPressedStyle(BTNST_PRESSED_LEFTRIGHT, FALSE);
  SetDefaultColors(FALSE);
}

// Releases the cached parent background's DC and bitmap.
CButtonST::~CButtonST() { DropCachedBackground(); }

void CButtonST::PreSubclassWindow() {
  // The type is read before ModifyStyle below replaces it with BS_OWNERDRAW. After that, only
  // buttonType_, isCheckBox_ and isDefault_ remember it.
  UINT style = GetButtonStyle();
  buttonType_ = style & BS_TYPEMASK;
  // Types with bit 0x2 set, such as BS_CHECKBOX (2) and BS_AUTOCHECKBOX (3), make the button
  // toggle checked_ on each click.
  if (buttonType_ & 0x2) isCheckBox_ = TRUE;
  // A default push button is kept as a plain push button plus the isDefault_ flag, which
  // OnGetDlgCode and OnDrawBackground read.
  if (buttonType_ == BS_DEFPUSHBUTTON) {
    isDefault_ = TRUE;
    buttonType_ = BS_PUSHBUTTON;
  }
  CButton::PreSubclassWindow();
  // From here on the button is owner-drawn, so DrawItem paints all of it.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
}

void CButtonST::InitToolTip() {
  // The tooltip window is created once, on first use; if Create fails it is tried again on the
  // next call. The tip stays inactive until SetTooltipText activates it.
  if (tooltip_.m_hWnd || !tooltip_.Create(this)) return;
  tooltip_.Activate(FALSE);
  // Tips wider than 400 pixels wrap onto more lines.
  tooltip_.SetMaxTipWidth(400);
}

BOOL CButtonST::PreTranslateMessage(MSG* msg) {
  InitToolTip();
  // The tooltip only learns of mouse activity through the messages relayed here.
  if (tooltip_.m_hWnd) tooltip_.RelayEvent(msg);
  // A double click counts as a second click.
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
  return CButton::PreTranslateMessage(msg);
}

LRESULT CButtonST::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  // Whatever type is requested, the style passed on keeps BS_OWNERDRAW. Only the default-button
  // state is taken from the request; other types leave isDefault_ as it was.
  UINT type = static_cast<UINT>(wParam) & BS_TYPEMASK;
  if (type == BS_DEFPUSHBUTTON) {
    isDefault_ = TRUE;
  } else if (type == BS_PUSHBUTTON) {
    isDefault_ = FALSE;
  }
  return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lParam);
}

// Answers from checked_, since an owner-drawn button keeps no check state the system could report.
LRESULT CButtonST::OnGetCheckMessage(WPARAM, LPARAM) { return checked_ ? BST_CHECKED : BST_UNCHECKED; }

LRESULT CButtonST::OnSetCheckMessage(WPARAM wParam, LPARAM) {
  // BST_INDETERMINATE counts as checked, because there is no third drawn state. Unlike SetCheck,
  // this also applies to push buttons.
  checked_ = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
  Invalidate();
  return 0;
}

UINT CButtonST::OnGetDlgCode() {
  UINT code = CButton::OnGetDlgCode();
  // The dialog manager reads these flags to decide which button Enter presses and which one it
  // marks as the default.
  code |= isDefault_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
  return code;
}

// Returns a hollow stock brush, so nothing is filled under the button before DrawItem covers it.
HBRUSH CButtonST::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

void CButtonST::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  // Hover tracking is only for flat buttons; raised ones look the same with or without the mouse
  // over them.
  if (!flat_) return;
  // A drag that starts elsewhere and enters with the left button down does not light the button. A
  // button that is already lit stays lit while pressed.
  if ((flags & MK_LBUTTON) && !mouseOver_) return;
  POINT screen = point;
  ClientToScreen(&screen);
  // Testing the window under the point, not just the client rectangle, ignores the mouse when
  // another window covers the button.
  HWND under = ::WindowFromPoint(screen);
  // When trackAlways_ is FALSE, the button lights only while this thread has an active window.
  if (under == m_hWnd && (::GetActiveWindow() || trackAlways_)) {
    // Only the entering move repaints, plays the sound and arms tracking; later moves inside the
    // button return here.
    if (mouseOver_) return;
    mouseOver_ = TRUE;
    Invalidate();
    if (!hoverSound_.IsEmpty()) ::PlaySoundA(hoverSound_, nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
    // TME_LEAVE makes the system send one WM_MOUSELEAVE, which reaches CancelHover. Tracking ends
    // with that message, so it is armed again on each entry.
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
  } else {
    CancelHover();
  }
}

// Shared exit from the hover state, used on mouse leave, focus loss, deactivation, cancel mode and
// disabling. It repaints only when the state actually changes.
void CButtonST::CancelHover() {
  if (flat_ && mouseOver_) {
    mouseOver_ = FALSE;
    Invalidate();
  }
}

void CButtonST::OnMouseLeave() {
  CancelHover();
  CButton::OnMouseLeave();
}

void CButtonST::OnKillFocus(CWnd* newWnd) {
  CButton::OnKillFocus(newWnd);
  CancelHover();
}

void CButtonST::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CButton::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) CancelHover();
}

void CButtonST::OnCancelMode() {
  CButton::OnCancelMode();
  CancelHover();
}

void CButtonST::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  // A disabled button should not keep the keyboard focus. Focus moves to the next tab item or, if
  // that is this button itself or there is none, to the parent.
  if (enable) return;
  CWnd* parent = GetParent();
  if (parent) {
    CWnd* next = parent->GetNextDlgTabItem(this);
    if (next && next->m_hWnd != m_hWnd) {
      next->SetFocus();
    } else {
      parent->SetFocus();
    }
  }
  CancelHover();
}

BOOL CButtonST::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Without a link cursor, the normal cursor handling applies.
  if (!linkCursor_) return CButton::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(linkCursor_);
  return TRUE;
}

void CButtonST::OnSysColorChange() {
  CButton::OnSysColorChange();
  // The cached parent background and the colour slots both hold the old system colours. Note that
  // SetDefaultColors also overwrites any colours set through SetColor.
  DropCachedBackground();
  SetDefaultColors();
}

BOOL CButtonST::OnClicked() {
  // Focus is taken so the button draws as focused after a click.
  SetFocus();
  // SND_FILENAME treats the string as a file path. SND_ASYNC returns at once, and SND_NODEFAULT
  // plays nothing when the file cannot be played.
  if (!clickSound_.IsEmpty()) ::PlaySoundA(clickSound_, nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
  // Only one action runs per click, in this order: toggle a check box, else show the menu, else
  // open the address.
  if (isCheckBox_) {
    checked_ = !checked_;
    Invalidate();
  } else if (BCMenu* popup = menu_.GetPopup()) {
    // menuShown_ keeps the button drawn pressed (see DrawItem) while the menu is open.
    // UpdateWindow paints that state before TrackPopupMenu enters its modal loop.
    menuShown_ = TRUE;
    Invalidate();
    UpdateWindow();
    CRect r;
    GetWindowRect(&r);
    // TPM_RETURNCMD makes the call return the chosen command id, or 0 when the menu is dismissed,
    // instead of sending WM_COMMAND to this button. The menu opens at the button's bottom-left
    // corner, in screen coordinates.
    UINT command = ::TrackPopupMenu(popup->GetSafeHmenu(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, r.left,
                                    r.bottom, 0, m_hWnd, nullptr);
    menuShown_ = FALSE;
    Invalidate();
    // The command is posted, not sent, so the owner handles it after this handler returns. Without
    // an owner the choice is dropped.
    if (command && menuOwner_) ::PostMessageA(menuOwner_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  } else if (!url_.IsEmpty()) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // With SEE_MASK_FLAG_NO_UI, a failure shows no error dialog.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = url_;
    info.nShow = SW_SHOWMAXIMIZED;
    ::ShellExecuteExA(&info);
  }
  return FALSE;  // the parent's own BN_CLICKED handler runs as well
}

DWORD CButtonST::SetMenu(UINT menuId, HWND owner, BOOL repaint) {
  // Any previous menu is destroyed first, so a failed load leaves the button with no menu. A
  // menuId of 0 just removes the menu and returns BTNST_OK.
  menu_.DestroyMenu();
  menuOwner_ = owner;
  DWORD result = BTNST_OK;
  if (menuId && !menu_.LoadMenu(menuId)) result = BTNST_INVALIDRESOURCE;
  if (repaint && m_hWnd) Invalidate();
  return result;
}

LRESULT CButtonST::OnMenuDrawItem(WPARAM, LPARAM lParam) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  // For ODT_MENU items, hwndItem carries the menu handle. Items of other menus go to default
  // processing.
  if (dis->CtlType != ODT_MENU || !BCMenu::IsMenuOfThis(reinterpret_cast<HMENU>(dis->hwndItem))) return Default();
  menu_.DrawItem(dis);
  return TRUE;
}

LRESULT CButtonST::OnMenuMeasureItem(WPARAM, LPARAM lParam) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  // Any menu item measured while this button has a popup is measured by menu_.
  if (mis->CtlType != ODT_MENU || !menu_.GetPopup()) return Default();
  menu_.MeasureItem(mis);
  return TRUE;
}

LRESULT CButtonST::OnMenuChar(WPARAM, LPARAM lParam) {
  // lParam carries the menu in which the key was pressed; keys for other menus get default
  // handling.
  if (!BCMenu::IsMenuOfThis(reinterpret_cast<HMENU>(lParam))) return Default();
  // The items carry no mnemonics: the key closes nothing and selects nothing.
  return MAKELRESULT(0, MNC_IGNORE);
}

// ---- Images ----

void CButtonST::FreeImages() {
  // Both slots are cleared, icon and bitmap alike. Since SetIcon and SetBitmaps both start here,
  // the two kinds never mix.
  for (Image& image : images_) {
    image.icon.Destroy();
    image.bitmap.DeleteObject();
    image.width = image.height = 0;
  }
}

BOOL CButtonST::TakeIcons(HICON in, HICON out) {
  // Slot 0 gets the icon shown when pressed or hovered, slot 1 the idle one. A null handle leaves
  // its slot empty.
  HICON icons[2] = {in, out};
  for (int i = 0; i < 2; ++i) {
    if (!icons[i]) continue;
    // The icon is attached before GetIconInfo, so on failure the slot already owns it. SetIcon
    // compares handles so it does not destroy the icon twice.
    images_[i].icon.Attach(icons[i]);
    ICONINFO info = {};
    if (!::GetIconInfo(icons[i], &info)) return FALSE;
    // GetIconInfo makes two bitmaps that belong to the caller.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    // An icon's hotspot lies at its centre, so doubling it gives the size: a hotspot of (8, 8)
    // gives a 16 by 16 image.
    images_[i].width = static_cast<int>(info.xHotspot * 2);
    images_[i].height = static_cast<int>(info.yHotspot * 2);
  }
  return TRUE;
}

DWORD CButtonST::SetIcon(UINT iconId, UINT idleIconId) {
  FreeImages();
  // Icons come from the current resource module. Sizes of 0, 0 load each icon at its size in the
  // resource.
  HINSTANCE instance = AfxGetResourceHandle();
  auto load = [instance](UINT id) {
    return static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  };
  HICON in = load(iconId);
  HICON out = nullptr;
  bool failed = !in;
  if (!failed) {
    // The two special ids build the idle icon from the loaded one. If that build fails, the whole
    // call fails.
    if (idleIconId == BTNST_AUTO_DARKER) {
      out = CreateDarkerIcon(in);
      failed = !out;
    } else if (idleIconId == BTNST_AUTO_GRAY) {
      out = CreateGrayscaleIcon(in);
      failed = !out;
    } else if (idleIconId != 0) {
      out = load(idleIconId);
    }
  }
  // TakeIcons runs only when every icon the call needs was obtained.
  BOOL taken = !failed && TakeIcons(in, out);
  if (!taken) {
    // Icons that were not taken over are freed here; FreeImages frees the rest.
    if (in && images_[0].icon.GetSafeHandle() != in) ::DestroyIcon(in);
    if (out && images_[1].icon.GetSafeHandle() != out) ::DestroyIcon(out);
    FreeImages();
  }
  // The button repaints even on failure, so it then shows without images.
  if (m_hWnd) Invalidate();
  return taken ? BTNST_OK : BTNST_INVALIDRESOURCE;
}

DWORD CButtonST::SetBitmaps(UINT bitmapId, COLORREF transparent, UINT idleBitmapId, COLORREF idleTransparent) {
  FreeImages();
  UINT ids[2] = {bitmapId, idleBitmapId};
  COLORREF colours[2] = {transparent, idleTransparent};
  for (int i = 0; i < 2; ++i) {
    // An idle id of 0 loads only the first bitmap. A nonzero idle id must load too, or the call
    // fails.
    if (i == 1 && ids[i] == 0) break;
    BITMAP bm = {};
    // Any failure frees both slots, so a half-loaded pair is never kept.
    if (!images_[i].bitmap.LoadBitmap(ids[i]) || !images_[i].bitmap.GetBitmap(&bm)) {
      FreeImages();
      if (m_hWnd) Invalidate();
      return BTNST_INVALIDRESOURCE;
    }
    images_[i].width = bm.bmWidth;
    images_[i].height = bm.bmHeight;
    // This is the colour key that TransparentBlt leaves out when drawing this slot.
    images_[i].transparent = colours[i];
  }
  if (m_hWnd) Invalidate();
  return BTNST_OK;
}

void CButtonST::SetTooltipText(const char* text, BOOL activate) {
  if (!text) return;
  InitToolTip();
  if (!tooltip_.m_hWnd) return;
  // One tool, id 1, is registered for the client rectangle on the first call; later calls only
  // change its text.
  if (tooltip_.GetToolCount() == 0) {
    CRect rc;
    GetClientRect(&rc);
    tooltip_.AddTool(this, text, &rc, 1);
  }
  tooltip_.UpdateTipText(text, this, 1);
  // Activate(FALSE) keeps the text but stops the tip from showing.
  tooltip_.Activate(activate);
}

DWORD CButtonST::SetAlign(BYTE align, BOOL repaint) {
  // Valid alignments are 0 to 3. Any other value leaves align_ unchanged.
  if (align > ST_ALIGN_OVERLAP) return BTNST_INVALIDALIGN;
  align_ = align;
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

void CButtonST::SetTransparent(BOOL repaint) {
  transparent_ = TRUE;
  // Drops the snapshot so the next paint copies the parent's pixels at the button's current place.
  DropCachedBackground();
  if (repaint && m_hWnd) Invalidate();
}

DWORD CButtonST::SetPressedStyle(BYTE style, BOOL repaint) {
  if (style == BTNST_PRESSED_LEFTRIGHT) {
    // Sets how far the image and caption move while a push button is pressed: one pixel right and
    // down, or two pixels down. Unknown styles leave the offset unchanged.
    pressedOffset_ = CPoint(1, 1);
  } else if (style == BTNST_PRESSED_TOPBOTTOM) {
    pressedOffset_ = CPoint(0, 2);
  } else {
    return BTNST_INVALIDPRESSEDSTYLE;
  }
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

void CButtonST::SetDefaultColors(BOOL repaint) {
  // Slots come in background/text pairs (in, out, focus), so i takes 0, 2 and 4. Every pair gets
  // the button face and button text colours.
  for (int i = 0; i < BTNST_MAX_COLORS; i += 2) {
    colours_[i] = ::GetSysColor(COLOR_BTNFACE);
    colours_[i + 1] = ::GetSysColor(COLOR_BTNTEXT);
  }
  if (repaint && m_hWnd) Invalidate();
}

DWORD CButtonST::SetColor(BYTE slot, COLORREF colour, BOOL repaint) {
  // Slots run from 0 to 5; any other slot fails with BTNST_INVALIDRESOURCE.
  if (slot >= BTNST_MAX_COLORS) return BTNST_INVALIDRESOURCE;
  colours_[slot] = colour;
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

void CButtonST::SetCheck(BOOL check, BOOL repaint) {
  // Ignored for push buttons.
  if (!isCheckBox_) return;
  checked_ = check;
  if (repaint && m_hWnd) Invalidate();
}

void CButtonST::SetFlat(BOOL flat, BOOL repaint) {
  flat_ = flat;
  if (repaint && m_hWnd) Invalidate();
}

DWORD CButtonST::SetURL(const char* url) {
  // Keeps at most 259 characters. Null clears the address, so clicks then open nothing.
  url_ = url ? CString(url).Left(259) : CString();
  return BTNST_OK;
}

void CButtonST::SetSounds(const char* clickSound, const char* hoverSound) {
  // Null becomes an empty string, which OnMouseMove and OnClicked treat as no sound.
  clickSound_ = clickSound ? clickSound : "";
  hoverSound_ = hoverSound ? hoverSound : "";
}

// ---- Drawing ----

void CButtonST::DropCachedBackground() {
  // Does nothing when no background is cached, so the destructor, SetTransparent and
  // OnSysColorChange may all call it.
  if (!bkDC_.GetSafeHdc()) return;
  // The bitmap is selected out first, because GDI does not delete a bitmap that is still selected
  // into a DC.
  bkDC_.SelectObject(bkOldBitmap_);
  bkDC_.DeleteDC();
  bkBitmap_.DeleteObject();
  bkOldBitmap_ = nullptr;
}

void CButtonST::PaintBk(CDC* dc) {
  CRect rect, onParent;
  GetClientRect(&rect);
  // The parent is captured only once, on the first paint. Later paints reuse the snapshot until
  // DropCachedBackground releases it.
  if (!bkDC_.GetSafeHdc()) {
    CWnd* parent = GetParent();
    // Without a parent, or when the capture fails, no background is painted at all.
    if (!parent) return;
    GetWindowRect(&onParent);
    // The window rectangle is converted to parent client coordinates, which is where the button's
    // pixels sit in the parent's DC.
    parent->ScreenToClient(&onParent);
    CClientDC parentDC(parent);
    if (!bkDC_.CreateCompatibleDC(&parentDC)) return;
    // If the bitmap cannot be created, the DC is deleted too, so the next paint tries again from
    // scratch.
    if (!bkBitmap_.CreateCompatibleBitmap(&parentDC, rect.Width(), rect.Height())) {
      bkDC_.DeleteDC();
      return;
    }
    bkOldBitmap_ = bkDC_.SelectObject(&bkBitmap_);
    bkDC_.BitBlt(0, 0, rect.Width(), rect.Height(), &parentDC, onParent.left, onParent.top, SRCCOPY);
  }
  dc->BitBlt(0, 0, rect.Width(), rect.Height(), &bkDC_, 0, 0, SRCCOPY);
}

int CButtonST::ImageIndex(BOOL pressed, bool haveIdle) const {
  // Example: with an idle image, a resting push button shows slot 1 and a hovered or pressed one
  // shows slot 0. A check box shows slot 0 when checked and slot 1 otherwise, whatever the mouse
  // does.
  if (!haveIdle) return 0;
  if (isCheckBox_) return checked_ ? 0 : 1;
  return (mouseOver_ || pressed) ? 0 : 1;
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC dc(dis->hDC);
  // A check box looks pressed while checked. A push button also stays pressed while its drop-down
  // menu is open.
  isPressed_ = isCheckBox_ ? ((dis->itemState & ODS_SELECTED) || checked_)
                           : (dis->itemState & ODS_SELECTED) != 0 || menuShown_;
  // These flags are kept as members because OnDrawBackground, OnDrawBorder and DrawTheText read
  // them instead of taking them as arguments.
  hasFocus_ = (dis->itemState & ODS_FOCUS) != 0;
  disabled_ = (dis->itemState & ODS_DISABLED) != 0;
  dc.SetBkMode(TRANSPARENT);

  CRect item(dis->rcItem);
  // In transparent mode the cached parent pixels replace the fill. OnDrawBackground may shrink
  // item by one pixel, and the border is then drawn inside it.
  if (transparent_) {
    PaintBk(&dc);
  } else {
    OnDrawBackground(&dc, &item);
  }
  OnDrawBorder(&dc, &item);

  // caption starts as the whole item. The image step narrows or shifts it so the text lands beside
  // the image.
  CString title = GetWindowText();
  CRect caption(dis->rcItem);
  // An icon wins over a bitmap, though both setters clear all images, so only one kind is loaded
  // at a time.
  if (images_[0].icon.GetSafeHandle()) {
    DrawTheIcon(&dc, !title.IsEmpty(), &dis->rcItem, &caption, isPressed_, disabled_);
  } else if (images_[0].bitmap.GetSafeHandle()) {
    DrawTheBitmap(&dc, !title.IsEmpty(), &dis->rcItem, &caption, isPressed_, disabled_);
  }
  if (!title.IsEmpty()) DrawTheText(&dc, title, &dis->rcItem, &caption, isPressed_, disabled_);

  // Flat buttons show no focus rectangle unless drawFlatFocus_ is set.
  if (hasFocus_ && (!flat_ || drawFlatFocus_)) {
    CRect focus(dis->rcItem);
    focus.DeflateRect(3, 3);
    dc.DrawFocusRect(&focus);
  }
}

DWORD CButtonST::OnDrawBackground(CDC* dc, CRect* rect) {
  // A raised button with focus or default state gets a 1-pixel black frame, and the fill and
  // border go inside it.
  if (!flat_ && (hasFocus_ || isDefault_)) {
    dc->FrameRect(rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    rect->DeflateRect(1, 1);
  }
  COLORREF colour = colours_[BTNST_COLOR_BK_OUT];
  // Precedence: hovered or pressed uses the "in" colour, otherwise focus uses the focus colour,
  // otherwise the "out" colour.
  if (mouseOver_ || isPressed_) {
    colour = colours_[BTNST_COLOR_BK_IN];
  } else if (hasFocus_) {
    colour = colours_[BTNST_COLOR_BK_FOCUS];
  }
  dc->FillSolidRect(rect, colour);
  return BTNST_OK;
}

DWORD CButtonST::OnDrawBorder(CDC* dc, CRect* rect) {
  COLORREF highlight = ::GetSysColor(COLOR_BTNHILIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // When pressed, a flat button shows a sunken edge (shadow at top left) if drawBorder_ is set; a
  // raised button shows only a shadow frame.
  if (isPressed_) {
    if (flat_) {
      if (drawBorder_) dc->Draw3dRect(rect, shadow, highlight);
    } else {
      dc->FrameRect(rect, ::GetSysColorBrush(COLOR_BTNSHADOW));
    }
    return BTNST_OK;
  }
  if (!flat_) {
    const CRect& r = *rect;
    COLORREF light = ::GetSysColor(COLOR_3DLIGHT), dark = ::GetSysColor(COLOR_3DDKSHADOW);
    // Draws the classic raised edge, two pixels on each side. The bottom-right lines are drawn
    // last and cover the corners: for a 10 by 10 rect at 0,0, the outer top row spans x 0 to 8 and
    // the dark right column sits at x 9.
    dc->FillSolidRect(r.left, r.top, r.Width() - 1, 1, highlight);  // outer top-left
    dc->FillSolidRect(r.left, r.top, 1, r.Height() - 1, highlight);
    dc->FillSolidRect(r.left + 1, r.top + 1, r.Width() - 3, 1, light);  // inner top-left
    dc->FillSolidRect(r.left + 1, r.top + 1, 1, r.Height() - 3, light);
    dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, dark);  // outer bottom-right
    dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), dark);
    dc->FillSolidRect(r.left + 1, r.bottom - 2, r.Width() - 2, 1, shadow);  // inner bottom-right
    dc->FillSolidRect(r.right - 2, r.top + 1, 1, r.Height() - 2, shadow);
  } else if (mouseOver_ && drawBorder_) {
    dc->Draw3dRect(rect, highlight, shadow);
  }
  return BTNST_OK;
}

void CButtonST::PrepareImageRect(BOOL hasTitle, const RECT* item, CRect* caption, BOOL pressed, int w, int h,
                                 CRect* image) {
  // image starts as the whole button. Each alignment moves its top-left corner, and the size is
  // set from w and h at the end.
  CRect button(*item);
  *image = button;
  int mx = margin_.x, my = margin_.y;
  switch (align_) {
    case ST_ALIGN_HORIZ:
      // Example: a 100 by 30 button with a 16 by 16 image and a margin of 3 puts the image at (3,
      // 7) and starts the caption at x 19.
      if (hasTitle) {
        image->left += mx;
        caption->left += w + mx;
      } else {
        image->left += (button.Width() - w) / 2;
      }
      image->top += (button.Height() - h) / 2;
      break;
    case ST_ALIGN_VERT:
      image->left += (button.Width() - w) / 2;
      if (hasTitle) {
        image->top += my;
        // The caption moves down by the image height only; the top margin is not added.
        caption->top += h;
      } else {
        image->top += (button.Height() - h) / 2;
      }
      break;
    case ST_ALIGN_HORIZ_RIGHT: {
      CRect client;
      GetClientRect(&client);
      if (hasTitle) {
        // The image is placed from the client width, so the item is taken to start at x 0.
        // Example: width 100, image 16 and margin 3 give an image left of 81 and, with a caption
        // left of 0, a caption from 3 to 81.
        image->left = client.Width() - mx - w;
        int oldLeft = caption->left;
        caption->left = mx;
        caption->right -= mx + oldLeft + w;
      } else {
        image->left += (button.Width() - w) / 2;
      }
      image->top += (button.Height() - h) / 2;
      break;
    }
    default:  // overlapped: the image at the top left, under the text
      break;
  }
  // Check boxes never shift; push buttons move by pressedOffset_ while pressed.
  if (pressed && !isCheckBox_) image->OffsetRect(pressedOffset_);
  image->right = image->left + w;
  image->bottom = image->top + h;
}

void CButtonST::DrawTheIcon(CDC* dc, BOOL hasTitle, const RECT* item, CRect* caption, BOOL pressed,
                            BOOL disabled) {
  // Slot 1 is used only if it holds an icon, and the chosen slot supplies both the icon and its
  // size.
  const Image& image = images_[ImageIndex(pressed, images_[1].icon.GetSafeHandle() != nullptr)];
  CRect rc;
  PrepareImageRect(hasTitle, item, caption, pressed, image.width, image.height, &rc);
  dc->DrawIconState(rc.left, rc.top, rc.Width(), rc.Height(), image.icon, disabled);
}

void CButtonST::DrawTheBitmap(CDC* dc, BOOL hasTitle, const RECT* item, CRect* caption, BOOL pressed,
                              BOOL disabled) {
  const Image& image = images_[ImageIndex(pressed, images_[1].bitmap.GetSafeHandle() != nullptr)];
  CRect rc;
  PrepareImageRect(hasTitle, item, caption, pressed, image.width, image.height, &rc);
  // A disabled bitmap is drawn embossed by DrawState, without the colour key.
  if (disabled) {
    ::DrawStateA(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(image.bitmap)), 0, rc.left,
                 rc.top, rc.Width(), rc.Height(), DST_BITMAP | DSS_DISABLED);
    return;
  }
  // TransparentBlt needs the source selected into a DC. Source and target sizes are equal here, so
  // nothing is stretched.
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  HGDIOBJ old = memory.SelectObject(image.bitmap.GetSafeHandle());
  ::TransparentBlt(*dc, rc.left, rc.top, rc.Width(), rc.Height(), memory, 0, 0, image.width, image.height,
                   image.transparent);
  // The old object is restored before memory is destroyed, so the bitmap is not left selected.
  memory.SelectObject(old);
}

CSize CButtonST::MeasureCaption(int width, UINT format) {
  // The button's own font is selected so the measurement uses the font the caption is drawn in.
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject(GetFont());
  // A negative width is clamped to 0. DT_CALCRECT keeps the width for wrapped text and widens r
  // for single-line text.
  CRect r(0, 0, std::max(width, 0), 0);
  dc.DrawText(GetWindowText(), &r, format | DT_CALCRECT);
  dc.SelectObject(old);
  return CSize(r.Width(), r.Height());
}

BOOL CButtonST::CaptionFits(int width, int height) {
  // Example: a 100-wide button with a 16-wide image and a margin of 3 leaves 81 pixels for the
  // caption.
  const int image = images_[0].width ? images_[0].width + margin_.x : 0;  // the caption starts right of it
  const CSize text = MeasureCaption(width - image, DT_WORDBREAK | DT_CENTER);
  // The text must fit both ways. A word wider than the space widens the measured rect and fails
  // the first test.
  return text.cx <= width - image && text.cy <= height;
}

int CButtonST::GetOneLineWidth() {
  const int image = images_[0].width ? images_[0].width + margin_.x : 0;
  // The same margin right of the caption as left of the image, and the 2-pixel border.
  return image + MeasureCaption(0, DT_SINGLELINE).cx + margin_.x + 2;
}

void CButtonST::DrawTheText(CDC* dc, const char* title, const RECT*, CRect* caption, BOOL pressed, BOOL disabled) {
  // A pressed push button shifts its caption by pressedOffset_, just like the image.
  if (pressed && !isCheckBox_) caption->OffsetRect(pressedOffset_);
  CRect centre = *caption;
  // DT_CALCRECT keeps caption's left and top and sets its right and bottom to the wrapped text's
  // size. The offset then centres that box in the original rect: a 10 to 90 area with 40-pixel
  // text gives 30 to 70.
  dc->DrawText(title, -1, caption, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  caption->OffsetRect((centre.Width() - caption->Width()) / 2 + centre.left - caption->left,
                      (centre.Height() - caption->Height()) / 2 + centre.top - caption->top);
  dc->SetBkMode(TRANSPARENT);
  if (disabled) {
    // Disabled text is embossed: a highlight copy one pixel down and right, then the shadow copy
    // in place on top of it.
    caption->OffsetRect(1, 1);
    dc->SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
    dc->DrawText(title, -1, caption, DT_WORDBREAK | DT_CENTER);
    caption->OffsetRect(-1, -1);
    dc->SetTextColor(::GetSysColor(COLOR_3DSHADOW));
    dc->DrawText(title, -1, caption, DT_WORDBREAK | DT_CENTER);
    return;
  }
  COLORREF colour = 0;
  // Hovered or pressed text is white, focused text uses the focus text slot, and any other text is
  // black.
  if (mouseOver_ || pressed) {
    colour = 0xFFFFFF;
  } else if (hasFocus_) {
    colour = colours_[BTNST_COLOR_FG_FOCUS];
  }
  dc->SetTextColor(colour);
  dc->DrawText(title, -1, caption, DT_WORDBREAK | DT_CENTER);
}
