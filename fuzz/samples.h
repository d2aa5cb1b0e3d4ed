/*
 * Builds fixed sample elements, with no randomness, so the same arguments give the same fields
 * each time. The builders for single shapes set the common attributes from a seed first and then
 * their own geometry, while the group and the component are put together from those builders. A
 * switch on the kind number picks a builder, and the full list is made by running through the kind
 * numbers. Two helpers turn a list into block bytes and load bytes into a stream for reading. New
 * elements pass to the caller through unique pointers.
 */
#pragma once
// Elements of every kind with fields away from their defaults, for the seed corpus, the round
// trip tests and the block benchmark.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drawing/model/bitmap.h"
#include "drawing/model/block.h"
#include "drawing/model/component.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/group.h"
#include "drawing/model/junction.h"
#include "drawing/model/line.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"

namespace tarvo::samples {

// Attributes of the common record, all away from the defaults, the filler included.
inline void SetCommon(TElement& e, int seed) {
  // The two flags follow the seed's remainders, so the default seeds cover each combination: 1
  // sets both, 2 neither, 3 only NoFill and 4 only NoOutline.
  e.NoOutline = seed % 3 == 1;
  e.NoFill = seed % 2 == 1;
  e.PenWidth = 3 + seed % 7;
  e.PenColor = 0x102030u + std::uint32_t(seed);
  e.DashPattern = std::uint8_t(seed % 5);
  e.FillColor = 0x00C0FFu - std::uint32_t(seed);
  e.BrushStyle = std::uint8_t(seed % 8);
  // The first and last bytes are complements, for example 0x01 and 0xFE for seed 1, so shifted or
  // reversed filler shows up. The casts are needed because braces refuse to narrow an int.
  e.CommonFiller = {std::uint8_t(seed), 0xA5, 0x5A, 0x01, 0x80, std::uint8_t(~seed)};
}

inline std::unique_ptr<TLinie> Line(float x, float y, int seed = 1) {
  auto e = std::make_unique<TLinie>();
  SetCommon(*e, seed);
  e->P1 = {x, y};
  // Halves and quarters are exact in binary: from (100, 200) the end is (400.5, 159.75) without
  // rounding.
  e->P2 = {x + 300.5f, y - 40.25f};
  return e;
}

inline std::unique_ptr<TKreis> Ellipse(float x, float y, int seed = 2) {
  auto e = std::make_unique<TKreis>();
  SetCommon(*e, seed);
  e->Rect = {x, y, x + 100, y + 50};
  e->StartAngle = 0.5f;
  e->EndAngle = 2.25f;
  return e;
}

inline std::unique_ptr<TRechteck> Rectangle(float x, float y, int seed = 3) {
  auto e = std::make_unique<TRechteck>();
  SetCommon(*e, seed);
  e->Rect = {x, y, x + 80, y + 120};
  e->Rounding = 7.5f;
  return e;
}

// Shared by texts, pin labels and both labels of a component. It leaves the common attributes
// alone, and callers override single fields afterwards.
inline void SetTextFields(TText& t, float x, float y, const char* text) {
  t.SetText(text);
  t.Position = {x, y};
  t.Font.name = "Courier New";
  t.Font.height = 55;
  t.Font.bold = true;
  t.Font.underline = true;
  t.Font.color = 0x0000FF;
  t.Orientation = 1;
  t.RightAligned = true;
}

inline std::unique_ptr<TText> Text(float x, float y, int seed = 4) {
  auto e = std::make_unique<TText>();
  SetCommon(*e, seed);
  // The escape ends at the percent sign, which is no hex digit. It gives one byte above 0x7F, so
  // the text is not valid UTF-8.
  SetTextFields(*e, x, y, "U\xE4%PAGE%");
  return e;
}

inline std::unique_ptr<TPolyline> Polyline(float x, float y, int seed = 5) {
  auto e = std::make_unique<TPolyline>();
  SetCommon(*e, seed);
  // Must follow SetCommon, which gives pattern 0 for the default seed 5.
  e->DashPattern = 2;
  e->TwoColour = true;
  e->SecondColor = 0x00FF00;
  e->AddPoint({x, y});
  e->AddPoint({x + 50, y + 10});
  e->AddPoint({x + 50, y + 90.5f});
  return e;
}

inline std::unique_ptr<TPolygon> Polygon(float x, float y, int seed = 6) {
  auto e = std::make_unique<TPolygon>();
  SetCommon(*e, seed);
  // Keeps the polygon filled for odd seeds too, where SetCommon sets NoFill.
  e->NoFill = false;
  e->AddPoint({x, y});
  e->AddPoint({x + 40, y});
  e->AddPoint({x + 40, y + 30});
  e->AddPoint({x - 5, y + 35});
  return e;
}

inline std::unique_ptr<TLPunkt> Junction(float x, float y, int seed = 7) {
  auto e = std::make_unique<TLPunkt>();
  SetCommon(*e, seed);
  e->Centre = {x, y};
  return e;
}

inline std::unique_ptr<TPixelBitmap> Bitmap(float x, float y, int seed = 8) {
  auto e = std::make_unique<TPixelBitmap>();
  SetCommon(*e, seed);
  // Three pixels of 3 bytes make 9 bytes a row, which a DIB pads to 12, so the padding is
  // exercised as well.
  gdi::Dib dib(3, 2, 24);
  // The factor runs from 1 to 6, so the six pixels all differ; the largest, 0x60C120, still fits
  // 24 bits.
  for (int py = 0; py < 2; ++py)
    for (int px = 0; px < 3; ++px) dib.SetPixel(px, py, 0x102030u * std::uint32_t(1 + px + 3 * py));
  dib.SetPelsPerMeter(3780, 3780);
  e->Bitmap = std::move(dib);
  e->Rect = {x, y, x + 30, y + 20};
  return e;
}

inline std::unique_ptr<TTextRect> TextBlock(float x, float y, int seed = 9) {
  auto e = std::make_unique<TTextRect>();
  SetCommon(*e, seed);
  e->Rect = {x, y, x + 200, y + 90};
  e->Lines = {"first line", "", "third \xB5"};
  e->Alignment = 2;
  e->Orientation = 3;
  e->Font.name = "Times New Roman";
  e->Font.height = 33;
  e->Font.italic = true;
  e->Font.strikeOut = true;
  e->Font.color = 0x808000;
  return e;
}

inline std::unique_ptr<TKontakt> PinLabel(float x, float y, int seed = 10) {
  auto e = std::make_unique<TKontakt>();
  SetCommon(*e, seed);
  SetTextFields(*e, x, y, "GND");
  // Replaces the 55 that SetTextFields has just set, so the order matters.
  e->Font.height = 18;
  e->PinName = "A1";
  return e;
}

// A group holding a line and a group with a junction dot and a polygon.
inline std::unique_ptr<TGruppe> Group(float x, float y) {
  // The inner group is filled before it is moved into the outer one, which then owns it; the
  // pointer is null afterwards. Neither group goes through SetCommon.
  auto inner = std::make_unique<TGruppe>();
  inner->Members.push_back(Junction(x + 10, y + 10));
  inner->Members.push_back(Polygon(x + 20, y + 5));
  auto e = std::make_unique<TGruppe>();
  e->Members.push_back(Line(x, y));
  e->Members.push_back(std::move(inner));
  return e;
}

// A resistor-like component: graphics with a rectangle, two lines and a pin label, both labels
// set, automatic name R12.
inline std::unique_ptr<TBauteil> Component(float x, float y) {
  auto e = std::make_unique<TBauteil>();
  // Graphics and both labels are used without being created here, so the component's constructor
  // has to supply them.
  e->Graphics->Members.push_back(Rectangle(x, y));
  e->Graphics->Members.push_back(Line(x + 40, y - 50));
  e->Graphics->Members.push_back(Line(x + 40, y + 120));
  e->Graphics->Members.push_back(PinLabel(x + 45, y - 40));
  SetTextFields(*e->NameLabel, x + 90, y + 10, "R?");
  SetTextFields(*e->ValueLabel, x + 90, y + 60, "4k7");
  // SetTextFields gave both labels orientation 1; this makes the two differ.
  e->ValueLabel->Orientation = 0;
  e->AutoNumber = true;
  e->RequestValue = true;
  e->ShowValue = false;
  e->Description = "Resistor, 0.25 W";
  e->Prefix = std::string("R");  // assigning the literal trips a false -Wrestrict of GCC 12
  e->ConnectionOffset = {40, -50.5f};
  e->GridSpacing = 25;
  e->InPartsList = false;
  e->ListText = "metal film";
  e->SetNumber(12);
  return e;
}

// One element of the kind, made by the functions above.
inline std::unique_ptr<TElement> OfKind(int kind, float x = 100, float y = 200) {
  // A number outside the known kinds gives null, which callers must not put into a list unchecked.
  switch (kind) {
    case ekLinie:
      return Line(x, y);
    case ekKreis:
      return Ellipse(x, y);
    case ekRechteck:
      return Rectangle(x, y);
    case ekText:
      return Text(x, y);
    case ekPolyline:
      return Polyline(x, y);
    case ekPolygon:
      return Polygon(x, y);
    case ekGruppe:
      return Group(x, y);
    case ekBauteil:
      return Component(x, y);
    case ekLPunkt:
      return Junction(x, y);
    case ekPixelBitmap:
      return Bitmap(x, y);
    case ekTextRect:
      return TextBlock(x, y);
    case ekKontakt:
      return PinLabel(x, y);
    default:
      return nullptr;
  }
}

// The bytes of a block of the list.
inline std::vector<std::uint8_t> BlockBytes(const TElementList& list, bool selectedOnly = false) {
  // The bytes are returned by value, so they outlive the local stream.
  vcl::TMemoryStream s;
  SaveElementList(s, list, selectedOnly);
  return s.Bytes();
}

// A memory stream holding the bytes, positioned at its start.
inline void Fill(vcl::TMemoryStream& s, const std::vector<std::uint8_t>& bytes) {
  // Clearing first keeps the tail of longer earlier content from staying behind the new bytes.
  s.Clear();
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // Writing leaves the position at the end, where a reader would find nothing.
  s.SetPosition(0);
}

// One of each kind in kind order, so the bitmap is followed by another element.
inline TElementList AllKinds() {
  TElementList list;
  // Relies on ekKontakt being the highest kind and on no gaps below it, as a gap would add a null
  // element. The elements stand 10 units apart: kind 3 is at (30, 5).
  for (int kind = 0; kind <= ekKontakt; ++kind) list.push_back(OfKind(kind, 10.0f * kind, 5));
  return list;
}

}  // namespace tarvo::samples
