#include "drawing/model/text.h"

#include <algorithm>
#include <string>

#include "drawing/model/errors.h"
#include "drawing/model/globals.h"
#include "drawing/model/keystate.h"
#include "drawing/model/record.h"

namespace tarvo {

std::string ReadShortString(vcl::TStream& s, const char* what, std::size_t capacity) {
  const std::int32_t n = s.ReadInt32();
  if (n < 0 || std::size_t(n) > std::min(capacity, ShortStringCapacity))
    throw EFormatError(std::string("Invalid drawing data: ") + what + " has length " +
                       std::to_string(n));
  std::uint8_t buffer[ShortStringCapacity + 1];
  s.ReadBuffer(buffer, n + 1);
  // The length byte says how many of the n characters belong to the text.
  const std::size_t length = std::min<std::size_t>(buffer[0], std::size_t(n));
  return std::string(reinterpret_cast<const char*>(buffer + 1), length);
}

void WriteShortString(vcl::TStream& s, std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min({text.size(), capacity, ShortStringCapacity});
  s.WriteInt32(std::int32_t(n));
  s.WriteByte(std::uint8_t(n));
  s.WriteBuffer(text.data(), std::int64_t(n));
}

gdi::Font ReadFontFields(vcl::TStream& s, TFontFieldBytes& kept) {
  std::uint8_t face[FaceNameCapacity + 1];
  s.ReadBuffer(face, sizeof face);
  // The field has room for 20 characters whatever its length byte says, so a larger byte is cut
  // to the field rather than read past it.
  const std::uint8_t faceLength = std::min<std::uint8_t>(face[0], FaceNameCapacity);
  const std::uint8_t style = s.ReadByte();
  const gdi::Color color = s.ReadUInt32();
  const std::int32_t height = s.ReadInt32();

  gdi::Font font;
  font.name.assign(reinterpret_cast<const char*>(face + 1), faceLength);
  font.bold = (style & 1) != 0;
  font.italic = (style & 2) != 0;
  font.underline = (style & 4) != 0;
  font.strikeOut = (style & 8) != 0;
  font.color = color;
  font.height = height;
  std::copy(face + 1, face + sizeof face, kept.Face.begin());
  kept.FaceLength = face[0];
  kept.StyleHigh = style & 0xF0;
  return font;
}

void WriteFontFields(vcl::TStream& s, const gdi::Font& font, const TFontFieldBytes& kept) {
  std::uint8_t face[FaceNameCapacity + 1];
  const std::size_t n = std::min(font.name.size(), FaceNameCapacity);
  face[0] = std::uint8_t(n);
  std::copy(kept.Face.begin(), kept.Face.end(), face + 1);
  std::copy_n(font.name.begin(), n, face + 1);
  // A stored length beyond the field stays while the name is still the field's whole text.
  if (n == FaceNameCapacity && kept.FaceLength > FaceNameCapacity &&
      std::equal(kept.Face.begin(), kept.Face.end(), face + 1))
    face[0] = kept.FaceLength;
  s.WriteBuffer(face, sizeof face);
  std::uint8_t style = kept.StyleHigh & 0xF0;
  if (font.bold) style |= 1;
  if (font.italic) style |= 2;
  if (font.underline) style |= 4;
  if (font.strikeOut) style |= 8;
  s.WriteByte(style);
  s.WriteUInt32(font.color);
  s.WriteInt32(font.height);
}

gdi::Font DefaultTextFont() {
  gdi::Font font;
  font.name = "ARIAL";
  font.height = 40;
  font.color = 0;
  return font;
}

gdi::Font MakeTextFont(const gdi::Font& font, std::int32_t orientation) {
  // The platform's width, weight, character set, precision, quality and pitch parameters have
  // no counterpart here: width 0 is the face's own, and weight follows bold.
  gdi::Font turned = font;
  turned.height = std::max<std::int32_t>(font.height, 1);  // a stored 0 or less draws 1 high
  turned.escapement = 900 * NormalOrientation(orientation);
  return turned;
}

namespace {

// The logical rectangle grown by margin on every side, as device pixels.
gdi::Rect GrowToDevice(const gdi::Canvas& canvas, const gdi::Rect& r, std::int64_t margin) {
  const gdi::Point a = canvas.LPtoDP(OffsetPoint({r.left, r.top}, -margin, -margin));
  const gdi::Point b = canvas.LPtoDP(OffsetPoint({r.right, r.bottom}, margin, margin));
  return {a.x, a.y, b.x, b.y};
}

const char* DefaultText() {
  switch (Language) {
    case 0:
      return "Text";
    case 1:
      return "Label";
    default:
      return "";
  }
}

// Puts a font on the canvas for the life of a scope and the previous one back afterwards. The
// text colour stays the canvas's (a selected element has made it magenta).
class SelectTurnedFont {
 public:
  SelectTurnedFont(gdi::Canvas& canvas, const gdi::Font& turned)
      : canvas_(canvas), saved_(canvas.font) {
    const gdi::Color color = canvas.font.color;
    canvas.font = turned;
    canvas.font.color = color;
  }
  ~SelectTurnedFont() { canvas_.font = saved_; }
  SelectTurnedFont(const SelectTurnedFont&) = delete;
  SelectTurnedFont& operator=(const SelectTurnedFont&) = delete;

 private:
  gdi::Canvas& canvas_;
  gdi::Font saved_;
};

}  // namespace

TText::TText() : TText(ekText) {}

TText::TText(TElementKind kind) : TElement(kind) {
  SetText(DefaultText());
}

void TText::SetText(std::string_view s) {
  Text.assign(s.substr(0, ShortStringCapacity));
  if (OnTextChanged) OnTextChanged(this);
}

void TText::DrawTextAt(gdi::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view s) {
  SelectTurnedFont font(canvas, MakeTextFont());
  const std::uint32_t previous =
      canvas.SetTextAlign((RightAligned ? gdi::TA_RIGHT : gdi::TA_LEFT) | gdi::TA_TOP);
  canvas.TextOut(x, y, s);
  const gdi::Size extent = canvas.TextExtent(s);
  MeasuredWidth = extent.cx;
  MeasuredHeight = extent.cy;
  canvas.SetTextAlign(previous);
}

gdi::Rect TText::TextExtentRect(gdi::Canvas& canvas) {
  SelectTurnedFont font(canvas, MakeTextFont());
  const gdi::Point p = FloatPointToPoint(Position);
  const gdi::Size extent = canvas.TextExtent(DisplayText);
  const std::int64_t w = extent.cx;
  const std::int64_t h = extent.cy;
  const std::int64_t shift = RightAligned ? w : 0;
  gdi::Point a = p;
  gdi::Point b;
  switch (NormalOrientation(Orientation)) {
    case 0:
      b = OffsetPoint(p, w, h);
      a = OffsetPoint(a, -shift, 0);
      b = OffsetPoint(b, -shift, 0);
      break;
    case 1:
      b = OffsetPoint(p, h, -w);
      a = OffsetPoint(a, 0, shift);
      b = OffsetPoint(b, 0, shift);
      break;
    case 2:
      b = OffsetPoint(p, -w, -h);
      a = OffsetPoint(a, shift, 0);
      b = OffsetPoint(b, shift, 0);
      break;
    default:
      b = OffsetPoint(p, -h, w);
      a = OffsetPoint(a, 0, -shift);
      b = OffsetPoint(b, 0, -shift);
      break;
  }
  return NormalizeRect({a.x, a.y, b.x, b.y});
}

gdi::Region TText::GetRegion(gdi::Canvas& canvas) {
  gdi::Region region = AnchorSquare(canvas, Position);
  region.Union(gdi::Region::FromRect(
      GrowToDevice(canvas, TextExtentRect(canvas), HitTolerance(canvas, false))));
  return region;
}

void TText::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  const gdi::Point p = FloatPointToPoint(Position);
  canvas.font = Font;
  if (Selected) canvas.font.color = SelectedColor;
  if (canvas.pen.mode != gdi::pmNotXor) {
    // The owner brings DisplayText up to date.
    if (OnTextChanged) OnTextChanged(this);
    DrawContent(canvas, p);
    return;
  }
  // Drag feedback: a dotted frame of the extent only.
  canvas.brush.style = gdi::bsClear;
  canvas.pen.width = 0;
  canvas.pen.style = gdi::psDot;
  canvas.pen.color = canvas.font.color;
  ApplyFeedbackMode(canvas);
  const gdi::Rect r = TextExtentRect(canvas);
  canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  canvas.brush.style = gdi::bsSolid;
  canvas.pen.style = gdi::psSolid;
}

void TText::DrawContent(gdi::Canvas& canvas, gdi::Point p) {
  canvas.brush.style = gdi::bsClear;
  DrawTextAt(canvas, p.x, p.y, DisplayText);
  canvas.brush.style = gdi::bsSolid;
}

void TText::MoveBy(TFloatPoint d) {
  Position.x += d.x;
  Position.y += d.y;
}

TFloatRect TText::GetBounds(gdi::Canvas& canvas) {
  const gdi::Rect r = TextExtentRect(canvas);
  return {float(r.left), float(r.top), float(r.right), float(r.bottom)};
}

gdi::Rect TText::GetDeviceRect(gdi::Canvas& canvas) {
  return GrowToDevice(canvas, TextExtentRect(canvas), HitTolerance(canvas, true));
}

void TText::Scale(TFloatPoint origin, float fx, float fy) {
  Position = ScalePoint(Position, origin, fx, fy);
  const float f = fx == 1.0f ? fy : fx;
  // A height below 1 would be no font at all (also for a negative factor).
  Font.height = std::max(gdi::RoundEven(double(Font.height) * f), 1);
}

void TText::Rotate90(TFloatPoint centre) {
  Position = RotatePoint90(Position, centre);
  // Held Shift turns only the position, so the text stays readable.
  if (!ShiftDown()) Orientation = NormalOrientation(NormalOrientation(Orientation) + 3);
}

void TText::MirrorH(TFloatPoint centre) {
  Position = MirrorPointX(Position, centre);
  switch (NormalOrientation(Orientation)) {
    case 1:
      Position.x -= float(MeasuredHeight);
      break;
    case 3:
      Position.x += float(MeasuredHeight);
      break;
    default:
      RightAligned = !RightAligned;
      break;
  }
}

void TText::MirrorV(TFloatPoint centre) {
  Position = MirrorPointY(Position, centre);
  switch (NormalOrientation(Orientation)) {
    case 0:
      Position.y -= float(MeasuredHeight);
      break;
    case 2:
      Position.y += float(MeasuredHeight);
      break;
    default:
      RightAligned = !RightAligned;
      break;
  }
}

gdi::Region TText::GetAnchorRegion(gdi::Canvas& canvas) {
  return AnchorSquare(canvas, Position);
}

void TText::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WriteFloatPoint(s, Position);
  WriteShortString(s, Text);
  s.WriteInt32(Orientation);
  WriteFontFields(s, Font, FontFieldBytes);
  s.WriteBool(RightAligned);
}

void TText::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  Position = ReadFloatPoint(s);
  SetText(ReadShortString(s, "a text"));
  Orientation = s.ReadInt32();  // brought into 0 to 3 where it is used
  const gdi::Font font = ReadFontFields(s, FontFieldBytes);
  // An older record has no alignment byte: the text is left-aligned, whatever it was before.
  RightAligned = FileVersion >= 50 ? s.ReadBool() : false;
  Font = font;
}

void TText::SetColor(gdi::Color c) {
  TElement::SetColor(c);
  Font.color = c;
}

}  // namespace tarvo
