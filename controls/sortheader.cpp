// The sortable list's header: sort arrow, owner-drawn columns, saved widths.
#include "controls/sortheader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/dc.h"

void CSortHeaderCtrl::SetSortArrow(int column, BOOL ascending) {
  // Remembered for DrawItem, which draws the arrow only in sortColumn_.
  sortColumn_ = column;
  ascending_ = ascending;
  HDITEMA item = {};
  item.mask = HDI_FORMAT;
  GetItem(column, &item);
  // Owner-draw makes the header send WM_DRAWITEM for this column. Nothing here clears the flag, so
  // columns sorted earlier stay owner-drawn and are drawn without an arrow.
  item.fmt |= HDF_OWNERDRAW;
  SetItem(column, &item);
  Invalidate();
}

void CSortHeaderCtrl::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    int count = GetItemCount();
    // GetItemCount returns -1 on failure, in which case nothing is written.
    if (count == -1) return;
    // Record layout: the column count, then one width per column.
    ar << count;
    for (int i = 0; i < count; ++i) {
      HDITEMA item = {};
      item.mask = HDI_WIDTH;
      GetItem(i, &item);
      ar << item.cxy;
    }
    return;
  }
  int count = 0;
  ar >> count;
  // A record for a different number of columns is ignored.
  if (ar.Failed() || count != GetItemCount()) return;
  // Read the whole record before applying any of it: a short or damaged one changes nothing.
  std::vector<int> widths(count);
  for (int& w : widths) ar >> w;
  if (ar.Failed()) return;
  for (int w : widths) {
    // A single negative width rejects the whole record.
    if (w < 0) return;
  }
  for (int i = 0; i < count; ++i) {
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    item.cxy = widths[i];
    SetItem(i, &item);
  }
}

int CSortHeaderCtrl::GetTitleWidth(int column) {
  char text[256] = "";
  HDITEMA item = {};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = 255;
  // A column that cannot be read measures 0.
  if (!GetItem(column, &item)) return 0;
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject(GetFont());
  const CSize title = dc.GetTextExtent(text, static_cast<int>(strlen(text)));
  TEXTMETRICA tm = {};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  CRect r;
  GetClientRect(&r);
  // DrawItem's margin is a quarter of the height, on either side and three more for the arrow;
  // the system keeps three edges on either side. A header not laid out yet is as tall as its
  // text and borders.
  const int m = (r.Height() > 0 ? r.Height() : tm.tmHeight + 6) / 4;
  // Example: a 20-pixel header gives m = 5, so 5m = 25; with a 2-pixel edge, six edges make 12. A
  // 60-pixel title therefore needs 60 + 25 + 2 = 87.
  return title.cx + std::max(5 * m, 6 * ::GetSystemMetrics(SM_CXEDGE)) + 2;
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC dc(dis->hDC);
  // SaveDC and RestoreDC undo the clip region, colours and selected pens once this column is
  // drawn.
  int saved = dc.SaveDC();
  CRect rcItem(dis->rcItem);
  dc.IntersectClipRect(&rcItem);
  dc.FillSolidRect(&rcItem, ::GetSysColor(COLOR_3DFACE));

  char text[256] = "";
  HDITEMA item = {};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.pszText = text;
  item.cchTextMax = 255;
  GetItem(static_cast<int>(dis->itemID), &item);

  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP;
  if (item.fmt & HDF_CENTER) {
    format |= DT_CENTER;
  } else if (item.fmt & HDF_RIGHT) {
    format |= DT_RIGHT;
  } else {
    format |= DT_LEFT;
  }

  CRect rcText = rcItem;
  // A pressed column shifts its text 1 pixel right and 2 pixels down.
  if (dis->itemState & ODS_SELECTED) {
    rcText.left++;
    rcText.top += 2;
    rcText.right++;
  }
  bool sorted = static_cast<int>(dis->itemID) == sortColumn_;
  int m = rcItem.Height() / 4;
  // The sorted column reserves 3m on the right for the arrow, which spans r - 3m to r - m, leaving
  // a margin of m.
  if (sorted) rcText.right -= 3 * m;
  rcText.DeflateRect(m, 0);
  // A column too narrow for its margins draws no text.
  if (rcText.left < rcText.right) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(text, -1, &rcText, format);
  }

  if (sorted) {
    CPen highlight(PS_SOLID, 1, ::GetSysColor(COLOR_3DHILIGHT));
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_3DSHADOW));
    int r = rcItem.right, b = rcItem.bottom;
    HPEN old = dc.SelectObject(&highlight);
    // Example: an item 20 pixels high with right edge 100 gives m = 5. The ascending arrow has its
    // tip at (90, 5) and its base from (83, 14) to (95, 14), lit on the right side and base and
    // shadowed on the left; the descending arrow points down.
    if (ascending_) {
      dc.MoveTo(r - 2 * m, m);
      dc.LineTo(r - m, b - m - 1);
      dc.LineTo(r - 3 * m - 2, b - m - 1);
      dc.SelectObject(&shadow);
      dc.MoveTo(r - 3 * m - 1, b - m - 1);
      dc.LineTo(r - 2 * m, m - 1);
    } else {
      dc.MoveTo(r - m - 1, m);
      dc.LineTo(r - 2 * m - 1, b - m);
      dc.SelectObject(&shadow);
      dc.MoveTo(r - 2 * m - 2, b - m);
      dc.LineTo(r - 3 * m - 1, m);
      dc.LineTo(r - m - 1, m);
    }
    dc.SelectObject(old);
  }
  dc.RestoreDC(saved);
}
