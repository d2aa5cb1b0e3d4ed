#pragma once
// The library's own settings in two text files of the classic ini form: the settings file
// "lq.ini" in the program folder and the state file "lqstate.ini" (in the program folder, or in
// the OS base folder when the settings file has "LocalStateFile" = true in section "System").
//
// Every read opens the file and scans it. Every write makes a complete new copy, "lqnew96.ert" in
// the file's folder (created exclusively, so two writers never share it), and renames it over the
// file; during the swap the previous file is also linked as "lqold96.ert". The file is therefore
// always whole: the old content or the new.
//
// Lines: a header "[name]" (blanks allowed around the name, only blanks after "]"), a key line
// "key = value" (the key printable up to the first "="; key and value trimmed of blanks), or any
// other line (comments begin with ";" or "/"), which writes keep and reads ignore. Names compare
// without regard to the case of letters; a section may occur more than once. Reads look at the
// first 1023 characters of a line and drop a trailing carriage return; writes copy every line they
// keep byte for byte, whatever its length, and end new lines as the file's first line ends.

#include <string>

#include "system/core/export.h"
#include "system/core/filepath.h"
#include "system/core/types.h"

enum eIniFile : int {
  eIniSettings = 0,  // "lq.ini"
  eIniState = 1,     // "lqstate.ini"
};

// Getters return true when the key was found (even when its value does not parse) and always fill
// their output: the value found or the default.

// The value trimmed and cut to capacity - 1 characters (the default likewise when the key is
// missing, the file cannot be read or section or key is null).
LQ_API bool IniGetString(eIniFile file, const char* section, const char* key,
                         const char* defaultText, char* buffer, SHORT capacity);
// The same with a capacity of 32000.
LQ_API bool IniGetString(eIniFile file, const char* section, const char* key,
                         const char* defaultText, CString& text);
// The line at the 0-based index among all non-header lines of the section, all its occurrences
// counted in order (blank and comment lines count): key and value of a key line, two empty texts
// for any other line. False when the section has fewer lines.
LQ_API bool IniGetLine(eIniFile file, const char* section, int index, char* key, SHORT keyCapacity,
                       char* value, SHORT valueCapacity);
LQ_API bool IniGetLine(eIniFile file, const char* section, int index, CString& key, CString& value);
// Writes "key = value" first in the first occurrence of the section and drops the key's other
// lines in every occurrence; a missing section is appended. False, and the file unchanged, for a
// null text, an empty key or section, a line break in any text, a key containing "=" or beginning
// with ";" or "/" or holding a control character, a section containing "]", or a failed write.
LQ_API bool IniSetString(eIniFile file, const char* section, const char* key, const char* value);

// "yes", "on", "true" and "no", "off", "false" in any case; anything else gives the default.
LQ_API bool IniGetBool(eIniFile file, const char* section, const char* key, bool defaultValue,
                       bool& value);
LQ_API bool IniGetBool(eIniFile file, const char* section, const char* key, bool defaultValue,
                       int& value);
// "True" / "False".
LQ_API bool IniSetBool(eIniFile file, const char* section, const char* key, bool value);
LQ_API bool IniSetBool(eIniFile file, const char* section, const char* key, int value);
// A decimal number within the range of int; otherwise the default (0 for the short form).
LQ_API bool IniGetInt(eIniFile file, const char* section, const char* key, int defaultValue,
                      int& value);
LQ_API bool IniGetInt(eIniFile file, const char* section, const char* key, int& value);
LQ_API bool IniSetInt(eIniFile file, const char* section, const char* key, int value);
// "0x" or "0X" and hexadecimal digits (32 bits), or a colour name (any case): Red 1, Green 2,
// Blue 3, Cyan 4, Magenta 5, Yellow 6, Black 7, Dark Gray 8, Gray 9, Light Gray 10, White 11,
// Foreground 0xAA000000, Background 0xAA000001; otherwise the default.
LQ_API bool IniGetColor(eIniFile file, const char* section, const char* key, LONG defaultValue,
                        LONG& value);
// Four decimal numbers: left, top, right, bottom; missing ones read as 0.
LQ_API bool IniGetRect(eIniFile file, const char* section, const char* key,
                       const LRCT& defaultValue, LRCT& value);
LQ_API bool IniSetRect(eIniFile file, const char* section, const char* key, const LRCT& value);
// The first two always set the path (the value or the default); the last sets it only when the
// key is found. The value goes through FileStringSet.
LQ_API bool IniGetFilePath(eIniFile file, const char* section, const char* key,
                           const FilePath& defaultValue, FilePath& value);
LQ_API bool IniGetFilePath(eIniFile file, const char* section, const char* key,
                           const char* defaultText, FilePath& value);
LQ_API bool IniGetFilePath(eIniFile file, const char* section, const char* key, FilePath& value);
LQ_API bool IniSetFilePath(eIniFile file, const char* section, const char* key, FilePath& value);

// A font's text form: the face in double quotes, " Bold" and " Italic" as the style has them
// (bit 0 bold, bit 1 italic), a blank and the size in points ("Arial" Bold 10). The window
// framework's IniGetFont and IniSetFont carry its font record through these.
//
// Reading starts from what face (64 bytes), size and style hold (the default font) and takes from
// the value, left to right: a quoted face of at most 62 characters (a longer one is skipped), a
// number as the size, "Bold" and "Italic" (any case) added to the style, any other run of letters
// and digits of at most 63 as an unquoted face; other characters are skipped.
inline constexpr int kIniFaceCapacity = 64;
LQ_API bool IniGetFontParts(eIniFile file, const char* section, const char* key, char* face,
                            SHORT& size, USHORT& style);
// False for a null face or one holding a double quote or a line break.
LQ_API bool IniSetFontParts(eIniFile file, const char* section, const char* key, const char* face,
                            SHORT size, USHORT style);

// Not exported: the module host starts and ends the module.
//
// Finds both files (names in the program folder match without regard to case) and reads
// "LocalStateFile"; the module also does this on first use. True.
bool IniModuleInit();
void IniModuleExit();
// The file's path as the module found it.
std::string IniPathGet(eIniFile file);

// The same reads and writes on a file named by its path, for the module and its tests.
bool IniReadString(const std::string& path, const char* section, const char* key,
                   std::string& value);
bool IniReadLine(const std::string& path, const char* section, int index, std::string& key,
                 std::string& value);
bool IniWriteString(const std::string& path, const char* section, const char* key,
                    const char* value);
// The font text read over the parts (see IniGetFontParts).
void IniFontParse(const char* text, char* face, SHORT& size, USHORT& style);
