#pragma once
// Free functions beside the larger services: date and time texts, rectangle and point geometry on
// LRCT and LPNT, product version texts, and system queries.

#include <cstdint>
#include <string>

#include "system/core/export.h"
#include "system/core/types.h"

// The anchor points of a rectangle.
enum eUtlAnchor : int {
  eUtlAnchorCentre = 0,
  eUtlAnchorLeft = 1,    // middle of the left side
  eUtlAnchorTop = 2,     // middle of the top side
  eUtlAnchorRight = 3,   // middle of the right side
  eUtlAnchorBottom = 4,  // middle of the bottom side
  eUtlAnchorTopLeft = 5,
  eUtlAnchorTopRight = 6,
  eUtlAnchorBottomRight = 7,
  eUtlAnchorBottomLeft = 8,
};

// The operating system families the interface knows; this system answers the newest one.
enum eUtlOS : int {
  eUtlOSOld32 = 0,
  eUtlOSDesktop = 1,
  eUtlOSServerOld = 2,
  eUtlOSServer = 3,
};

// Display attributes asked of the library; every one answers 0.
enum eUtlAttr : int {};

// Dates and times. The output functions write at most capacity - 1 characters and a terminator;
// 0 writes nothing; a negative capacity writes the whole text (the caller's buffer must hold it).

// Seconds since 1970 (64 bits: a 32-bit count ends in 2038).
LQ_API std::int64_t UtlTimeGet();
// The local date of the time in the short or the long pattern: "yyyy", "yy", "mmmm" (month name),
// "mmm", "mm", "m", "dddd" (weekday name), "ddd", "dd", "d" in any case, the longest first; text
// between single quotes is copied as it stands.
LQ_API void UtlDate(bool shortForm, std::int64_t time, char* buffer, SHORT capacity);
// The local time as hour, separator, minutes, separator, seconds and suffix.
LQ_API void UtlTime(std::int64_t time, char* buffer, SHORT capacity);

// The date and time settings. This system has no profile of them, so they start as the defaults;
// the host may set others.
struct UtlDateTimeSettings {
  std::string longDate = "dddd', 'MMMM' 'd', 'yyyy";
  std::string shortDate = "yy/mm/dd";
  bool clock24 = false;
  std::string separator = ":";
  std::string am = "am";
  std::string pm = "pm";
};
// Not exported: set by the host (and tests).
const UtlDateTimeSettings& UtlDateTimeSettingsGet();
void UtlDateTimeSettingsSet(const UtlDateTimeSettings& settings);

// Geometry.
// The largest r with r x r <= n; 0 for n < 1.
LQ_API SHORT UtlSqrtFloor(SHORT n);
// Both empty, or all four fields equal.
LQ_API bool UtlRectIsEqual(const LRCT* a, const LRCT* b);
// The bounding rectangle, an empty input ignored (both empty: all zeros).
LQ_API void UtlRectUnion(LRCT* out, const LRCT* a, const LRCT* b);
// The bounding rectangle of both, empty or not.
LQ_API void UtlRectUnionEmpties(LRCT* out, const LRCT* a, const LRCT* b);
// The overlap; true when it is not empty.
LQ_API bool UtlRectIntersect(LRCT* out, const LRCT* a, const LRCT* b);
// Overlapping: the strips of a outside b (left, right, top, bottom; each only where b's edge lies
// strictly inside a), then those of b outside a. Otherwise a and b. Returns the count (at most 8).
LQ_API short UtlRectIntersectInvert(LRCT out[8], const LRCT* a, const LRCT* b);
// Clips the infinite line through p1 and p2 to the rectangle (inclusive edges top, left,
// bottom - 1, right - 1): true, with the ends in p1 and p2, when it meets the rectangle. A line
// meeting it in one point only gives that point twice. Positions are found in 1/14 units and cut
// toward zero.
LQ_API bool UtlRectIntersectLine(const LRCT* rect, LPNT* p1, LPNT* p2);
// Turns p about the centre by 90, 180 or 270 (counter-clockwise on the screen, where v grows
// downwards); any other angle keeps p.
LQ_API void UtlPntRotate(LPNT* out, LPNT p, LPNT centre, short angle);
// The normalised bounding rectangle of the turned top-left and bottom-right corners.
LQ_API void UtlRectRotate(LRCT* out, const LRCT* in, LPNT centre, short angle);
LQ_API void UtlRectAnchorToPnt(LPNT* out, const LRCT* rect, eUtlAnchor anchor);
// The rectangle moved so that its `to` anchor lies where its `from` anchor was.
LQ_API void UtlRectAnchorChange(LRCT* out, const LRCT* in, eUtlAnchor from, eUtlAnchor to);
// The anchor after the rectangle turned by 90, 180 or 270; other angles keep it.
LQ_API void UtlAnchorRotate(eUtlAnchor* out, eUtlAnchor anchor, short angle);
// The grid of cells of the cell's size that covers the area; both 0 when either is empty.
LQ_API void UtlRectSubRectCount(const LRCT* area, const LRCT* cell, SHORT* across, SHORT* down);
// Makes the cell the index-th of that grid, counted down the first column first. An index out of
// range gives the cell of index 0 and false; an empty grid leaves the cell and gives false.
LQ_API bool UtlRectSubRectGet(const LRCT* area, LRCT* cell, SHORT index);

// Product versions, from the library's string resources 114, 113 and 112; 0 or "" without them.
LQ_API ULONG UtlGetProductVersionInt();
LQ_API CString UtlGetProductVersionShort();
LQ_API CString UtlGetProductVersionLong();

// Progress in the main frame's status bar. Open shows the formatted status text (at most 999
// characters; the C rule of Strsprintf for its arguments) and is false without a main frame;
// Percent advances the indicator; Close ends it and empties the status text.
LQ_API bool UtlProgressOpen(const char* format, ...);
LQ_API void UtlProgressPercent(LONG done, LONG total);
LQ_API void UtlProgressClose();
// The splash screen is not offered: Open is false, the others are the progress's.
LQ_API bool UtlSplashOpen(const char* format, ...);
LQ_API void UtlSplashPercent(LONG done, LONG total);
LQ_API void UtlSplashClose();

// System.
LQ_API eUtlOS UtlOS();
// The station's name, found once: "ComputerName" of section "network" of "system.ini" in the OS
// base folder when it has two characters or more, else the environment variable "LQSTATION",
// else "unknown"; at most 31 characters.
LQ_API const char* UtlNetworkStationName();
// Not exported: the name is found afresh at the next call.
void UtlNetworkStationNameForget();
// The bytes the system can still give (available memory and free swap), in 64 bits.
LQ_API std::uint64_t UtlMemoryFree();
// Plays nothing: true when a non-empty name is a file in the program folder.
LQ_API bool UtlSoundPlay(const char* name);
LQ_API LONG UtlAttrGet(eUtlAttr attribute);

// Not exported: tests answer the free-memory query (null restores the system's answer).
void UtlMemoryFreeOverride(std::uint64_t (*query)());
