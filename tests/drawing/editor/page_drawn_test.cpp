#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include "drawing/editor/editor.h"
#include "drawing/editor/text_dialogs.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/line.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/text.h"
#include "mouse_fixture.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/raster.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using namespace test;

void DragOut(TEditor& e, std::uint8_t tool, int x1, int y1, int x2, int y2) {
  e.ToolMode = tool;
  Press(e, x1, y1);
  Drag(e, (x1 + x2) / 2, (y1 + y2) / 2);
  Drag(e, x2, y2);
  Release(e, x2, y2);
}

void Chain(TEditor& e, std::uint8_t tool, std::initializer_list<gdi::Point> pts) {
  e.ToolMode = tool;
  for (gdi::Point p : pts) {
    e.MouseMove(0, p.x, p.y);
    Click(e, p.x, p.y);
  }
  RightClick(e, pts.begin()->x, pts.begin()->y);
  RightClick(e, pts.begin()->x, pts.begin()->y);
}

// Every tool draws its element through the mouse handlers on one page, which is then printed
// into an image: TARVO_PAGE_PNG names a file to keep it in.
TEST(EditorPageDrawn, EveryToolDrawsItsElementOnOnePage) {
  KeyState keys;
  QTemporaryDir dir;
  const QString bmp = dir.filePath(QStringLiteral("picture.bmp"));
  {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    QPainter p(&img);
    p.fillRect(5, 5, 15, 10, Qt::blue);
    p.end();
    const std::vector<std::uint8_t> bytes = gdi::Dib::FromQImage(img, 24).WriteBmp();
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  }
  win::ScopedModalHandler dialogs([&](QDialog& d) {
    if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
      fd->selectFile(bmp);
    } else if (auto* t = dynamic_cast<TTextDlg*>(&d)) {
      t->E_Text->setText(QStringLiteral("Label tool"));
      t->SE_mmHoehe->setValue(60);
    } else if (auto* r = dynamic_cast<TTextRectDlg*>(&d)) {
      r->Memo1->setPlainText(QStringLiteral("Text block\nsecond line"));
    }
    return int(QDialog::Accepted);
  });

  HostedPage page(1200, 850, 0.4f);
  TEditor& e = *page.ed;
  DragOut(e, tmRectangle, 40, 40, 200, 120);
  DragOut(e, tmEllipse, 240, 40, 400, 140);
  Chain(e, tmPolyline, {{440, 60}, {520, 140}, {600, 60}, {680, 140}});
  Chain(e, tmPolygon, {{720, 140}, {800, 40}, {880, 140}});
  NPolygonCorners = 6;
  DragOut(e, tmRegularPolygon, 920, 40, 1020, 80);
  e.ToolMode = tmText;
  Click(e, 40, 200);
  e.ToolMode = tmJunction;
  Click(e, 440, 220);
  Click(e, 480, 220);
  e.ToolMode = tmBitmap;
  Click(e, 560, 200);
  DragOut(e, tmTextBlock, 720, 200, 960, 300);

  // The kinds no tool draws: a line and a component with a pin label; then a group of two of
  // the drawn ones by the group command.
  auto line = MakeLine(100, 900, 600, 1000);
  line->PenWidth = 6;
  Add(e, std::move(line));
  auto comp = std::make_unique<TBauteil>();
  comp->Graphics->Members.push_back(MakeRect(1000, 900, 1200, 1000, 0xC0FFC0));
  SetElementEvents(*comp->Graphics->Members.back(), e.ElementEvents());
  auto pin = std::make_unique<TKontakt>();
  pin->Position = {1010, 920};
  SetElementEvents(*pin, e.ElementEvents());  // as a member read from a file gets them
  pin->SetText("1");
  comp->Graphics->Members.push_back(std::move(pin));
  comp->NameLabel->Position = {1000, 1010};
  comp->NameLabel->SetText("R1");
  comp->ValueLabel->Position = {1000, 1060};
  comp->ValueLabel->SetText("4k7");
  Add(e, std::move(comp));
  e.ToolMode = tmSelect;
  e.DeselectAll();
  Click(e, 100, 40);  // the rectangle's top edge
  keys.shift = true;
  Click(e, 240, 90, vcl::ssShift);  // and the ellipse's left edge
  keys.shift = false;
  e.BuildGroup();

  bool kinds[12] = {};
  std::function<void(TElement&)> mark = [&](TElement& el) {
    kinds[el.Kind] = true;
    if (el.Kind == ekGruppe)
      for (auto& m : static_cast<TGruppe&>(el).Members) mark(*m);
    if (el.Kind == ekBauteil)
      for (auto& m : static_cast<TBauteil&>(el).Graphics->Members) mark(*m);
  };
  for (auto& el : e.Elements) mark(*el);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(kinds[k]) << "kind " << k;
  EXPECT_EQ(e.ToolMode, tmSelect);
  EXPECT_FALSE(e.ButtonDown);

  QImage out(1485, 1050, QImage::Format_RGB32);
  out.fill(Qt::white);
  gdi::RasterDevice device(out);
  gdi::Canvas canvas(device);
  e.PaintToPrinter(canvas, {0, 0}, 0.5f, 0.5f, {0, 0}, true);
  device.Flush();
  // The group holds the two, and the picture shows its blue where the bitmap tool put it.
  EXPECT_EQ(e.Elements.back()->Kind, ekGruppe);
  EXPECT_EQ(static_cast<TGruppe&>(*e.Elements.back()).Members.size(), 2u);
  EXPECT_EQ(out.pixel(720, 262) & 0xFFFFFF, 0x0000FFu);
  if (const char* path = std::getenv("TARVO_PAGE_PNG")) out.save(QString::fromLocal8Bit(path));
}

}  // namespace
}  // namespace tarvo
