#pragma once
// The DXF writer behind a window's DXF capture: the window's drawing primitives become entities of
// an ASCII DXF file in inches, with the vertical axis pointing up. The text is kept in memory and
// written, when the capture stops, to a temporary file renamed over the target.

#include <map>
#include <string>

#include "system/core/export.h"
#include "system/core/types.h"
#include "system/ui/winfont.h"
#include "system/ui/wintypes.h"

// Only the public operations are exported.
class CTurboDXF {
 public:
  LQ_API explicit CTurboDXF(bool monochrome);
  CTurboDXF(const CTurboDXF&) = delete;
  CTurboDXF& operator=(const CTurboDXF&) = delete;

  // Remembers the target and writes the header and tables with the extents (logical units).
  LQ_API void Open(const char* fileName, const LRCT& extents);
  // Ends the sections and writes the file; false when it cannot be written (the target keeps its
  // old bytes then).
  LQ_API bool Close();
  // The text written so far.
  const std::string& Text() const { return out_; }

  // The block section: allowed before the first entity and outside a block section.
  LQ_API bool StartBlocks();
  LQ_API bool EndBlocks();

  LQ_API void MoveTo(LONG h, LONG v);
  LQ_API void Line(LONG h, LONG v, const WinTool& tool);
  LQ_API void Rect(const LRCT& rect, const WinTool& tool);
  LQ_API void Polygon(const LPNT* points, SHORT count, const WinTool& tool);
  LQ_API void Oval(const LRCT& rect, const WinTool& tool);
  LQ_API void Arc(const LRCT& rect, LONG ha, LONG va, LONG hb, LONG vb, const WinTool& tool);
  LQ_API void Text(LPNT point, const char* text, SHORT length, const WinFont& font);

  // Pictures, each placed at the logical rectangle `placed`. Begin answers whether the picture's
  // drawing is to be played now: in the block section into a new block named after the picture
  // (and every picture drawn inside it into that block too; one that has a block already is not
  // played), in the entities section inline when it has no block; a picture with a block becomes
  // an INSERT there and is not played. End closes the block its Begin opened.
  LQ_API bool PictureBegin(const void* picture, const LRCT& placed);
  LQ_API void PictureEnd(const void* picture);

  // A number as written: single precision, six decimals, trailing zeros and point removed, always
  // with a point whatever the locale.
  LQ_API static std::string Number(float value);
  // The DXF colour number of a window colour index.
  LQ_API LONG ColorNumber(LONG index) const;

 private:
  void Pair(int code, const char* value);
  void Pair(int code, const std::string& value) { Pair(code, value.c_str()); }
  void Num(int code, float value) { Pair(code, Number(value)); }
  void Int(int code, int value) { Pair(code, std::to_string(value)); }
  float X(LONG h) const;
  float Y(LONG v) const;
  static float Len(long long value) { return float(double(value) / 1008.0); }
  bool Gate();
  void PolyHead(LONG color);
  void Vertex(LONG h, LONG v, LONG color);
  // Centre and axes of the ellipse in a rectangle; tall is true when the major axis is vertical.
  void EllipseHead(const LRCT& rect, bool squareIsTall, bool& tall, LONG& ch, LONG& cv);

  std::string out_;
  std::string fileName_;
  bool monochrome_;
  std::string layer_ = "LAYER1";
  LRCT extents_{0, 0, 0, 0};
  LPNT pen_{0, 0};
  LRCT lastRect_{0, 0, 0, 0};
  bool haveRect_ = false;
  LRCT lastOval_{0, 0, 0, 0};
  bool haveOval_ = false;
  bool entitiesOpen_ = false;
  bool blockSection_ = false;
  bool blockOpen_ = false;
  bool anyEntity_ = false;
  // Block names by picture, eight hexadecimal digits counted per capture (an address could be
  // reused by a later picture, and does not fit eight digits).
  std::map<const void*, std::string> blocks_;
  unsigned blockCount_ = 0;
  int pictureDepth_ = 0;
  int blockDepth_ = 0;  // the picture depth whose Begin opened the block
  std::string savedLayer_;
  LRCT savedExtents_{0, 0, 0, 0};
  LONG progressDone_ = 0;
  LONG progressTotal_ = 0;
};
