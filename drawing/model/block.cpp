/*
 * Turns element lists into counted blocks and back, with a version marker in front for
 * backgrounds. Each element is made by the factory from its kind byte, given its events and then
 * left to read its own record. Records consult the global FileVersion while they load, so it must
 * be set before a block is read. LoadBackgroundBlock does this itself; a caller that uses
 * ReadBackgroundMarker and AppendBackgroundBlock separately has to do it between the two.
 */
#include "drawing/model/block.h"

#include <limits>
#include <string>

#include "drawing/model/component.h"
#include "drawing/model/errors.h"
#include "drawing/model/factory.h"
#include "drawing/model/globals.h"
#include "drawing/model/record.h"

namespace tarvo {

namespace {

// The version of files written before the background marker existed.
constexpr std::int32_t UnmarkedBackgroundVersion = 40;

// An empty list is stored as -1 and three elements as 2. The limit keeps the cast to 32 bits from
// changing the count.
void WriteCountMinusOne(vcl::TStream& s, std::size_t count) {
  if (count > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw vcl::EWriteError("Too many elements for one element list");
  s.WriteInt32(std::int32_t(count) - 1);
}

}  // namespace

void SetElementEvents(TElement& e, const TElementEvents& events) {
  e.OnTextChanged = events.OnTextChanged;
  e.OnSetupCanvas = events.OnSetupCanvas;
  // The parts of a component carry events of their own, so setting them on the component alone
  // would not reach its labels. The kind check is what makes the downcast valid.
  if (e.Kind == ekBauteil) {
    auto& c = static_cast<TBauteil&>(e);
    for (TElement* part :
         {static_cast<TElement*>(c.Graphics.get()), static_cast<TElement*>(c.NameLabel.get()),
          static_cast<TElement*>(c.ValueLabel.get())}) {
      part->OnTextChanged = events.OnTextChanged;
      part->OnSetupCanvas = events.OnSetupCanvas;
    }
  }
}

void WriteElement(vcl::TStream& s, TElement& e) {
  s.WriteByte(e.Kind);
  e.SaveToStream(s);
}

std::unique_ptr<TElement> ReadElement(vcl::TStream& s, const TElementEvents& events) {
  const std::uint8_t kind = s.ReadByte();
  std::unique_ptr<TElement> e = CreateElement(kind);
  if (!e) throw EFormatError("Invalid drawing data: unknown element kind " + std::to_string(kind));
  SetElementEvents(*e, events);
  e->LoadFromStream(s);
  return e;
}

void SaveElementList(vcl::TStream& s, const TElementList& list, bool selectedOnly) {
  std::size_t count = list.size();
  // The count precedes the elements in the stream, so the selected ones are counted in a pass of
  // their own. Its test must match that of the writing loop.
  if (selectedOnly) {
    count = 0;
    for (const auto& e : list) count += e->Selected ? 1 : 0;
  }
  WriteCountMinusOne(s, count);
  for (const auto& e : list)
    if (!selectedOnly || e->Selected) WriteElement(s, *e);
}

void LoadElementList(vcl::TStream& s, TElementList& list, const TElementEvents& events) {
  const std::int64_t count = ReadCountMinusOne(s, MinElementBytes, "an element");
  for (std::int64_t i = 0; i < count; ++i) list.push_back(ReadElement(s, events));
}

std::int32_t BackgroundMarker(std::string_view fileMagic) {
  if (fileMagic.size() >= 7) {
    // The digits follow five letters, at positions 5 and 6: "TARVO45" gives -(4 * 10 + 5) = -45.
    const char a = fileMagic[5], b = fileMagic[6];
    if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return -((a - '0') * 10 + (b - '0'));
  }
  return -CurrentFileVersion;
}

void SaveBackgroundBlock(vcl::TStream& s, const TElementList& list, std::string_view fileMagic) {
  s.WriteInt32(BackgroundMarker(fileMagic));
  std::size_t count = 0;
  for (const auto& e : list) count += e->Background ? 1 : 0;
  WriteCountMinusOne(s, count);
  for (const auto& e : list)
    if (e->Background) WriteElement(s, *e);
}

std::int32_t ReadBackgroundMarker(vcl::TStream& s) {
  const std::int64_t start = s.Position();
  const std::int32_t first = s.ReadInt32();
  // A count minus one is never below -1, so a smaller value must be a marker. A first value of 2
  // is the start of a three-element block and is read again as such; -50 means version 50.
  if (first >= -1) {
    s.SetPosition(start);
    return UnmarkedBackgroundVersion;
  }
  // The negation of this value does not fit in 32 bits, so it is refused before the sign is
  // turned.
  if (first == std::numeric_limits<std::int32_t>::min())
    throw EFormatError("Invalid background data: the version marker names no version");
  return -first;
}

std::size_t AppendBackgroundBlock(vcl::TStream& s, TElementList& list,
                                  const TElementEvents& events) {
  const std::size_t before = list.size();
  // The elements that came from the background stay background elements even when a later
  // one fails, so a failed read never adds to the foreground.
  struct MarkAppended {
    TElementList& list;
    std::size_t from;
    // Runs on normal return and while an exception unwinds. It works by index because appending
    // may move the vector's storage, and it leaves the elements before from as they were.
    ~MarkAppended() {
      for (std::size_t i = from; i < list.size(); ++i) list[i]->SetBackground(true);
    }
  } mark{list, before};
  LoadElementList(s, list, events);
  return list.size() - before;
}

std::size_t LoadBackgroundBlock(vcl::TStream& s, TElementList& list, const TElementEvents& events) {
  // The scope is opened before FileVersion changes, so that a bad marker or element cannot leave a
  // later read with the wrong version.
  FileVersionScope version(CurrentFileVersion);
  FileVersion = ReadBackgroundMarker(s);
  return AppendBackgroundBlock(s, list, events);
}

}  // namespace tarvo
