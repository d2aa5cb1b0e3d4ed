#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "drawing/model/element.h"
#include "platform/vcl/stream.h"

// The element-list block, the one format in which elements travel between pages, files, the
// undo history, the clipboard and the library: count - 1 (32 bits, signed), then per element its
// kind byte and its own record. The background block puts a version marker in front of it.
namespace tarvo {

// The fewest bytes an element takes in a block: a kind byte and an empty group's count.
constexpr std::int64_t MinElementBytes = 5;

// An owner list; the order is the drawing order.
using TElementList = std::vector<std::unique_ptr<TElement>>;

// The events an owner gives to every element it reads.
struct TElementEvents {
  TElementEvent OnTextChanged;
  TElementEvent OnSetupCanvas;
};

// Sets the events on the element and, for a component, on its graphics and both labels.
void SetElementEvents(TElement& e, const TElementEvents& events);

// Writes the kind byte and the element's record.
void WriteElement(vcl::TStream& s, TElement& e);
// Reads a kind byte and the record that follows into a new element that carries the events
// before its record is read (texts fire OnTextChanged while they read, groups pass the events to
// their members). A kind code above the last kind is a format error; a failed element is freed.
std::unique_ptr<TElement> ReadElement(vcl::TStream& s, const TElementEvents& events);

// Writes a block of all elements, or of the selected ones only, in list order.
void SaveElementList(vcl::TStream& s, const TElementList& list, bool selectedOnly);
// Reads a block and appends its elements to the list, not selected. When the stream fails inside
// the block the error propagates; the elements read before the failing one stay in the list.
void LoadElementList(vcl::TStream& s, TElementList& list, const TElementEvents& events);

// The marker of the background block: minus the two version digits of the file magic (-50 for
// "TARVO50"); a magic without them gives the current version's marker.
std::int32_t BackgroundMarker(std::string_view fileMagic);
// Writes the marker and a block of the elements whose Background is set.
void SaveBackgroundBlock(vcl::TStream& s, const TElementList& list,
                         std::string_view fileMagic = "TARVO50");
// Reads the first value of a background file and returns the version its block is read with: the
// marker's absolute value, or 40 for a file written before the marker existed (its first value is
// the block's count - 1, at least -1), in which case the stream is set back to where it was. A
// marker that names no version (INT32_MIN) is a format error.
std::int32_t ReadBackgroundMarker(vcl::TStream& s);
// Reads the block of a background file (its marker consumed) and makes the appended elements
// background elements. Returns the number of elements appended; on an error the elements read
// before it stay, marked.
std::size_t AppendBackgroundBlock(vcl::TStream& s, TElementList& list,
                                  const TElementEvents& events);
// A whole background file body: the marker, then the block read with the version the marker
// names. FileVersion is the current version again on every way out.
std::size_t LoadBackgroundBlock(vcl::TStream& s, TElementList& list, const TElementEvents& events);

}  // namespace tarvo
