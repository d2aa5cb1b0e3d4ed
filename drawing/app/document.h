#pragma once
// The drawing container: one binary layout for drawings (*.TVX), single pages (*.BLT) and library
// pages (*.LIB), and the form files (*.TBK) beside it. This is the codec only; the main window
// gives it its pages and takes the pages it read.
//
// Drawing container: the magic as a short string of capacity 10 (length byte 7, "TARVO50", three
// zero bytes), i32 active page, i32 last page index, the page records in tab order, and in
// drawing files two option bytes. A page record: the name as a short string of capacity 30,
// i32 height and i32 width in mm, paper format byte, portrait byte, i32 grid, i32 horizontal and
// vertical scroll position, f32 zoom, the element-list block, then the horizontal and the vertical
// guide lines, each as i32 count - 1 and f32 positions.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model/block.h"
#include "drawing/model/errors.h"
#include "platform/vcl/stream.h"

namespace tarvo {

constexpr std::size_t PageNameCapacity = 30;
constexpr std::string_view DefaultFileMagic = "TARVO50";

// A file whose magic is not ours, or whose version letters are no number.
class ENotADrawing : public EFormatError {
 public:
  using EFormatError::EFormatError;
};

// The fixed fields of a page record, as stored. Values out of range stay as they were read, so a
// file opened and saved keeps its bytes; the page brings them into range where it uses them.
struct TPageFields {
  std::string PageName;  // Windows-1252 bytes, at most 30
  std::int32_t PageHeight = 210;
  std::int32_t PageWidth = 297;
  std::uint8_t PaperFormat = 2;
  std::uint8_t Portrait = 0;
  std::int32_t Grid = 10;
  std::int32_t ScrollX = 0;
  std::int32_t ScrollY = 0;
  float Zoom = 0.2f;
};

// One page as read from a file.
struct TPageRecord {
  TPageFields Fields;
  TElementList Elements;
  std::vector<float> HGuides;
  std::vector<float> VGuides;
};

enum class TContainerKind { Drawing, SinglePage, Library };

// What a container holds. Single-page and library containers hold one page and no options.
struct TDrawingContainer {
  std::int32_t Version = 50;  // from the magic's version letters
  std::int32_t ActivePage = 0;
  std::vector<TPageRecord> Pages;
  bool HasOptions = false;  // the option bytes were read (drawings of version 50 and later)
  bool ComponentPageNumbers = false;
  bool PageNumbers = false;
};

// --- Writing -------------------------------------------------------------------------------------

// The 11 bytes of the header: a short string of capacity 10 holding the magic.
void WriteContainerMagic(vcl::TStream& s, std::string_view fileMagic = DefaultFileMagic);
void WritePageFields(vcl::TStream& s, const TPageFields& f);
void WriteGuides(vcl::TStream& s, const std::vector<float>& positions);
// A whole page record from the page's own lists (nothing is copied).
void WritePage(vcl::TStream& s, const TPageFields& f, const TElementList& elements,
               const std::vector<float>& hGuides, const std::vector<float>& vGuides);
// A whole container of records held in memory (used by tests, the fuzz target, the benchmark).
void WriteContainer(vcl::TStream& s, const TDrawingContainer& c, TContainerKind kind,
                    std::string_view fileMagic = DefaultFileMagic);

// --- Reading -------------------------------------------------------------------------------------
// Readers validate: a short stream raises vcl::EReadError, impossible values EFormatError, and
// nothing is allocated from a count the remaining bytes cannot hold. FileVersion is the file's
// version while the records are read and the current one again on every way out.

// Reads the 11-byte header and returns the version its letters give; ENotADrawing when the first
// five letters differ from the magic's or the version letters are no decimal number.
std::int32_t ReadContainerMagic(vcl::TStream& s, std::string_view fileMagic = DefaultFileMagic);
TPageFields ReadPageFields(vcl::TStream& s);
std::vector<float> ReadGuides(vcl::TStream& s);
TPageRecord ReadPage(vcl::TStream& s, const TElementEvents& events);
TDrawingContainer ReadContainer(vcl::TStream& s, TContainerKind kind,
                                const TElementEvents& events = {},
                                std::string_view fileMagic = DefaultFileMagic);
// The same, with the events of each page's elements asked for just before the page's block is
// read (the page that will own them); `eventsFor` gets the page's index and fields.
using TPageEventsFor = std::function<TElementEvents(std::size_t index, const TPageFields& fields)>;
TDrawingContainer ReadContainer(vcl::TStream& s, TContainerKind kind,
                                const TPageEventsFor& eventsFor,
                                std::string_view fileMagic = DefaultFileMagic);

// --- Form files ----------------------------------------------------------------------------------

// Reads a whole form file into `list` (its elements marked background); on an error the list is
// left empty, so a caller replaces its form only with a complete one.
void ReadFormFile(vcl::TStream& s, TElementList& list, const TElementEvents& events);

// --- Values a page may use ----------------------------------------------------------------------

// The short and long side of paper format 1..8 in mm; 0, 0 for the free size and unknown indexes.
struct TPaperSides {
  std::int32_t Short = 0;
  std::int32_t Long = 0;
};
constexpr std::uint8_t PaperFormatCount = 9;  // 0 free size, 1..8 A3 A4 A5 B4 B5 C3 C4 C5
TPaperSides PaperFormatSides(int index);

// The sizes the page properties dialog offers, in mm.
constexpr std::int32_t MinPageSize = 1;
constexpr std::int32_t MaxPageSize = 999;

}  // namespace tarvo
