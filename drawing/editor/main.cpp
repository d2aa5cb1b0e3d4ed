// TarvoPage: one drawing page in a window, for looking at the page editor by itself.
//   TarvoPage [block-file] [--zoom Z] [--background]
// A block file holds an element-list block; without one a sample page is shown.
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/junction.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "platform/vcl/scrollbox.h"
#include "platform/vcl/stream.h"

namespace {

using namespace tarvo;

// Attaches the editor's events, then hands the element over to the editor's list. The returned
// reference stays valid after the move and when the list grows, because only the pointer moves and
// not the element it points to.
template <class T>
T& Add(TEditor& e, std::unique_ptr<T> el) {
  T& ref = *el;
  SetElementEvents(ref, e.ElementEvents());
  e.Elements.push_back(std::move(el));
  return ref;
}

// The text is set through the reference from Add, so the element already has its events and its
// place in the list when SetText runs.
void Text(TEditor& e, float x, float y, const char* s, int height = 40) {
  auto t = std::make_unique<TText>();
  t->Position = {x, y};
  t->Font.height = height;
  TText& ref = Add(e, std::move(t));
  ref.SetText(s);
}

void Wire(TEditor& e, std::initializer_list<TFloatPoint> pts) {
  auto p = std::make_unique<TPolyline>();
  for (TFloatPoint q : pts) p->AddPoint(q);
  p->PenWidth = 4;
  Add(e, std::move(p));
}

void Dot(TEditor& e, float x, float y) {
  auto d = std::make_unique<TLPunkt>();
  d->Centre = {x, y};
  Add(e, std::move(d));
}

// A small circuit on a drawing frame: the frame and its title block are the background layer.
void SamplePage(TEditor& e) {
  auto frame = std::make_unique<TRechteck>();
  frame->Rect = {100, 100, 2870, 2000};
  frame->PenWidth = 6;
  frame->SetBackground(true);
  Add(e, std::move(frame));
  auto title = std::make_unique<TRechteck>();
  // Shares the lower right corner (2870, 2000) with the frame, so the title block sits inside that
  // corner.
  title->Rect = {1870, 1700, 2870, 2000};
  title->PenWidth = 4;
  title->SetBackground(true);
  Add(e, std::move(title));
  Text(e, 1900, 1730, "Tarvo sample page", 60);
  // Text returns nothing, so the element is fetched as the last of the list; this works only
  // directly after the call that added it.
  e.Elements.back()->SetBackground(true);

  // A resistor, a capacitor, a lamp and a battery in one loop.
  auto r = std::make_unique<TRechteck>();
  r->Rect = {700, 560, 1100, 680};
  r->PenWidth = 4;
  Add(e, std::move(r));
  Text(e, 780, 470, "R1 4k7");
  auto c1 = std::make_unique<TLinie>();
  c1->P1 = {1580, 520};
  c1->P2 = {1580, 720};
  c1->PenWidth = 8;
  Add(e, std::move(c1));
  auto c2 = std::make_unique<TLinie>();
  c2->P1 = {1640, 520};
  c2->P2 = {1640, 720};
  c2->PenWidth = 8;
  Add(e, std::move(c2));
  Text(e, 1540, 420, "C1 100n");
  auto lamp = std::make_unique<TKreis>();
  lamp->Rect = {2000, 1000, 2300, 1300};
  lamp->PenWidth = 4;
  lamp->NoFill = false;
  lamp->FillColor = gdi::RGB(255, 240, 160);
  Add(e, std::move(lamp));
  // The cross of the lamp: the circle has its centre at (2150, 1150) and radius 150, and 105 units
  // along both axes is about 148 along the diagonal, so the strokes end just inside the outline.
  Wire(e, {{2045, 1045}, {2255, 1255}});
  Wire(e, {{2255, 1045}, {2045, 1255}});
  Text(e, 2330, 1120, "L1");
  auto cell = std::make_unique<TPolygon>();
  cell->Points = {{400, 1050}, {560, 1050}, {480, 1180}};
  cell->NoFill = false;
  cell->FillColor = gdi::RGB(190, 200, 255);
  cell->PenWidth = 4;
  Add(e, std::move(cell));
  Text(e, 600, 1080, "B1 9V");

  // The wires end on the outlines of the parts: this one runs from the middle of the cell's top
  // edge (480, 1050) to the middle of the resistor's left edge (700, 620).
  Wire(e, {{480, 1050}, {480, 620}, {700, 620}});
  Wire(e, {{1100, 620}, {1580, 620}});
  Wire(e, {{1640, 620}, {2150, 620}, {2150, 1000}});
  Wire(e, {{2150, 1300}, {2150, 1500}, {480, 1500}, {480, 1180}});
  // A branch between the upper and lower wires; the two dots below mark its ends as connections.
  Wire(e, {{1300, 620}, {1300, 1500}});
  Dot(e, 1300, 620);
  Dot(e, 1300, 1500);

  // The guides cross at (1300, 1500), the lower end of that branch.
  THilfslinieV v;
  v.Position = 1300;
  e.VGuides.push_back(v);
  THilfslinieH h;
  h.Position = 1500;
  e.HGuides.push_back(h);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string file;
  float zoom = 0.4f;
  bool background = false;
  // An option's value is consumed with it by the extra step of i. Other arguments are taken as the
  // file name, the last one winning.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--zoom") == 0 && i + 1 < argc)
      zoom = std::strtof(argv[++i], nullptr);
    else if (std::strcmp(argv[i], "--background") == 0)
      background = true;
    else
      file = argv[i];
  }

  QMainWindow window;
  window.setWindowTitle("Tarvo page");
  auto* box = new vcl::TScrollBoxEx(&window);
  window.setCentralWidget(box);
  auto* editor = new TEditor(box->ClientArea());
  editor->PageName = "1";
  // The lambda holds the window by reference, which is valid because the window lives in main
  // until the event loop has ended.
  editor->OnCursorStatus = [&window](TEditor*, const std::string& x, const std::string& y,
                                     const std::string& dx, const std::string& dy, float z,
                                     gdi::Point) {
    // The strings are read as Latin-1, one byte per character. The zoom is shown scaled: a z of
    // 0.4 appears as 1.332000.
    window.statusBar()->showMessage(QString::fromLatin1(
        (x + "   " + y + "   " + dx + "   " + dy + "   Zoom: " + std::to_string(z * 3.33f))
            .c_str()));
  };
  if (file.empty()) {
    SamplePage(*editor);
  } else {
    // A stream error ends the program with code 1 and a message on stderr, before any window is
    // shown.
    try {
      vcl::TFileStream s(file, vcl::fmOpenRead);
      editor->LoadElements(s);
    } catch (const vcl::EStreamError& e) {
      std::fprintf(stderr, "TarvoPage: %s: %s\n", file.c_str(), e.what());
      return 1;
    }
  }
  // The mode flag and the zoom are set before ApplyMode and before the window is first shown.
  editor->BackgroundMode = background;
  editor->SetZoom(zoom);
  editor->ApplyMode();
  window.resize(1280, 900);
  window.show();
  return app.exec();
}
