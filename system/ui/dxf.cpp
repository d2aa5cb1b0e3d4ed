/*
 * Turns drawing calls into the groups of an ASCII DXF file, collected in one string and written to
 * disk only at the end. Open comes first, as it sets the extents that coordinates are measured
 * from; then an optional block section, the entities and Close. Calls that produce an entity first
 * ask a common gate, which opens the entities section when needed and drops loose drawing in the
 * block section. Nothing resets the state, so an object serves one capture.
 */
#include "system/ui/dxf.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system/core/util.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Writes bytes to a new temporary file beside the target, flushes it and renames it into place.
bool WriteReplacing(const std::string& target, const std::string& bytes) {
  if (target.empty()) return false;
  // Being in the target's own directory keeps the rename within one file system, where it replaces
  // the target in one step.
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp gives access to the owner alone, so the file gets the mode of an ordinary new one; a
  // umask of 022 gives 0644. The umask can only be read by setting it, hence the put-back.
  bool ok = fchmod(
                fd, 0666 & ~[] {
                  const mode_t m = umask(0);
                  umask(m);
                  return m;
                }()) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += std::size_t(n);
    }
  }
  ok = ok && fsync(fd) == 0;
  // close stands first so that the descriptor is released even after an earlier failure.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

CTurboDXF::CTurboDXF(bool monochrome) : monochrome_(monochrome) {}

std::string CTurboDXF::Number(float value) {
  char buf[64];
  // to_chars never looks at the locale; fixed with six decimals is what "%f" gives.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, double(value), std::chars_format::fixed, 6);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  // 0.500000 becomes 0.5, and 2.000000 loses its point as well and becomes 2.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";  // a tiny negative value rounds to zero, not to a signed zero
  return s;
}

// Monochrome output and indexes without a case of their own both give 7, which DXF viewers show as
// black or white.
LONG CTurboDXF::ColorNumber(LONG index) const {
  if (monochrome_) return 7;
  switch (index) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 5;
    case 4:
    case 13:
      return 4;
    case 5:
      return 6;
    case 6:
      return 2;
    case 11:
      return 0;
    default:
      return 7;
  }
}

// A DXF group is one line with the code and one with the value; a line break inside the value
// would put all later lines out of step.
void CTurboDXF::Pair(int code, const char* value) {
  out_ += std::to_string(code);
  out_ += "\r\n";
  out_ += value;
  out_ += "\r\n";
}

float CTurboDXF::X(LONG h) const {
  return Len((long long)h - extents_.left);
}
// Measured upwards from the bottom edge: with bottom at 2016, a v of 1008 gives 1 inch.
float CTurboDXF::Y(LONG v) const {
  return Len((long long)extents_.bottom - v);
}

void CTurboDXF::Open(const char* fileName, const LRCT& extents) {
  fileName_ = fileName ? fileName : "";
  // Set before the first X or Y, which measure from it; the minimum thus comes out as 0, 0 and the
  // maximum as width and height in inches.
  extents_ = extents;
  Pair(0, "SECTION");
  Pair(2, "HEADER");
  Pair(9, "$EXTMIN");
  Num(10, X(extents.left));
  Num(20, Y(extents.bottom));
  Pair(9, "$EXTMAX");
  Num(10, X(extents.right));
  Num(20, Y(extents.top));
  Pair(0, "ENDSEC");

  Pair(0, "SECTION");
  Pair(2, "TABLES");
  Pair(0, "TABLE");
  Pair(2, "LTYPE");
  Int(70, 4);
  struct LineType {
    const char* name;
    const char* description;
    int count;
    const char* length;
    const char* elements[4];
  };
  // The length is the sum of the elements without their signs, as 0.5 + 0.3 = 0.8 for DASHED; a
  // positive element is a dash, a negative one a gap and 0 a dot. The count must match the
  // elements given.
  static const LineType kTypes[] = {
      {"CONTINUOUS", "Solid line", 0, "0.0", {}},
      {"DASHED", "Dashed line", 2, "0.8", {"0.5", "-0.3"}},
      {"DOT", "Dotted line", 2, "0.2", {"0.1", "-0.1"}},
      {"DASHDOT", "Dotted line", 4, "1", {"0.5", "-0.2", "0.1", "-0.2"}},
      {"SMALLDOT", "Small dotted", 2, "0.1", {"0", "-0.1"}},
      {"CENTER", "Centerline", 4, "1.1", {"0.8", "-0.1", "0.1", "-0.1"}},
  };
  for (const LineType& t : kTypes) {
    Pair(0, "LTYPE");
    Pair(2, t.name);
    Int(70, 64);
    Pair(3, t.description);
    Int(72, 65);
    Int(73, t.count);
    Pair(40, t.length);
    for (int i = 0; i < t.count; ++i) Pair(49, t.elements[i]);
  }
  Pair(0, "ENDTAB");

  Pair(0, "TABLE");
  Pair(2, "LAYER");
  Int(70, 1);
  Pair(0, "LAYER");
  Pair(2, "LAYER1");
  Int(70, 0);
  Int(62, 7);
  Pair(6, "CONTINUOUS");
  Pair(0, "ENDTAB");

  Pair(0, "TABLE");
  Pair(2, "STYLE");
  Pair(100, "AcDbSymbolTable");
  Int(70, 2);
  for (const char* style : {"Standard", "Style1"}) {
    Pair(0, "STYLE");
    Pair(2, style);
    Pair(3, std::strcmp(style, "Standard") == 0 ? "txt" : "romanc.shx");
    Int(70, 0);
    Pair(40, "0.0");
    Int(41, 0);
    Int(50, 0);
    Int(71, 0);
    Pair(42, "1.0");
  }
  Pair(0, "ENDTAB");

  Pair(0, "TABLE");
  Pair(2, "VIEW");
  Int(70, 0);
  Pair(0, "ENDTAB");
  Pair(0, "ENDSEC");
}

bool CTurboDXF::Close() {
  if (blockSection_) EndBlocks();
  // A capture without entities still gets its (empty) entities section, so ENDSEC has a SECTION.
  if (!entitiesOpen_) {
    Pair(0, "SECTION");
    Pair(2, "ENTITIES");
    entitiesOpen_ = true;
  }
  Pair(0, "ENDSEC");
  Pair(0, "EOF");
  return WriteReplacing(fileName_, out_);
}

bool CTurboDXF::StartBlocks() {
  // Blocks must precede the entities in the file. Gate sets anyEntity_ in the block section too,
  // so once something was drawn there a second block section is refused.
  if (anyEntity_ || blockSection_ || entitiesOpen_) return false;
  Pair(0, "SECTION");
  Pair(2, "BLOCKS");
  blockSection_ = true;
  return true;
}

bool CTurboDXF::EndBlocks() {
  if (!blockSection_) return false;
  Pair(0, "ENDSEC");
  blockSection_ = false;
  blockOpen_ = false;
  return true;
}

// Called before an entity is written; false means it must be left out. In the block section
// drawing outside a picture is dropped but still counted, and that count becomes the progress
// total for the entities section.
bool CTurboDXF::Gate() {
  anyEntity_ = true;
  if (blockSection_) {
    if (progressTotal_ == 0) UtlProgressPercent(10, 100);
    ++progressTotal_;
    return blockOpen_;
  }
  if (!entitiesOpen_) {
    Pair(0, "SECTION");
    Pair(2, "ENTITIES");
    entitiesOpen_ = true;
    // The block section stands for a tenth: 200 counted calls make done 20 and total 220, so 200
    // more calls bring done close to the total.
    progressDone_ = progressTotal_ / 10;
    progressTotal_ += progressDone_;
  } else {
    // Without a block section there is no total to report against.
    if (progressTotal_ > 0) UtlProgressPercent(progressDone_, progressTotal_);
    ++progressDone_;
  }
  return true;
}

void CTurboDXF::MoveTo(LONG h, LONG v) {
  pen_ = LPNT{v, h};
}

void CTurboDXF::Line(LONG h, LONG v, const WinTool& tool) {
  if (!Gate()) {
    // The pen moves even when the line is dropped, so the next line starts in the right place.
    pen_ = LPNT{v, h};
    return;
  }
  Pair(0, "LINE");
  Pair(8, layer_);
  Num(10, X(pen_.h));
  Num(20, Y(pen_.v));
  Pair(30, "0");
  Num(11, X(h));
  Num(21, Y(v));
  Pair(31, "0");
  Int(62, ColorNumber(tool.penColor));
  pen_ = LPNT{v, h};
}

void CTurboDXF::PolyHead(LONG color) {
  Pair(0, "POLYLINE");
  Pair(8, layer_);
  Pair(40, "0");
  Int(70, 0);
  Pair(41, "0");
  Int(66, 1);
  Int(62, color);
}

void CTurboDXF::Vertex(LONG h, LONG v, LONG color) {
  Pair(0, "VERTEX");
  Pair(8, layer_);
  Num(10, X(h));
  Num(20, Y(v));
  Pair(30, "0");
  Pair(40, "1");
  Pair(41, "1");
  Int(62, color);
}

void CTurboDXF::Rect(const LRCT& r, const WinTool& tool) {
  if (tool.penWidth == 0 || tool.pattern == 1 || tool.pattern == 2) return;
  if (haveRect_) {
    // A frame drawn around the last rectangle, one pen width outside it, is the same outline.
    const long long w = (long long)tool.penWidth * 14;
    // Each edge is tested on its own: with a pen width of 2 the outer left edge is 28 units less
    // than the last left edge.
    const LRCT& l = lastRect_;
    auto near = [](long long edge, long long last, long long outside) {
      return edge == last || edge == outside;
    };
    if (near(r.left, l.left, l.left - w) && near(r.top, l.top, l.top - w) &&
        near(r.right, l.right, l.right + w) && near(r.bottom, l.bottom, l.bottom + w))
      return;
  }
  if (!Gate()) return;
  const LONG c = ColorNumber(tool.penColor);
  PolyHead(c);
  Vertex(r.left, r.top, c);
  Vertex(r.left, r.bottom, c);
  Vertex(r.right, r.bottom, c);
  Vertex(r.right, r.top, c);
  Vertex(r.left, r.top, c);
  Pair(0, "SEQEND");
  // Recorded only when written, so a rectangle dropped by Gate does not suppress a later one.
  lastRect_ = r;
  haveRect_ = true;
}

void CTurboDXF::Polygon(const LPNT* points, SHORT count, const WinTool& tool) {
  if (!points || count <= 0) return;
  if (!Gate()) return;
  const LONG c = ColorNumber(tool.penColor);
  PolyHead(c);
  for (SHORT i = 0; i < count; ++i) Vertex(points[i].h, points[i].v, c);
  // The closing edge: the polyline is open, so the first point ends it again.
  if (count > 1) Vertex(points[0].h, points[0].v, c);
  Pair(0, "SEQEND");
}

// Writes the groups that full ellipses and arcs share; the caller adds the start and end
// parameters and the colour. Groups 11 and 21 hold the end of the major axis relative to the
// centre, so they use Len and not X or Y. Group 40 is the minor axis divided by the major, or 0
// when the major axis is zero.
void CTurboDXF::EllipseHead(const LRCT& r, bool squareIsTall, bool& tall, LONG& ch, LONG& cv) {
  const long long width = (long long)r.right - r.left;
  const long long height = (long long)r.bottom - r.top;
  ch = LONG(((long long)r.left + r.right) / 2);
  cv = LONG(((long long)r.top + r.bottom) / 2);
  tall = height > width || (squareIsTall && height == width);
  Pair(0, "ELLIPSE");
  Pair(8, layer_);
  Num(10, X(ch));
  Num(20, Y(cv));
  if (tall) {
    Pair(11, "0");
    Num(21, Len((long long)r.bottom - cv));
    Num(40, height ? float(double(width) / double(height)) : 0.0f);
  } else {
    Num(11, Len((long long)r.right - ch));
    Pair(21, "0");
    Num(40, width ? float(double(height) / double(width)) : 0.0f);
  }
}

void CTurboDXF::Oval(const LRCT& r, const WinTool& tool) {
  if (haveOval_ && r.top == lastOval_.top && r.left == lastOval_.left &&
      r.bottom == lastOval_.bottom && r.right == lastOval_.right)
    return;
  if (!Gate()) return;
  const LONG c = ColorNumber(tool.penColor);
  const long long width = (long long)r.right - r.left;
  const long long height = (long long)r.bottom - r.top;
  if (width == height) {
    const LONG ch = LONG(((long long)r.left + r.right) / 2);
    const LONG cv = LONG(((long long)r.top + r.bottom) / 2);
    Pair(0, "CIRCLE");
    Pair(8, layer_);
    Num(10, X(ch));
    Num(20, Y(cv));
    Pair(30, "0");
    // Taken from the height and not from the rounded centre, so a height of 1009 keeps its half
    // unit.
    Num(40, float(double(height) / 2.0 / 1008.0));
    Pair(39, "0");
    Int(62, c);
  } else {
    bool tall;
    LONG ch, cv;
    EllipseHead(r, false, tall, ch, cv);
    Pair(41, "0");
    Pair(42, "6.283185");
    Int(62, c);
  }
  lastOval_ = r;
  haveOval_ = true;
}

void CTurboDXF::Arc(const LRCT& r, LONG ha, LONG va, LONG hb, LONG vb, const WinTool& tool) {
  if (!Gate()) return;
  const LONG c = ColorNumber(tool.penColor);
  bool tall;
  LONG ch, cv;
  EllipseHead(r, true, tall, ch, cv);
  // Half axes along and across the major axis.
  const long double w = ((long double)r.right - r.left) / 2,
                    h = ((long double)r.bottom - r.top) / 2;
  const long double a = tall ? h : w, b = tall ? w : h;
  // The parameter of the point whose ray from the centre passes through (h, v), counted
  // counter-clockwise from the major axis with the vertical axis pointing up.
  auto param = [&](LONG ph, LONG pv) {
    const long double dh = (long double)ph - ch, dv = (long double)cv - pv;
    // The parameter is not the plain angle: on a wide ellipse with a = 2 and b = 1, a ray at 45
    // degrees gives atan2(2, 1), about 1.107. On a tall one the zero direction is up, so a point
    // straight to the left gives pi / 2.
    long double t = tall ? std::atan2(-dh * a, dv * b) : std::atan2(dv * a, dh * b);
    // atan2 is negative for half of the turn; -pi / 2 becomes 3 pi / 2.
    if (t < 0) t += 2 * kPi;
    return float(t);
  };
  // DXF sweeps counter-clockwise from 41 to 42, so the order of the two points matters.
  Num(41, param(ha, va));
  Num(42, param(hb, vb));
  Int(62, c);
}

void CTurboDXF::Text(LPNT point, const char* text, SHORT length, const WinFont& font) {
  if (!text || length <= 0) return;
  if (!Gate()) return;
  // A line break would end the value line; a caret starts a DXF control code, and "^ " is a caret.
  std::string value;
  for (std::size_t i = 0, n = strnlen(text, std::size_t(length)); i < n; ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch < 0x20 || ch == 0x7f)
      value += ' ';
    else if (ch == '^')
      value += "^ ";
    else
      value += char(ch);
  }
  Pair(0, "TEXT");
  Pair(8, layer_);
  Num(10, X(point.h));
  Num(20, Y(point.v));
  Pair(30, "0");
  // A size of 9 gives a height of 0.1 inch.
  Num(40, float(font.size / 90.0));
  Pair(1, value);
  Num(50, float(font.rotation));
  Int(62, ColorNumber(font.textColor));
}

bool CTurboDXF::PictureBegin(const void* picture, const LRCT& placed) {
  // The depth rises even when the answer is false, so a PictureEnd must follow in that case too.
  ++pictureDepth_;
  const auto known = blocks_.find(picture);
  if (blockSection_) {
    if (blockOpen_) return true;  // inside a picture being defined: into its block
    if (known != blocks_.end()) return false;
    char name[16];
    std::snprintf(name, sizeof name, "%08x", ++blockCount_);
    blocks_.emplace(picture, name);
    Pair(0, "BLOCK");
    Pair(2, name);
    Int(70, 64);
    Pair(10, "0");
    Pair(20, "0");
    Pair(30, "0");
    savedLayer_ = layer_;
    savedExtents_ = extents_;
    // Entities of the block get its name as their layer and are measured from the picture's lower
    // left corner, which is where INSERT later puts the block's origin.
    layer_ = name;
    extents_ = placed;
    blockOpen_ = true;
    blockDepth_ = pictureDepth_;
    return true;
  }
  if (known == blocks_.end()) return true;  // no block to insert: its entities go inline
  if (Gate()) {
    Pair(0, "INSERT");
    Pair(2, known->second);
    Pair(8, layer_);
    Num(10, X(placed.left));
    Num(20, Y(placed.bottom));
    Pair(30, "0");
    Pair(50, "0");
    Pair(41, "1");
    Pair(42, "1");
  }
  return false;
}

void CTurboDXF::PictureEnd(const void*) {
  // Only the End at the depth that opened the block closes it; nested pictures just lower the
  // depth.
  if (blockOpen_ && blockDepth_ == pictureDepth_) {
    Pair(0, "ENDBLK");
    layer_ = savedLayer_;
    extents_ = savedExtents_;
    blockOpen_ = false;
    blockDepth_ = 0;
  }
  if (pictureDepth_ > 0) --pictureDepth_;
}
