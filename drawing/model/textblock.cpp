/*
 * Keeps a block of text lines as one rectangle plus font, alignment and quarter-turn count, and
 * derives the hit region, redraw area, frame and text positions from these on demand. Moving,
 * scaling and mirroring change only the rectangle; a quarter turn also changes Orientation, which
 * Draw uses to pick the edge the lines start from. Saving and loading pass through the same fields
 * in the same order, so a change to one needs the same change in the other.
 */
#include "drawing/model/textblock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "drawing/model/errors.h"
#include "drawing/model/float_rect.h"
#include "drawing/model/globals.h"

namespace tarvo {

TTextRect::TTextRect() : TElement(ekTextRect) {}

gdi::Region TTextRect::GetRegion(gdi::Canvas& canvas) {
  const std::int64_t margin = std::int64_t(HitTolerance(canvas, false)) + HalfPenWidth();
  gdi::Region region = gdi::Region::FromRect(GrownDeviceRect(canvas, Rect, margin));
  region.Union(AnchorSquare(canvas, {Rect.x1, Rect.y1}));
  return region;
}

void TTextRect::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  const gdi::Rect r = FloatRectToRect(Rect);
  canvas.font = Font;
  canvas.brush.style = gdi::bsClear;
  // The selection colour goes only into the canvas's copy of the font, so the stored Font keeps
  // its own; the frame's pen takes its colour from that copy too.
  if (Selected) canvas.font.color = SelectedColor;
  const bool feedback = canvas.pen.mode == gdi::pmNotXor;

  if (!Printing) {
    canvas.pen.width = 0;
    canvas.pen.style = gdi::psDot;
    canvas.pen.color = canvas.font.color;
    ApplyFeedbackMode(canvas);
    canvas.Rectangle(r.left, r.top, r.right, r.bottom);
    canvas.pen.style = gdi::psSolid;
  }

  const std::int32_t orientation = NormalOrientation(Orientation);
  // The extent along the writing direction: the width for orientations 0 and 2, the height for 1
  // and 3, where lines run vertically.
  const std::int64_t size =
      orientation % 2 == 0 ? std::int64_t(r.right) - r.left : std::int64_t(r.bottom) - r.top;
  std::uint32_t align = gdi::TA_LEFT | gdi::TA_TOP;
  std::int64_t offset = 0;
  switch (Alignment) {
    case 1:
      align = gdi::TA_RIGHT | gdi::TA_TOP;
      offset = size;
      break;
    case 2:
      align = gdi::TA_CENTER | gdi::TA_TOP;
      offset = size / 2;  // towards zero
      break;
    default:
      break;  // 0, and codes no dialog writes, draw left
  }
  const std::uint32_t previousAlign = canvas.SetTextAlign(align);
  // Taken after the selection colour was set, so it carries that colour over to the turned font.
  // The font put back at the end is therefore the block's unturned one, not the one the canvas had
  // on entry.
  const gdi::Font previousFont = canvas.font;
  canvas.font = MakeTextFont(Font, orientation);
  canvas.font.color = previousFont.color;

  if (!feedback) {
    // A height of zero or less still advances by one unit, so lines neither pile up nor run
    // backwards.
    const std::int64_t h = std::max<std::int32_t>(Font.height, 1);
    std::int64_t step = 0;  // h·i
    for (const std::string& line : Lines) {
      gdi::Point origin;
      switch (orientation) {
        case 0:
          origin = {AddSat(r.left, offset), AddSat(r.top, step)};
          break;
        case 1:
          // Lines read upwards here and follow each other to the right: centred in a height of
          // 100, each starts 50 above the bottom.
          origin = {AddSat(r.left, step), AddSat(r.bottom, -offset)};
          break;
        case 2:
          origin = {AddSat(r.right, -offset), AddSat(r.bottom, -step)};
          break;
        default:
          origin = {AddSat(r.right, -step), AddSat(r.top, offset)};
          break;
      }
      canvas.TextRect(r, origin.x, origin.y, line);
      step = AddSat(0, step + h);
    }
  }

  canvas.font = previousFont;
  canvas.SetTextAlign(previousAlign);
}

void TTextRect::MoveBy(TFloatPoint d) {
  Rect = OffsetFloatRect(Rect, d);
}

TFloatRect TTextRect::GetBounds(gdi::Canvas&) {
  return Rect;
}

gdi::Rect TTextRect::GetDeviceRect(gdi::Canvas& canvas) {
  return GrownDeviceRect(canvas, Rect, std::int64_t(HitTolerance(canvas, true)) + UsedPenWidth());
}

void TTextRect::Scale(TFloatPoint origin, float fx, float fy) {
  // Font height and line pitch stay as they are, so a scaled block shows more or fewer lines, not
  // larger ones.
  Rect = KeepOneUnit(ScaleFloatRect(Rect, origin, fx, fy));
}

void TTextRect::Rotate90(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, RotatePoint90);
  // Adding 3 is one step back modulo 4: 0 becomes 3, and 3 becomes 2. Normalising first keeps a
  // huge stored value from overflowing in the addition.
  Orientation = NormalOrientation(NormalOrientation(Orientation) + 3);
}

void TTextRect::MirrorH(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, MirrorPointX);
}

void TTextRect::MirrorV(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, MirrorPointY);
}

gdi::Region TTextRect::GetAnchorRegion(gdi::Canvas& canvas) {
  return AnchorSquare(canvas, {Rect.x1, Rect.y1});
}

void TTextRect::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WriteFloatRect(s, Rect);
  s.WriteInt32(Orientation);
  s.WriteByte(Alignment);
  WriteFontFields(s, Font, FontFieldBytes);
  s.WriteInt32(std::int32_t(std::min<std::size_t>(Lines.size(), INT32_MAX)));
  for (const std::string& line : Lines) WriteShortString(s, line, TextBlockLineCapacity);
}

void TTextRect::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  Rect = ReadFloatRect(s);
  Orientation = s.ReadInt32();  // brought into 0 to 3 where it is used
  Alignment = s.ReadByte();
  const gdi::Font font = ReadFontFields(s, FontFieldBytes);
  const std::int32_t count = s.ReadInt32();
  // Every line takes at least five bytes; the count is checked, never used to allocate. A
  // negative count is no list the writer makes (it writes the lines it has): a format error
  // rather than a block read as empty.
  if (count < 0 || count > s.Remaining() / 5)
    throw EFormatError("Invalid drawing data: a text block has " + std::to_string(count) +
                       " lines");
  // Collected apart so that an error in the middle of the list leaves the old Lines and Font in
  // place; Rect, Orientation and Alignment are already replaced by then.
  std::vector<std::string> lines;
  for (std::int32_t i = 0; i < count; ++i) lines.push_back(ReadShortString(s, "a text block line"));
  Lines = std::move(lines);
  Font = font;
}

void TTextRect::SetColor(gdi::Color c) {
  TElement::SetColor(c);
  // Draw takes the text and frame colours from Font, so the colour has to be stored here as well.
  Font.color = c;
}

}  // namespace tarvo
