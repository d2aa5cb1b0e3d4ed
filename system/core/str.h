#pragma once
// Strings of the library: plain single-byte buffers whose capacity is always passed. The length of
// a text is the number of characters before its first zero byte or its capacity, whichever comes
// first; a buffer filled to its capacity carries no terminator, and results are terminated only
// when there is room. Operations that can lose characters set the process-wide truncation flag
// when they did and clear it when they did not; StrStringError reads and clears it.
//
// Heap texts handed out (StrNew, StrRes) are new[] copies: the caller deletes them with delete[].
// A null text reads as the empty text. A negative capacity counts as 0.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "system/core/export.h"
#include "system/core/types.h"

// Module initialisation: the first call clears the flag and returns true; later calls return
// false and change nothing.
LQ_API bool StrInit();
// Returns the truncation flag and clears it.
LQ_API bool StrStringError();

// A new heap copy of the text; null for a null text or when memory runs out.
LQ_API char* StrNew(const char* text);
// String resource `id` of the module (null = the library) as a new heap copy, or null.
LQ_API char* StrRes(TskKovaModule* module, SHORT id);

// Length up to the capacity (clears the flag; a null text gives 0 and leaves it).
LQ_API SHORT StrLength(const char* text, SHORT capacity);

// Copies the source, at most the destination capacity (flag: the source did not fit).
LQ_API void StrAssign(const char* source, SHORT sourceCapacity, char* destination,
                      SHORT destinationCapacity);
LQ_API void StrAssign(const CString& source, char* destination, SHORT capacity);
LQ_API void StrAssign(const char* source, SHORT capacity, CString& destination);
LQ_API CString StrToCString(const char* text, SHORT capacity);

// Appends the source until the destination capacity is reached (flag: not all of it fitted).
LQ_API void StrAppend(const char* source, SHORT sourceCapacity, char* destination,
                      SHORT destinationCapacity);
LQ_API void StrAppend(const char* source, SHORT capacity, CString& destination);
// destination = first then second, cut to the capacity (flag: something was cut). The destination
// may be one of the sources.
LQ_API void StrConcat(const char* first, SHORT firstCapacity, const char* second,
                      SHORT secondCapacity, char* destination, SHORT destinationCapacity);

// Inserts the source at the position. When the result would not fit or the position is outside
// the text, sets the flag and leaves the buffer unchanged; otherwise clears it.
LQ_API void StrInsert(const char* source, SHORT sourceCapacity, char* buffer, SHORT capacity,
                      SHORT position);
// Removes count characters at the position (past the end: the text is cut at the position). A
// position outside the text or a negative count sets the flag and changes nothing.
LQ_API void StrDelete(char* buffer, SHORT capacity, SHORT position, SHORT count);
// Copies exactly count characters from source[start], at most the capacity (flag: count exceeded
// the capacity). A negative start or count sets the flag and changes nothing.
LQ_API void StrCopy(const char* source, SHORT start, SHORT count, char* destination,
                    SHORT capacity);

// Index of the first occurrence of the pattern; 0 for an empty pattern, -1 when absent.
LQ_API SHORT StrPos(const char* pattern, SHORT patternCapacity, const char* text,
                    SHORT textCapacity);
// Negative, 0 or positive: the first differing character decides (as signed bytes), otherwise the
// shorter text is smaller.
LQ_API int StrCompare(const char* a, SHORT aCapacity, const char* b, SHORT bCapacity);
// Equal lengths and characters; without case sensitivity a-z compare as A-Z.
LQ_API bool StrEqualStr(const char* a, SHORT aCapacity, const char* b, SHORT bCapacity,
                        bool caseSensitive);
// Index of the first character of the text that is not in the set; the text length when all are.
LQ_API SHORT StrVerify(const char* text, SHORT textCapacity, const char* set, SHORT setCapacity);

// A 16-bit number: leading blanks, an optional "-", digits (wrapping). A blank or the end stops
// it; any other character stops it and sets the flag.
LQ_API SHORT StrDec2Bin(const char* text, SHORT capacity);
// Decimal text of the value ("%05i" when zero-padded, else "%i"), assigned with StrAssign.
LQ_API void StrBin2Dec(int value, bool zeroPadded, char* destination, SHORT capacity);

// Length-byte strings: byte 0 holds the length (0 to 255), the characters follow, no terminator.
// Zero-terminated to length-byte: at most capacity - 1 characters and never more than 255.
LQ_API void StrMod2Pas(const char* source, SHORT sourceCapacity, unsigned char* destination,
                       SHORT destinationCapacity);
// Length-byte to zero-terminated (flag: the length exceeded the capacity).
LQ_API void StrPas2Mod(const unsigned char* source, char* destination, SHORT capacity);

// Splits a numbered name such as "R12a" into prefix "R", number 12, suffix "a" and 2 digits. The
// number stays within 32767: a digit that would pass it ends the number and stays in the prefix.
// digitCount is the number of digits taken into the number. Any out pointer may be null.
LQ_API void StrSplitName(const char* name, SHORT capacity, char* prefix, SHORT prefixCapacity,
                         char* suffix, SHORT suffixCapacity, SHORT* number, SHORT* digitCount);
// Adds the step to the last number in the name: C9 -> C10, C10 - 1 -> C9 (C09 keeping the leading
// zero), abc -> abc1, "" -> 1. The flag follows the insert or delete of a digit (set when the
// longer name does not fit, the buffer then unchanged; cleared when it fits); a change of digits
// in place leaves it as it was.
LQ_API void StrIncName(char* buffer, SHORT capacity, SHORT step, bool keepLeadingZero);
// The same on a CString, in a buffer of its length + 6; a name too long for a 16-bit capacity is
// left unchanged with the flag set.
LQ_API void StrIncName(CString& name, SHORT step, bool keepLeadingZero);

// "#" one or more digits, "*" any run while text is left, "?" any one character; the rest match
// themselves (a-z as A-Z without case sensitivity). True when pattern and text end together.
LQ_API bool StrComparePattern(const char* pattern, SHORT patternCapacity, const char* text,
                              SHORT textCapacity, bool caseSensitive);
// Natural order, -1, 0 or 1: digit runs compare as numbers, empty names sort last, ties are broken
// by StrCompare of the whole texts.
LQ_API int StrCompareName(const char* a, SHORT aCapacity, const char* b, SHORT bCapacity,
                          bool ignoreCase);

// Tokenizer: the first call passes the text (it is copied), later calls pass null and the same
// cursor. Tokens end at the separator; adjacent separators give empty tokens. After the last token
// the next call frees the state, clears the cursor and returns null. Tokens stay valid until then.
// A first call does not read the cursor (it may be uninitialised), so a walk given up early keeps
// its state: walk to the end (the null) before starting another with the same cursor.
struct StrTokState;
LQ_API char* StrTok(const char* text, char separator, StrTokState** cursor);

// The library's formatted print. Conversions: d u o x X (integers), c (a character), s (a
// zero-terminated string), p (a length-byte string), r (two arguments: TskKovaModule* and a string
// id; the module's string resource), % (a percent sign). Flags "- 0 + space #", a "*" among the
// flags takes the width from the next argument, width, "." precision ("*" or digits), then "l" and
// "h" in that order. Any other conversion stops the engine and returns -1, leaving the output made
// so far (no terminator). A null string (s or p) prints nothing, not even its padding; a missing
// resource (r) prints as a padded empty string.
//
// Buffer variants do not know the buffer's size (size it for the longest output) and return the
// number of characters written plus one for the terminator; stream variants return the number of
// characters, or -1 for a null stream.
//
// C++ callers: Strsprintf and Strfprintf with arguments are the templates below, which pass every
// argument with its real type, so nothing depends on "l":
// - an integer prints in its own width: a 32-bit LONG -1 gives -1 with %d and %ld and ffffffff with
//   %x and %lx; a 64-bit value prints whole; "l" and "h" change nothing;
// - a pointer given to an integer conversion prints its whole address;
// - %s and %p take a char or unsigned char pointer (or a CString for %s), %r a module pointer and
//   an integer, "*" an integer, %c an integer (its low byte);
// - an argument that does not suit its conversion (a number for %s, a text for %c), or a missing
//   one, stops the engine as an unknown conversion does (-1);
// - a floating-point value or an object of another class does not compile.
//
// The C forms (the ... and va_list variants, for callers that cannot use the templates) read the
// arguments as C passes them, and their callers keep this rule: %d %u %o %x %X %c and "*" read an
// int; with "l" they read a native long (64 bits here), so a 32-bit LONG goes as (long)value or
// PrintLong, a ULONG as (unsigned long)value, and a pointer as PrintPtr(pointer) with %lx; %s and
// %p read a char pointer, %r a TskKovaModule* and an int.
LQ_API int Strsprintf(char* buffer, const char* format, ...);
LQ_API int Strvsprintf(char* buffer, const char* format, va_list arguments);
LQ_API int Strfprintf(std::FILE* stream, const char* format, ...);
LQ_API int Strvfprintf(std::FILE* stream, const char* format, va_list arguments);

// One argument of the print engine with the type its caller passed (built by StrPrintArgOf).
struct StrPrintArg {
  enum Kind : std::uint8_t {
    kMissing,
    kInt32,    // value: the int32 as int64
    kUInt32,   // value: the uint32
    kInt64,    // value: the int64
    kUInt64,   // value: the uint64 (as int64 bits)
    kPointer,  // pointer: any object pointer (its address)
    kBytes,    // pointer: a char, signed or unsigned char pointer (text for %s, %p)
    kModule,   // pointer: a TskKovaModule
    kNull,     // nullptr: a null text, module or pointer
  };
  Kind kind = kMissing;
  std::int64_t value = 0;
  const void* pointer = nullptr;
};

// The engine over typed arguments: what the templates call.
LQ_API int StrsprintfArgs(char* buffer, const char* format, const StrPrintArg* arguments,
                          std::size_t count);
LQ_API int StrfprintfArgs(std::FILE* stream, const char* format, const StrPrintArg* arguments,
                          std::size_t count);

namespace str_print {
template <class T>
inline constexpr bool kUnsupported = false;
}  // namespace str_print

template <class T>
StrPrintArg StrPrintArgOf(const T& v) {
  using D = std::decay_t<T>;
  StrPrintArg a;
  if constexpr (std::is_same_v<D, std::nullptr_t>) {
    a.kind = StrPrintArg::kNull;
  } else if constexpr (std::is_same_v<D, bool>) {
    a.kind = StrPrintArg::kInt32;
    a.value = v ? 1 : 0;
  } else if constexpr (std::is_enum_v<D>) {
    return StrPrintArgOf(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_integral_v<D>) {
    // As C promotes: narrower than int is an int.
    if constexpr (sizeof(D) < sizeof(int) ||
                  (sizeof(D) == sizeof(std::int32_t) && std::is_signed_v<D>)) {
      a.kind = StrPrintArg::kInt32;
      a.value = static_cast<std::int32_t>(v);
    } else if constexpr (sizeof(D) == sizeof(std::int32_t)) {
      a.kind = StrPrintArg::kUInt32;
      a.value = static_cast<std::uint32_t>(v);
    } else if constexpr (sizeof(D) == sizeof(std::int64_t) && std::is_signed_v<D>) {
      a.kind = StrPrintArg::kInt64;
      a.value = static_cast<std::int64_t>(v);
    } else if constexpr (sizeof(D) == sizeof(std::int64_t)) {
      a.kind = StrPrintArg::kUInt64;
      a.value = static_cast<std::int64_t>(static_cast<std::uint64_t>(v));
    } else {
      static_assert(str_print::kUnsupported<D>, "the library's print takes integers up to 64 bits");
    }
  } else if constexpr (std::is_same_v<D, CString>) {
    a.kind = StrPrintArg::kBytes;
    a.pointer = v.c_str();
  } else if constexpr (std::is_pointer_v<D>) {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
    if constexpr (std::is_same_v<Pointee, char> || std::is_same_v<Pointee, unsigned char> ||
                  std::is_same_v<Pointee, signed char>) {
      a.kind = StrPrintArg::kBytes;
      a.pointer = v;
    } else if constexpr (std::is_convertible_v<D, const TskKovaModule*>) {
      a.kind = StrPrintArg::kModule;
      a.pointer = static_cast<const TskKovaModule*>(v);
    } else if constexpr (std::is_function_v<Pointee>) {
      static_assert(str_print::kUnsupported<D>, "the library's print takes no function pointer");
    } else {
      a.kind = StrPrintArg::kPointer;
      a.pointer = static_cast<const void*>(v);
    }
  } else if constexpr (std::is_floating_point_v<D>) {
    static_assert(str_print::kUnsupported<D>,
                  "the library's print has no floating-point conversion");
  } else {
    static_assert(str_print::kUnsupported<D>,
                  "the library's print takes integers, pointers, texts and CString only");
  }
  return a;
}

// The type-safe front end: chosen over the C forms whenever arguments are passed.
template <class A, class... More>
int Strsprintf(char* buffer, const char* format, const A& first, const More&... more) {
  const StrPrintArg arguments[] = {StrPrintArgOf(first), StrPrintArgOf(more)...};
  return StrsprintfArgs(buffer, format, arguments, 1 + sizeof...(More));
}
template <class A, class... More>
int Strfprintf(std::FILE* stream, const char* format, const A& first, const More&... more) {
  const StrPrintArg arguments[] = {StrPrintArgOf(first), StrPrintArgOf(more)...};
  return StrfprintfArgs(stream, format, arguments, 1 + sizeof...(More));
}
