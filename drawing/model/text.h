#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/model/element.h"
#include "platform/gdi/canvas.h"
#include "platform/vcl/stream.h"

namespace tarvo {

// Texts of the element records: a 32-bit length n, then n + 1 bytes (a length byte and the
// characters). Texts are Windows-1252 bytes and stay bytes.
constexpr std::size_t ShortStringCapacity = 255;
// A stored length outside 0 to capacity (at most 255) is a format error; what names the field in
// the message.
std::string ReadShortString(vcl::TStream& s, const char* what,
                            std::size_t capacity = ShortStringCapacity);
// Writes at most capacity characters of text.
void WriteShortString(vcl::TStream& s, std::string_view text,
                      std::size_t capacity = ShortStringCapacity);

// The bytes of a stored font that carry no meaning: the face field's characters past the name,
// a length byte larger than the field, and the style bits above strike-out. A record read and
// written again keeps them.
struct TFontFieldBytes {
  std::array<std::uint8_t, 20> Face{};
  std::uint8_t FaceLength = 0;  // as stored; written back while the name is the field's 20
  std::uint8_t StyleHigh = 0;
};

// Font face names are stored in a 21-byte field: a length byte and up to 20 characters.
constexpr std::size_t FaceNameCapacity = 20;
// The font fields of the text records: face (21 bytes), style (bit 0 bold, 1 italic,
// 2 underline, 3 strike-out), colour, height. A face length byte above 20 names the whole field
// (the field has no more room, so the record stays in step) and is written back as it was. The
// height is kept as stored; MakeTextFont and the line step use at least 1.
gdi::Font ReadFontFields(vcl::TStream& s, TFontFieldBytes& kept);
// The face is cut to 20 characters.
void WriteFontFields(vcl::TStream& s, const gdi::Font& font, const TFontFieldBytes& kept);

// The font of a new text element: ARIAL, 40 drawing units high, black, no style.
gdi::Font DefaultTextFont();

// Orientations are quarter turns counter-clockwise; stored values outside 0 to 3 are kept as they
// were read and count modulo 4 where they are used.
inline std::int32_t NormalOrientation(std::int32_t o) {
  return ((o % 4) + 4) % 4;
}

// The platform font that draws in the given orientation: the element's face, height (at least 1)
// and style, turned by 90 degrees per quarter.
gdi::Font MakeTextFont(const gdi::Font& font, std::int32_t orientation);

// A single line of text at a position, turned in quarter turns and aligned left or right of it.
// What is drawn and measured is DisplayText, which the owner fills from Text when OnTextChanged
// fires (the owner expands text variables there).
class TText : public TElement {
 public:
  TText();

  std::int32_t MeasuredWidth = 0;   // text width measured at the last drawing
  std::int32_t MeasuredHeight = 0;  // text height measured at the last drawing
  std::string Text;                 // the entered text, at most 255 bytes; set through SetText
  TFloatPoint Position;             // reference point
  std::string DisplayText;          // the text as drawn; written by the owner only
  gdi::Font Font = DefaultTextFont();
  std::int32_t Orientation = 0;  // quarter turns counter-clockwise; as stored, used modulo 4
  bool RightAligned = false;     // Position is the right end of the text, in its own direction
  bool IsNameLabel = false;      // a component's name label
  TFontFieldBytes FontFieldBytes;

  // Text := s (cut to 255 bytes), then OnTextChanged fires.
  void SetText(std::string_view s);
  // Writes s at (x, y) with the turned font and the element's alignment, and measures it.
  void DrawTextAt(gdi::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view s);
  gdi::Font MakeTextFont() const { return tarvo::MakeTextFont(Font, Orientation); }
  // The logical rectangle that DisplayText covers, normalised.
  gdi::Rect TextExtentRect(gdi::Canvas& canvas);

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  gdi::Region GetAnchorRegion(gdi::Canvas& canvas) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
  TFloatPoint GetRefPoint() override { return Position; }
  void SetColor(gdi::Color c) override;

 protected:
  explicit TText(TElementKind kind);
  // The normal (not feedback) drawing at the rounded position, after OnTextChanged fired.
  virtual void DrawContent(gdi::Canvas& canvas, gdi::Point p);
};

}  // namespace tarvo
