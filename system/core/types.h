#pragma once
// The sizes of the library's interface.
//
// The interface was laid out for a machine whose `long` and pointers are 32 bits. Here `long` and
// pointers are 64 bits, so the interface says what it means:
// - Where a size is given (a "long" field of a record, a trace code, a 16-bit capacity), the
//   type is fixed-width: LONG and ULONG are 32 bits, SHORT and USHORT 16 bits. Records built from
//   them (LPNT, LRCT) have the same layout on every machine.
// - Pointers, handles and the free "reference" values that often carry a pointer are native
//   (`void*`, `std::uintptr_t`); they are never squeezed into 32 bits.
// - The library's formatted print, called from C++, knows each argument's type (str.h): a LONG
//   prints as 32 bits with or without `l`, a pointer prints whole. Its C forms (va_list) read an
//   `int` for a plain integer conversion and a native `long` for `l`; their callers pass exactly
//   those types (PrintLong, PrintPtr).

#include <cstdint>
#include <string>

using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;

static_assert(sizeof(int) == 4, "plain integer conversions read a 32-bit int");
static_assert(sizeof(long) == sizeof(void*), "the l modifier reads a long that holds a pointer");

// What a caller of the print's C forms passes for %lx / %ld: a native long. A pointer goes through
// this, so its whole value is printed. (The type-safe front end takes the pointer itself.)
using PrintLong = long;
inline PrintLong PrintPtr(const void* p) {
  return static_cast<PrintLong>(reinterpret_cast<std::intptr_t>(p));
}

// A point of the library: vertical coordinate first.
struct LPNT {
  LONG v = 0;
  LONG h = 0;
};

// A rectangle of the library: vertical coordinates first; right and bottom are exclusive, and the
// rectangle is empty when top >= bottom or left >= right.
struct LRCT {
  LONG top = 0;
  LONG left = 0;
  LONG bottom = 0;
  LONG right = 0;
};

static_assert(sizeof(LPNT) == 8 && sizeof(LRCT) == 16, "records of fixed size");

// The class library's string, as the library's interface passes it: single-byte characters kept as
// bytes.
using CString = std::string;

// A loadable module's base object; defined by the module host.
class TskKovaModule;
