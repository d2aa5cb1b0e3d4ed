/*
 * Draws the canvas's primitives through a QPainter and runs print jobs on a QPrinter. Each drawing
 * call brings its own DeviceState, from which clip, pen, brush and font are set on the painter
 * just before the shape is drawn. During a job the painter works on the printer, the device on the
 * painter and the canvas on the device; BeginDoc builds them in that order and EndDoc takes them
 * down in reverse. Page size and resolution are read when the device is built, so NewPage builds a
 * new one.
 */
#include "platform/gdi/printer.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/qtstyle.h"

namespace gdi {
namespace {

// Swapped edges are put in order, so left 10 and right 4 give x 4 and width 6. The subtraction is
// done in double because the difference of two extreme coordinates could overflow an int.
QRectF ToQRect(const Rect& r) {
  const double l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
  return QRectF(l, t, std::abs(double(r.right) - r.left), std::abs(double(r.bottom) - r.top));
}

QPolygonF ToQPolygon(std::span<const Point> pts) {
  QPolygonF q;
  q.reserve(qsizetype(pts.size()));
  for (const Point& p : pts) q << QPointF(p.x, p.y);
  return q;
}

// Degrees counter-clockwise on screen from the positive x axis to the ray through p.
double AngleOf(const QRectF& r, Point p) {
  const QPointF c = r.center();
  // Device y grows downwards, so it is negated: a point straight above the centre gives 90, not
  // -90.
  return std::atan2(-(p.y - c.y()), p.x - c.x()) * 180.0 / std::numbers::pi;
}

// Start and span in Qt's sixteenths of a degree, counter-clockwise; equal rays make a full turn.
std::pair<int, int> Angles(const QRectF& r, Point start, Point end) {
  const double a = AngleOf(r, start), b = AngleOf(r, end);
  // Both angles lie within -180 to 180, so at most two turns are added. A start at 90 and an end
  // at 0 give -90, then 270, returned as 1440 and 4320.
  double span = b - a;
  while (span <= 0) span += 360.0;
  return {int(std::lround(a * 16)), int(std::lround(span * 16))};
}

}  // namespace

// The painter is borrowed and must outlive the device.
PaintDevice::PaintDevice(QPainter& painter, Size sizePixels, Size pixelsPerInch)
    : p_(&painter), size_(sizePixels), ppi_(pixelsPerInch) {}

// Returns false when the pen mode draws nothing, and the caller must then skip its shape. Clipping
// is switched off explicitly when the state has no clip, or the region of an earlier call would
// still apply.
bool PaintDevice::Prepare(const DeviceState& s, bool withPen, bool withBrush) {
  if (s.pen.mode == pmNop) return false;
  p_->setRenderHint(QPainter::Antialiasing, false);
  if (s.clip)
    p_->setClipRegion(s.clip->qregion());
  else
    p_->setClipping(false);
  // Copies, so that the pen mode can override the colours without touching the caller's state.
  Pen pen = s.pen;
  Brush brush = s.brush;
  // Black and white modes draw in those colours; the others draw as copy does.
  if (s.pen.mode == pmBlack) pen.color = brush.color = 0;
  if (s.pen.mode == pmWhite) pen.color = brush.color = 0xFFFFFF;
  p_->setPen(withPen ? ToQPen(pen, 1) : QPen(Qt::NoPen));
  p_->setBrush(withBrush ? ToQBrush(brush) : QBrush(Qt::NoBrush));
  // In opaque mode the background colour fills the gaps of dashed lines and hatched brushes.
  p_->setBackgroundMode(s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  p_->setBackground(ToQColor(s.bkColor));
  return true;
}

void PaintDevice::Line(Point from, Point to, const DeviceState& s) {
  if (!Prepare(s, true, false)) return;
  p_->drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void PaintDevice::Polyline(std::span<const Point> pts, const DeviceState& s) {
  if (pts.size() < 2 || !Prepare(s, true, false)) return;
  p_->drawPolyline(ToQPolygon(pts));
}

void PaintDevice::Polygon(std::span<const Point> pts, const DeviceState& s) {
  if (pts.size() < 2 || !Prepare(s, true, true)) return;
  // The fill modes differ where outlines overlap: the middle of a five-pointed star drawn in one
  // stroke is filled with WINDING and left open otherwise.
  p_->drawPolygon(ToQPolygon(pts), s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

void PaintDevice::Rectangle(const Rect& r, const DeviceState& s) {
  if (!Prepare(s, true, true)) return;
  p_->drawRect(ToQRect(r));
}

// Bypasses Prepare, so the pen mode has no effect here: pmNop still fills, and pmBlack leaves the
// brush colour alone.
void PaintDevice::FillRect(const Rect& r, const DeviceState& s) {
  if (s.clip)
    p_->setClipRegion(s.clip->qregion());
  else
    p_->setClipping(false);
  p_->fillRect(ToQRect(r), ToQBrush(s.brush));
}

void PaintDevice::Ellipse(const Rect& r, const DeviceState& s) {
  if (!Prepare(s, true, true)) return;
  p_->drawEllipse(ToQRect(r));
}

void PaintDevice::Arc(const Rect& r, Point start, Point end, const DeviceState& s) {
  if (!Prepare(s, true, false)) return;
  const QRectF q = ToQRect(r);
  const auto [a, span] = Angles(q, start, end);
  p_->drawArc(q, a, span);
}

void PaintDevice::Chord(const Rect& r, Point start, Point end, const DeviceState& s) {
  if (!Prepare(s, true, true)) return;
  const QRectF q = ToQRect(r);
  const auto [a, span] = Angles(q, start, end);
  p_->drawChord(q, a, span);
}

void PaintDevice::Pie(const Rect& r, Point start, Point end, const DeviceState& s) {
  if (!Prepare(s, true, true)) return;
  const QRectF q = ToQRect(r);
  const auto [a, span] = Angles(q, start, end);
  p_->drawPie(q, a, span);
}

void PaintDevice::RoundRect(const Rect& r, Size corner, const DeviceState& s) {
  if (!Prepare(s, true, true)) return;
  // The corner is the full width and height of the rounding ellipse, while Qt wants radii: 20 by
  // 10 becomes 10 and 5.
  p_->drawRoundedRect(ToQRect(r), std::abs(corner.cx) / 2.0, std::abs(corner.cy) / 2.0);
}

void PaintDevice::TextOut(Point pt, std::string_view text, const Rect* clip, const DeviceState& s) {
  if (text.empty() || (clip && clip->IsEmpty())) return;
  // The translation, rotation and text clip below would otherwise carry over into later calls.
  p_->save();
  if (s.clip)
    p_->setClipRegion(s.clip->qregion());
  else
    p_->setClipping(false);
  // Set before the painter is moved and turned, so the rectangle stays upright in device
  // coordinates. It narrows the state's clip if there is one.
  if (clip) p_->setClipRect(ToQRect(*clip), s.clip ? Qt::IntersectClip : Qt::ReplaceClip);
  const QFont font = QtFont(s.font);
  const QFontMetrics m(font, p_->device());
  const QString str = Cp1252ToQString(text);
  const int w = m.horizontalAdvance(str), ascent = m.ascent(), h = m.ascent() + m.descent();
  int x = 0, y = 0;
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider masks
  // are compared in full first. x and y become the text box's top left corner relative to pt: with
  // ascent 12 and descent 4, y is 0 for top, -12 for baseline and -16 for bottom.
  if ((s.textAlign & TA_CENTER) == TA_CENTER)
    x = -(w / 2);
  else if (s.textAlign & TA_RIGHT)
    x = -w;
  if ((s.textAlign & TA_BASELINE) == TA_BASELINE)
    y = -ascent;
  else if (s.textAlign & TA_BOTTOM)
    y = -h;
  p_->translate(pt.x, pt.y);
  // Escapement counts tenths of a degree counter-clockwise, but QPainter turns clockwise, hence
  // the sign: 900 becomes -90 and the text runs upwards. Turning after the translation makes pt
  // the pivot.
  if (s.font.escapement % 3600 != 0) p_->rotate(-(s.font.escapement % 3600) / 10.0);
  // The box is filled by hand, so that it spans the full cell and turns with the text; the
  // background mode is then transparent to keep drawText from painting its own.
  if (s.bkMode == OPAQUE) p_->fillRect(QRect(x, y, w, h), ToQColor(s.bkColor));
  p_->setBackgroundMode(Qt::TransparentMode);
  p_->setFont(font);
  p_->setPen(ToQColor(s.font.color));
  // drawText expects the baseline, which lies one ascent below the top of the box.
  p_->drawText(QPoint(x, y + ascent), str);
  p_->restore();
}

Size PaintDevice::TextExtent(std::string_view text, const DeviceState& s) {
  const QFontMetrics m(QtFont(s.font), p_->device());
  const QString str = Cp1252ToQString(text);
  return {m.horizontalAdvance(str), s.font.height > 0 ? s.font.height : m.ascent() + m.descent()};
}

void PaintDevice::StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) {
  if (dib.Empty()) return;
  QImage picture = dib.ToQImage();
  if (picture.isNull()) return;
  // ToQRect puts swapped edges in order and so loses the flip they ask for; the picture itself is
  // mirrored instead.
  const bool mirrorX = dst.right < dst.left, mirrorY = dst.bottom < dst.top;
  if (mirrorX || mirrorY) picture = picture.mirrored(mirrorX, mirrorY);
  if (s.clip)
    p_->setClipRegion(s.clip->qregion());
  else
    p_->setClipping(false);
  p_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p_->drawImage(ToQRect(dst), picture, QRectF(picture.rect()));
}

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Landscape);
  printer_->setFullPage(false);
  // Without a default printer, output goes to a PDF in the current directory until another name is
  // set.
  if (!HasSystemPrinter()) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName("print.pdf");
  }
}

Printer::~Printer() {
  if (painter_) EndDoc();
}

bool Printer::HasSystemPrinter() {
  return !QPrinterInfo::defaultPrinter().isNull();
}

void Printer::SetOutputFileName(const std::string& path) {
  // Set explicitly, so that a path without a .pdf suffix gives a PDF too.
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(QString::fromStdString(path));
}

std::string Printer::OutputFileName() const {
  return printer_->outputFileName().toStdString();
}

bool Printer::PrintsToFile() const {
  return printer_->outputFormat() == QPrinter::PdfFormat;
}

void Printer::SetPortrait(bool portrait) {
  printer_->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void Printer::SetPaperMillimetres(double width, double height) {
  // Written as negated comparisons so that NaN is refused as well; the paper then stays as it was.
  if (!(width > 0) || !(height > 0)) return;
  printer_->setPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter));
}

// Call this before BeginDoc, as Qt does not promise that a change during painting takes effect.
void Printer::SetResolution(int dotsPerInch) {
  printer_->setResolution(std::clamp(dotsPerInch, 72, 2400));
}

void Printer::SetTitle(const std::string& title) {
  printer_->setDocName(QString::fromStdString(title));
}

bool Printer::BeginDoc() {
  if (painter_) return true;
  // Kept local until begin succeeds, because a set painter_ is what marks a job as open.
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer_.get())) return false;
  painter_ = std::move(painter);
  device_ = std::make_unique<PaintDevice>(*painter_, PageSizePixels(), PixelsPerInch());
  canvas_ = std::make_unique<gdi::Canvas>(*device_);
  return true;
}

// Replaces the canvas, so a reference taken from Canvas() before this call is dangling afterwards
// and must be fetched again.
void Printer::NewPage() {
  if (!painter_) return;
  printer_->newPage();
  // The page may have turned since the last one: the device takes the new page's size.
  canvas_.reset();
  device_ = std::make_unique<PaintDevice>(*painter_, PageSizePixels(), PixelsPerInch());
  canvas_ = std::make_unique<gdi::Canvas>(*device_);
}

void Printer::EndDoc() {
  if (!painter_) return;
  // Users go before what they refer to: canvas, device, then painter, whose end() completes the
  // document.
  canvas_.reset();
  device_.reset();
  painter_->end();
  painter_.reset();
}

gdi::Canvas& Printer::Canvas() {
  if (!canvas_) throw std::logic_error("Printer::Canvas: no document is being printed");
  return *canvas_;
}

Size Printer::PageSizePixels() const {
  // The area inside the margins, in pixels at the current resolution. It matches the painter's
  // coordinates because full-page mode is off, which puts the origin at the corner of this area.
  const QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
  return {r.width(), r.height()};
}

Size Printer::PixelsPerInch() const {
  return {printer_->resolution(), printer_->resolution()};
}

}  // namespace gdi
