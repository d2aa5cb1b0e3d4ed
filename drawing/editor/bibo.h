#pragma once
#include <QLabel>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/editor/editor.h"

class QWidget;

namespace tarvo {

class TBauteil;
class TBibo;

// A drag that started on an entry ended over target (null: nowhere that accepted it), at the
// target's client point.
using TEntryDragEndEvent = std::function<void(TBibo* view, QObject* target, int x, int y)>;

// The hover hint of the library view: a description at a screen point.
class TEntryHint {
 public:
  TEntryHint() = default;
  ~TEntryHint();
  TEntryHint(const TEntryHint&) = delete;
  TEntryHint& operator=(const TEntryHint&) = delete;

  std::int32_t Index = -1;  // the entry shown, -1 none
  std::int32_t ShadowDepth = 4;
  bool Shown() const { return shown_; }
  const std::string& Text() const { return text_; }
  QPoint ScreenPos() const { return pos_; }
  void ShowAt(const std::string& text, QPoint screen);  // Windows-1252 text
  void Close();

 private:
  QLabel* window_ = nullptr;
  bool shown_ = false;
  std::string text_;
  QPoint pos_;
};

// The library view: the components of one library page as a grid of cells, and the source of
// library drags. Its entries are the editor's elements, components only. Cell width is the
// view's width divided by Columns; each entry is drawn scaled to fit its cell (never enlarged).
class TBibo : public TEditor {
 public:
  explicit TBibo(QWidget* owner = nullptr);
  ~TBibo() override;

  std::vector<std::int32_t> RowBottoms;  // per entry, the y pixel of the line under its cell
  std::int32_t Columns = 3;              // used within [1, 10]
  bool HintMode = true;                  // descriptions as hover hints, else as captions
  bool Measuring = false;                // a layout pass computes sizes without drawing
  bool MarkerShown = false;
  gdi::Point MarkerPos{0, 0};
  std::int32_t DragIndex = 0;
  std::int32_t TargetIndex = 0;
  bool HoverSuspended = false;
  TEntryHint EntryHint;
  vcl::TMemoryStream* DragStream = nullptr;  // the main window's transfer stream, not owned
  std::vector<std::string> LibraryFiles;
  TEntryDragEndEvent OnEntryDragEnd;
  TEditorNotifyEvent OnEntriesChanged;
  // The cursor shown while a drag is over a control that accepts it; the page it is over may
  // change it (crNone: the dropped component itself shows the place).
  vcl::TCursor DragCursor = vcl::crDrag;
  // Set by a page that refused the dragged entry's block and said so, for the rest of the drag.
  bool TransferRefused = false;
  // Finds the widget under a screen point during a drag; unset: the application's widget there.
  std::function<QWidget*(QPoint screen)> DragTargetAt;

  // Derived sizes in pixels.
  std::int32_t UsedColumns() const;
  std::int32_t CellWidth() const;
  std::int32_t CaptionHeight() const;

  void ShowSelectionFrame() override {}
  void ShowVertexHandles() override {}
  void HideHint() override;
  bool IsHighlightedEntry(const TElement& e) const override;

  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseMove(vcl::TShiftState shift, int x, int y) override;
  // Ends a drag in progress; otherwise nothing.
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void DblClick() override;
  void MouseLeave();
  void DragOver(QObject* source, int x, int y, vcl::TDragState state, bool& accept) override;
  void DoEndDrag(QObject* target, int x, int y);
  bool Dragging() const { return dragging_; }

  // Commands of the library menus.
  void NewEntry();
  void EditEntry();
  void MoveEntryFirst();
  void MoveEntryLast();
  void MoveEntryUp();
  void MoveEntryDown();
  void DeleteEntry();
  void Clear();
  void KeepComponentsOnly();
  void Relayout();
  void HideEntryHint();
  TBauteil* HighlightedEntry();
  std::int32_t EntryAt(int x, int y);

  // Layout, per entry and for all.
  float FitScale(TElement& e);
  // above: the row bottom of the cell above, -1 in the first row; top: the cell's top. Returns
  // the cell's bottom.
  std::int32_t DrawCell(TElement& e, std::int32_t col, std::int32_t above, std::int32_t top);
  std::int32_t LayoutRows();
  void DrawEntry(std::int32_t i);
  void DrawInsertMarker();

 protected:
  void Paint() override;
  void leaveEvent(QEvent* event) override;

 private:
  void MoveHighlight(std::int32_t i);
  void EntriesChanged();
  void AfterEntryChange();  // relayout, repaint, OnEntriesChanged
  void EraseMarker();
  void DragTo(int x, int y);
  TEditor* EditorAt(QPoint screen, QPoint& local);

  bool dragPending_ = false;  // a left press on an entry, before the mouse moved far enough
  bool dragging_ = false;
  gdi::Point pressPoint_{0, 0};
  TEditor* dragTarget_ = nullptr;  // the control the drag is over, if it is an editor
  bool dragAccepted_ = false;
  QPoint dragLocal_;
};

}  // namespace tarvo
