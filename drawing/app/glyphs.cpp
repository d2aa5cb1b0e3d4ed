/*
 * Draws the tool-bar glyphs in code, and also the line and fill previews of the presets. Painters
 * maps each glyph name to a function that paints on a fresh 20 x 20 image, often through shared
 * helpers such as Page or Magnifier. DrawGlyph looks up the name and runs the function on the grey
 * ground; LoadGlyph takes that image and makes the ground-coloured pixels transparent.
 * ToolGlyphNames and ModeGlyphNames fix the list order, and their strings must match keys of the
 * map. The two preset functions stand apart and paint through the gdi canvas instead.
 */
#include "drawing/app/glyphs.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

#include "drawing/model/globals.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"

namespace tarvo {
namespace {

// LoadGlyph clears each pixel of exactly this colour, inside a shape as well as around it. A
// painter that needs a visible grey must therefore use another value; 200 or 160 in all three
// channels survives.
const QColor kGround(192, 192, 192);
const QColor kInk(32, 32, 32);
const QColor kPaper(255, 255, 255);
const QColor kBlue(0, 0, 160);
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kYellow(240, 200, 40);

using Painter = std::function<void(QPainter&)>;

// The sheet covers x to x + w and y to y + h, with the upper right corner cut off by 4 pixels and
// the fold drawn there. Its fill is opaque, so the order of calls decides which of two overlapping
// pages lies in front.
void Page(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  QPolygon poly;
  poly << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h)
       << QPoint(x, y + h);
  p.drawPolygon(poly);
  p.drawLine(x + w - 4, y, x + w - 4, y + 4);
  p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

// The two points must differ, because the direction is divided by their distance.
void Arrow(QPainter& p, QPoint from, QPoint to, const QColor& c) {
  p.setPen(QPen(c, 2));
  p.drawLine(from, to);
  // d is the unit vector along the arrow and n the one at right angles to it. From (7, 7) to (11,
  // 11) d is about (0.71, 0.71), which puts the tip at (12.4, 12.4) and the rear corners at (5.3,
  // 11) and (11, 5.3).
  const QPointF d =
      QPointF(to - from) / std::hypot(double(to.x() - from.x()), double(to.y() - from.y()));
  const QPointF n(-d.y(), d.x());
  QPolygonF head;
  // The tip goes 2 pixels beyond the end point, so the head covers the blunt end of the 2-pixel
  // line.
  head << QPointF(to) + d * 2 << QPointF(to) - d * 4 + n * 4 << QPointF(to) - d * 4 - n * 4;
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(head);
}

void CurvedArrow(QPainter& p, bool clockwise, const QColor& c) {
  p.setPen(QPen(c, 2));
  // An open path would still be filled with the current brush, so the brush stays off until the
  // head is drawn.
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  // The two branches are mirror images about x = 10: each x becomes 20 - x, so the start at 4
  // turns into 16 and the tip at 15 into 5. A change to one curve needs the same change in the
  // other.
  if (clockwise) {
    path.moveTo(4, 14);
    path.cubicTo(4, 5, 14, 3, 15, 10);
    p.drawPath(path);
    QPolygon head;
    head << QPoint(11, 9) << QPoint(19, 9) << QPoint(15, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
  } else {
    path.moveTo(16, 14);
    path.cubicTo(16, 5, 6, 3, 5, 10);
    p.drawPath(path);
    QPolygon head;
    head << QPoint(1, 9) << QPoint(9, 9) << QPoint(5, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
  }
}

// The lens has an opaque fill and covers whatever was painted there before. Glyphs that combine it
// with other shapes call it after them, and a sign inside the lens has to follow it.
void Magnifier(QPainter& p) {
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(220, 240, 255));
  p.drawEllipse(2, 2, 10, 10);
  p.setPen(QPen(kInk, 3));
  p.drawLine(12, 12, 17, 17);
}

// Both end values are included when the step reaches them: 2 to 18 in steps of 4 gives 2, 6, 10,
// 14 and 18, so 25 points. The step must be positive, or the loops do not end.
void Grid(QPainter& p, int x0, int y0, int x1, int y1, int step) {
  p.setPen(kInk);
  for (int x = x0; x <= x1; x += step) {
    for (int y = y0; y <= y1; y += step) p.drawPoint(x, y);
  }
}

void Magnet(QPainter& p, bool on) {
  p.setPen(QPen(on ? kRed : QColor(110, 110, 110), 3));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree from three o'clock, and a negative span runs
  // clockwise. This gives the lower half of the circle, which the two lines below extend upwards
  // to a U open at the top.
  p.drawArc(8, 3, 10, 10, 0, -180 * 16);
  p.drawLine(8, 8, 8, 3);
  p.drawLine(18, 8, 18, 3);
  // The stroke comes last so that it crosses out the grey magnet.
  if (!on) {
    p.setPen(QPen(kRed, 2));
    p.drawLine(3, 17, 17, 3);
  }
}

void AlignBars(QPainter& p, int which) {
  // 1 top, 2 bottom, 3 left, 4 right, 5 horizontal centre, 6 vertical centre
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  // These three cases set two upright bars against a horizontal line; the rest set two lying bars
  // against an upright one. A number outside 1 to 6 ends up in the second group as centred.
  const bool vertical = which == 1 || which == 2 || which == 6;
  if (vertical) {
    // The bars are 8 and 12 long, and the start of each follows from the edge they share. For 2
    // they start at 8 and 4 and both end at 16; for 6 they start at 6 and 4 and both have their
    // middle at 10, where the red line runs.
    const int y1 = which == 1 ? 4 : which == 2 ? 16 - 8 : 6;
    const int y2 = which == 1 ? 4 : which == 2 ? 16 - 12 : 4;
    p.drawRect(4, y1, 4, 8);
    p.drawRect(11, y2, 4, 12);
    p.setPen(QPen(kRed, 1));
    const int line = which == 1 ? 3 : which == 2 ? 16 : 10;
    p.drawLine(1, line, 18, line);
  } else {
    // The same numbers as in the other branch, with x and y exchanged.
    const int x1 = which == 3 ? 4 : which == 4 ? 16 - 8 : 6;
    const int x2 = which == 3 ? 4 : which == 4 ? 16 - 12 : 4;
    p.drawRect(x1, 4, 8, 4);
    p.drawRect(x2, 11, 12, 4);
    p.setPen(QPen(kRed, 1));
    const int line = which == 3 ? 3 : which == 4 ? 16 : 10;
    p.drawLine(line, 1, line, 18);
  }
}

void Text(QPainter& p, const QRect& r, const QString& s, int px, const QColor& c, bool bold) {
  QFont f("Liberation Sans");
  // A size in pixels keeps the letters within the fixed glyph whatever the screen resolution,
  // which a size in points would not.
  f.setPixelSize(px);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, s);
}

// The map is built once, on the first call, and then shared by reference. Keys are matched
// exactly, including case. Each function gets a new painter, so it has to set the pen and brush it
// needs and leaves nothing behind for the next glyph.
const std::map<std::string, Painter>& Painters() {
  static const std::map<std::string, Painter> painters = {
      {"NEU", [](QPainter& p) { Page(p, 4, 2, 12, 16); }},
      {"OPEN",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kYellow);
         p.drawRect(2, 6, 14, 10);
         p.drawRect(2, 4, 6, 2);
         p.setBrush(QColor(255, 230, 120));
         QPolygon lid;
         // The slanted front overlaps the lower part of the folder's back, so it has to be drawn
         // second.
         lid << QPoint(5, 9) << QPoint(19, 9) << QPoint(16, 16) << QPoint(2, 16);
         p.drawPolygon(lid);
       }},
      {"SAVE",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawRect(2, 2, 15, 15);
         p.setBrush(kPaper);
         p.drawRect(5, 2, 9, 6);
         p.setBrush(QColor(200, 200, 200));
         p.drawRect(5, 11, 9, 6);
       }},
      {"PRINT",
       [](QPainter& p) {
         // The sheet comes first: its lower edge at y = 8 is then covered by the body of the
         // printer, while the printed sheet below is drawn over the body.
         Page(p, 5, 1, 10, 7);
         p.setPen(kInk);
         p.setBrush(QColor(160, 160, 160));
         p.drawRect(1, 8, 17, 7);
         p.setBrush(kPaper);
         p.drawRect(5, 13, 10, 5);
         p.setPen(kGreen);
         p.drawPoint(15, 10);
       }},
      {"CUT",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.drawLine(6, 2, 12, 12);
         p.drawLine(13, 2, 7, 12);
         p.setPen(QPen(kBlue, 2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(3, 12, 5, 5);
         p.drawEllipse(11, 12, 5, 5);
       }},
      {"COPY",
       [](QPainter& p) {
         Page(p, 2, 2, 10, 12);
         // Overlaps the lower right part of the first page, which makes this one the front sheet.
         Page(p, 7, 6, 10, 12);
       }},
      {"PASTE",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(QColor(170, 120, 60));
         p.drawRect(2, 3, 12, 15);
         p.setBrush(QColor(200, 200, 200));
         p.drawRect(5, 1, 6, 4);
         Page(p, 8, 7, 10, 12);
       }},
      {"DELETE",
       [](QPainter& p) {
         p.setPen(QPen(kRed, 3));
         p.drawLine(4, 4, 15, 15);
         p.drawLine(15, 4, 4, 15);
       }},
      {"ROTIEREN", [](QPainter& p) { CurvedArrow(p, true, kBlue); }},
      {"SPIEG_H",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         // The white triangle repeats the blue one with x replaced by 19 - x, so 1 becomes 18 and
         // 8 becomes 11, with the dashed axis between them.
         p.drawPolygon(QPolygon({QPoint(1, 16), QPoint(8, 16), QPoint(8, 4)}));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygon({QPoint(18, 16), QPoint(11, 16), QPoint(11, 4)}));
         p.setPen(QPen(kRed, 1, Qt::DashLine));
         p.drawLine(9, 1, 9, 18);
       }},
      {"SPIEG_V",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         // The same mirroring as in SPIEG_H, now with y replaced by 19 - y and x unchanged.
         p.drawPolygon(QPolygon({QPoint(16, 1), QPoint(16, 8), QPoint(4, 8)}));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygon({QPoint(16, 18), QPoint(16, 11), QPoint(4, 11)}));
         p.setPen(QPen(kRed, 1, Qt::DashLine));
         p.drawLine(1, 9, 18, 9);
       }},
      {"GRUP_EIN",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1, Qt::DotLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(1, 1, 17, 17);
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawRect(4, 4, 6, 6);
         p.setBrush(kYellow);
         p.drawEllipse(9, 9, 7, 7);
       }},
      {"GRUP_AUS",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawRect(1, 1, 6, 6);
         p.setBrush(kYellow);
         p.drawEllipse(12, 12, 7, 7);
         Arrow(p, QPoint(7, 7), QPoint(11, 11), kRed);
       }},
      {"NEUNUM", [](QPainter& p) { Text(p, QRect(0, 0, 20, 20), "123", 9, kBlue, true); }},
      {"SLIST",
       [](QPainter& p) {
         Page(p, 3, 1, 14, 18);
         p.setPen(kBlue);
         // Gives four lines, at y = 6, 9, 12 and 15.
         for (int y = 6; y <= 15; y += 3) p.drawLine(6, y, 14, y);
       }},
      {"RASTER", [](QPainter& p) { Grid(p, 2, 2, 18, 18, 4); }},
      {"NACHVORN",
       [](QPainter& p) {
         p.setPen(kInk);
         // This glyph and NACHHINT use the same two squares in the same places. Only the fills are
         // exchanged, so the blue square lies in front here and behind there.
         p.setBrush(kPaper);
         p.drawRect(2, 2, 10, 10);
         p.setBrush(kBlue);
         p.drawRect(7, 7, 10, 10);
       }},
      {"NACHHINT",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawRect(2, 2, 10, 10);
         p.setBrush(kPaper);
         p.drawRect(7, 7, 10, 10);
       }},
      {"RUECKGNG", [](QPainter& p) { CurvedArrow(p, false, kBlue); }},
      {"DUPLIZ",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawEllipse(1, 1, 10, 10);
         p.setBrush(QColor(120, 150, 255));
         p.drawEllipse(8, 8, 10, 10);
       }},
      {"CANCEL2",
       [](QPainter& p) {
         p.setPen(QPen(kRed, 3));
         p.drawLine(4, 4, 15, 15);
         p.drawLine(15, 4, 4, 15);
       }},
      {"OK",
       [](QPainter& p) {
         p.setPen(QPen(kGreen, 3));
         p.drawLine(3, 10, 8, 15);
         p.drawLine(8, 15, 17, 4);
       }},
      {"FZOOMBLATT",
       [](QPainter& p) {
         // The page starts at x = 8 and so reaches under the lens, which is painted over its
         // corner.
         Page(p, 8, 6, 10, 13);
         Magnifier(p);
       }},
      {"FZOOMELEMENTE",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawRect(11, 10, 7, 5);
         p.setBrush(kYellow);
         p.drawEllipse(12, 14, 6, 5);
         Magnifier(p);
       }},
      {"FZOOMMARKIERTEELEMENTE",
       [](QPainter& p) {
         p.setPen(QPen(QColor(255, 0, 255), 1));
         p.setBrush(Qt::NoBrush);
         p.drawRect(10, 9, 9, 10);
         p.setPen(kInk);
         p.setBrush(kBlue);
         p.drawRect(12, 11, 5, 6);
         Magnifier(p);
       }},
      {"SUCHEN",
       [](QPainter& p) {
         Magnifier(p);
         // Follows the magnifier, whose lens would otherwise cover the question mark.
         Text(p, QRect(2, 2, 11, 11), "?", 9, kRed, true);
       }},
      {"ANTIRUECK", [](QPainter& p) { CurvedArrow(p, true, kBlue); }},
      {"RASTERFANG",
       [](QPainter& p) {
         Grid(p, 2, 2, 18, 18, 4);
         Magnet(p, true);
       }},
      {"RASTERFANGAUS",
       [](QPainter& p) {
         Grid(p, 2, 2, 18, 18, 4);
         Magnet(p, false);
       }},
      {"A_OBEN", [](QPainter& p) { AlignBars(p, 1); }},
      {"A_UNTEN", [](QPainter& p) { AlignBars(p, 2); }},
      {"A_LINKS", [](QPainter& p) { AlignBars(p, 3); }},
      {"A_RECHTS", [](QPainter& p) { AlignBars(p, 4); }},
      {"A_HMITTE", [](QPainter& p) { AlignBars(p, 6); }},
      {"A_VMITTE", [](QPainter& p) { AlignBars(p, 5); }},
      {"AUSRICHTEN",
       [](QPainter& p) {
         // Uses the picture of A_LINKS; the dark triangle in the lower right corner tells the two
         // apart.
         AlignBars(p, 3);
         p.setPen(kInk);
         p.setBrush(kInk);
         p.drawPolygon(QPolygon({QPoint(14, 15), QPoint(19, 15), QPoint(16, 18)}));
       }},
      // Mode glyphs.
      {"PFEIL",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kPaper);
         p.drawPolygon(QPolygon({QPoint(5, 2), QPoint(5, 16), QPoint(8, 13), QPoint(11, 18),
                                 QPoint(13, 17), QPoint(10, 12), QPoint(14, 12)}));
       }},
      {"LINE",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 2));
         p.drawLine(3, 16, 16, 3);
       }},
      {"RECT",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(180, 200, 255));
         p.drawRect(3, 5, 14, 10);
       }},
      {"CIRCLE",
       [](QPainter& p) {
         // Smoothed edges mix the ink with the grey ground. LoadGlyph clears only exact matches,
         // so these mixed pixels stay opaque and keep a trace of grey on any other background.
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(180, 200, 255));
         // The half-pixel offsets centre the 1-pixel outline on whole pixels: an edge at x = 2.5
         // covers the column from 2 to 3 and stays sharp.
         p.drawEllipse(QRectF(2.5, 4.5, 15, 11));
       }},
      {"POLYGON",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(180, 200, 255));
         p.drawPolygon(QPolygon({QPoint(2, 14), QPoint(7, 3), QPoint(17, 6), QPoint(13, 17)}));
       }},
      {"POLYLINE",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 2));
         p.drawPolyline(QPolygon({QPoint(2, 16), QPoint(6, 4), QPoint(13, 14), QPoint(18, 3)}));
       }},
      {"TEXT", [](QPainter& p) { Text(p, QRect(0, 0, 20, 20), "A", 15, kInk, true); }},
      {"ZOOM", [](QPainter& p) { Magnifier(p); }},
      {"LPUNKT",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.drawLine(2, 10, 18, 10);
         p.drawLine(10, 10, 10, 18);
         p.setBrush(kInk);
         // Drawn after the lines so that the filled dot covers the place where they meet.
         p.drawEllipse(7, 7, 6, 6);
       }},
      {"PIXELBITMAP",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(QColor(150, 200, 255));
         p.drawRect(2, 3, 15, 13);
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawPolygon(QPolygon(
             {QPoint(3, 16), QPoint(8, 9), QPoint(12, 13), QPoint(14, 11), QPoint(17, 16)}));
         p.setBrush(kYellow);
         p.drawEllipse(11, 5, 4, 4);
       }},
      {"TEXTRECT",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1, Qt::DotLine));
         p.setBrush(kPaper);
         p.drawRect(2, 3, 15, 13);
         p.setPen(kBlue);
         // Gives three lines, at y = 6, 9 and 12; the next value, 15, is past the limit.
         for (int y = 6; y <= 13; y += 3) p.drawLine(5, y, 14, y);
       }},
      {"VIELECK",
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(180, 200, 255));
         QPolygonF hex;
         // Puts six corners 60 degrees apart on a circle of radius 7.5 about (10, 10). The first
         // is (17.5, 10), the second about (13.75, 16.5), lower on the screen because y grows
         // downwards.
         for (int i = 0; i < 6; ++i) {
           const double a = M_PI / 3 * i;
           hex << QPointF(10 + 7.5 * std::cos(a), 10 + 7.5 * std::sin(a));
         }
         p.drawPolygon(hex);
       }},
      {"KONTAKT",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 2));
         p.drawLine(2, 10, 11, 10);
         p.setPen(kInk);
         p.setBrush(kPaper);
         // The opaque circle begins where the line ends, at x = 11, and covers the end of the
         // thick line.
         p.drawEllipse(11, 7, 6, 6);
       }},
      // The library view's descriptions as hover hints (on) or as captions in the cells (off).
      {"HINT_ON",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(QColor(255, 255, 225));
         p.drawRect(2, 3, 15, 10);
         QPolygon tail;
         // The tail starts on the lower edge of the bubble, at y = 13, and is filled in the same
         // colour.
         tail << QPoint(5, 13) << QPoint(5, 17) << QPoint(9, 13);
         p.drawPolygon(tail);
         p.drawLine(5, 6, 14, 6);
         p.drawLine(5, 9, 11, 9);
       }},
      {"HINT_OFF",
       [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(kPaper);
         p.drawRect(3, 2, 13, 11);
         p.setPen(kBlue);
         p.drawLine(5, 15, 14, 15);
         p.drawLine(6, 17, 13, 17);
       }},
  };
  return painters;
}

}  // namespace

// The position of a name is its image index, so inserting or moving one shifts the index of those
// after it. HINT_ON and HINT_OFF are in neither list and are reached by name alone.
const std::vector<std::string>& ToolGlyphNames() {
  static const std::vector<std::string> names = {
      "NEU",       "OPEN",      "SAVE",       "PRINT",         "CUT",
      "COPY",      "PASTE",     "DELETE",     "ROTIEREN",      "SPIEG_H",
      "SPIEG_V",   "GRUP_EIN",  "GRUP_AUS",   "NEUNUM",        "SLIST",
      "RASTER",    "NACHVORN",  "NACHHINT",   "RUECKGNG",      "DUPLIZ",
      "CANCEL2",   "OK",        "FZOOMBLATT", "FZOOMELEMENTE", "FZOOMMARKIERTEELEMENTE",
      "SUCHEN",    "ANTIRUECK", "RASTERFANG", "RASTERFANGAUS", "A_OBEN",
      "A_UNTEN",   "A_LINKS",   "A_RECHTS",   "A_HMITTE",      "A_VMITTE",
      "AUSRICHTEN"};
  return names;
}

// As with the command glyphs, the order here is the numbering, and a new mode needs an entry in
// Painters too.
const std::vector<std::string>& ModeGlyphNames() {
  static const std::vector<std::string> names = {
      "PFEIL", "LINE",   "RECT",        "CIRCLE",   "POLYGON", "POLYLINE", "TEXT",
      "ZOOM",  "LPUNKT", "PIXELBITMAP", "TEXTRECT", "VIELECK", "KONTAKT"};
  return names;
}

QImage DrawGlyph(const std::string& name) {
  const auto& painters = Painters();
  const auto it = painters.find(name);
  if (it == painters.end()) return {};
  // The format carries no transparency, so the ground must be filled in before the shapes are
  // painted.
  QImage img(kGlyphSize, kGlyphSize, QImage::Format_RGB32);
  img.fill(kGround);
  QPainter p(&img);
  it->second(p);
  // Ends painting while the image is still in place, before it is handed to the caller.
  p.end();
  return img;
}

QPixmap LoadGlyph(const std::string& name) {
  QImage img = DrawGlyph(name);
  if (img.isNull()) return {};
  // The picture needs an alpha channel before single pixels can become transparent.
  QImage out = img.convertToFormat(QImage::Format_ARGB32);
  const QRgb ground = kGround.rgb();
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Setting the top byte on both sides leaves only red, green and blue to decide. The value 0
      // has alpha 0 and is fully transparent.
      if ((row[x] | 0xFF000000u) == (ground | 0xFF000000u)) row[x] = 0;
    }
  }
  return QPixmap::fromImage(out);
}

}  // namespace tarvo

namespace tarvo {

QImage PaintLinePresetGlyph(const TLineDefault& preset, gdi::Color buttonFace) {
  QImage img(38, 2, QImage::Format_RGB32);
  // A gdi::Color holds red in its lowest byte, the reverse of Qt's order: 0x00C08040 is red 0x40,
  // green 0x80 and blue 0xC0. This fill also sets column 0, which the strip below leaves out.
  img.fill(
      QColor(int(buttonFace & 0xFF), int(buttonFace >> 8 & 0xFF), int(buttonFace >> 16 & 0xFF)));
  gdi::RasterDevice device(img);
  gdi::Canvas c(device);
  c.brush.style = gdi::bsSolid;
  c.brush.color = preset.TwoColoured ? preset.Color2 : buttonFace;
  c.FillRect({1, 0, 37, 2});
  // The preset's dash styles: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 dash-dot-dot.
  static constexpr gdi::PenStyle kStyles[] = {gdi::psSolid, gdi::psDot, gdi::psDash, gdi::psDashDot,
                                              gdi::psDashDotDot};
  c.pen.color = preset.Color1;
  c.pen.width = 1;
  // The range test guards the table: style 2 gives dashes, while -1 or 7 falls back to a solid
  // line.
  c.pen.style =
      (preset.DashStyle >= 0 && preset.DashStyle <= 4) ? kStyles[preset.DashStyle] : gdi::psSolid;
  // The brush is cleared only after the strip has been filled, so that the gaps in a dashed line
  // show the strip's colour.
  c.brush.style = gdi::bsClear;
  // Two lines of width 1, one per pixel row, together fill the height of the strip.
  c.MoveTo(1, 0);
  c.LineTo(37, 0);
  c.MoveTo(1, 1);
  c.LineTo(37, 1);
  // The device was set up on this image, so its output is flushed before the image is returned.
  device.Flush();
  return img;
}

QImage PaintFillPresetGlyph(const TFillDefault& preset, gdi::Color buttonFace) {
  QImage img(21, 16, QImage::Format_RGB32);
  gdi::RasterDevice device(img);
  gdi::Canvas c(device);
  c.brush.style = gdi::bsSolid;
  c.brush.color = buttonFace;
  // A new QImage has undefined contents; this covers all 21 x 16 pixels, so no other fill is
  // needed.
  c.FillRect({0, 0, 21, 16});
  c.pen.color = preset.LineColor;
  c.pen.width = 0;
  c.pen.style = preset.NoLine ? gdi::psClear : gdi::psSolid;
  c.brush.color = preset.FillColor;
  // NoFill wins over any style. Values up to 7 are taken as brush styles directly, and a larger
  // one, such as 9, gives a solid fill.
  c.brush.style = preset.NoFill            ? gdi::bsClear
                  : preset.BrushStyle <= 7 ? gdi::BrushStyle(preset.BrushStyle)
                                           : gdi::bsSolid;
  c.Rectangle(1, 0, 20, 16);
  device.Flush();
  return img;
}

}  // namespace tarvo
