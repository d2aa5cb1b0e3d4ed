#pragma once
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <string>

#include "platform/gdi/canvas.h"

namespace gdi {

// A device that draws with QPainter's vector primitives onto any paint device (a printer or a PDF
// file). Its pixels are the paint device's dots. The pen modes of inverted feedback have no
// meaning on paper: every mode but "nothing" draws in the pen's colour.
class PaintDevice : public Device {
 public:
  // The painter must stay active while the device draws.
  PaintDevice(QPainter& painter, Size sizePixels, Size pixelsPerInch);

  int BitsPerPixel() const override { return 24; }
  Size SizePixels() const override { return size_; }
  Size PixelsPerInch() const override { return ppi_; }

  void Line(Point from, Point to, const DeviceState& s) override;
  void Polyline(std::span<const Point> pts, const DeviceState& s) override;
  void Polygon(std::span<const Point> pts, const DeviceState& s) override;
  void Rectangle(const Rect& r, const DeviceState& s) override;
  void FillRect(const Rect& r, const DeviceState& s) override;
  void Ellipse(const Rect& r, const DeviceState& s) override;
  void Arc(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void Chord(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void Pie(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void RoundRect(const Rect& r, Size corner, const DeviceState& s) override;
  void TextOut(Point p, std::string_view text, const Rect* clip, const DeviceState& s) override;
  Size TextExtent(std::string_view text, const DeviceState& s) override;
  void StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) override;

 private:
  bool Prepare(const DeviceState& s, bool withPen, bool withBrush);
  QPainter* p_;
  Size size_;
  Size ppi_;
};

// The printer: the system's default printer when one is installed, else a PDF file (as is the
// case on machines without printers, and in tests). A document is a run of pages; Canvas() draws
// on the current page in pixel mapping.
class Printer {
 public:
  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Whether the system has a printer to print to.
  static bool HasSystemPrinter();

  // Prints into this PDF file instead of a printer.
  void SetOutputFileName(const std::string& path);
  std::string OutputFileName() const;
  bool PrintsToFile() const;
  // Paper: A4 by default; landscape unless portrait.
  void SetPortrait(bool portrait);
  void SetPaperMillimetres(double width, double height);
  void SetResolution(int dotsPerInch);
  void SetTitle(const std::string& title);

  // Starts the document; false when the printer or file cannot be opened.
  bool BeginDoc();
  void NewPage();
  // Finishes the document, which writes the file or sends the job.
  void EndDoc();
  bool Printing() const { return painter_ != nullptr; }

  // The canvas of the current page; only while printing.
  gdi::Canvas& Canvas();
  // The printable page in dots and the resolution.
  Size PageSizePixels() const;
  Size PixelsPerInch() const;

  QPrinter& QtPrinter() { return *printer_; }

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<PaintDevice> device_;
  std::unique_ptr<gdi::Canvas> canvas_;
};

}  // namespace gdi
