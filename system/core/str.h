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
#include <cstdio>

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
// zero), abc -> abc1, "" -> 1. When the longer name does not fit, sets the flag and leaves the
// buffer unchanged.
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
struct StrTokState;
LQ_API char* StrTok(const char* text, char separator, StrTokState** cursor);

// The library's formatted print. Conversions: d u o x X (integers), c (a character), s (a
// zero-terminated string), p (a length-byte string), r (two arguments: TskKovaModule* and a string
// id; the module's string resource), % (a percent sign). Flags "- 0 + space #", a "*" among the
// flags takes the width from the next int, width, "." precision ("*" or digits), then "l" and "h"
// in that order. Plain integer conversions read an int; with "l" they read a native long (so a
// pointer passed through PrintPtr and printed with %lx is whole). Any other conversion stops the
// engine and returns -1, leaving the output made so far (no terminator). A null string (s or p)
// prints nothing, not even its padding; a missing resource (r) prints as a padded empty string.
//
// Buffer variants do not know the buffer's size (size it for the longest output) and return the
// number of characters written plus one for the terminator; stream variants return the number of
// characters, or -1 for a null stream.
LQ_API int Strsprintf(char* buffer, const char* format, ...);
LQ_API int Strvsprintf(char* buffer, const char* format, va_list arguments);
LQ_API int Strfprintf(std::FILE* stream, const char* format, ...);
LQ_API int Strvfprintf(std::FILE* stream, const char* format, va_list arguments);
