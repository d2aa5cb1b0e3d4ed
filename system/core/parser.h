#pragma once
// A small scanner for a module's own text files: the whole file in a RamArray (or an array the
// caller holds), delivered character by character with brace comments removed (they nest and may
// span statements), statements ended by line ends or by ";", and tokens read from character sets
// and numbers in decimal, hexadecimal (suffix H) or binary (suffix B).

#include <cstdint>

#include "system/core/export.h"
#include "system/core/types.h"

class FilePath;
class RamArray;

// Membership of the codes 0 to 127 (128 to 255 are never members); `all` is set for the set made
// from an empty text, which takes every character.
struct ParCharSet {
  std::uint8_t bits[16] = {};
  bool all = false;
};

// The statement terminator: the line end, or ";" for any other value.
enum ParMode : int {
  eParModeSemicolon = 0,
  eParModeLineEnd = 1,
};

class LQ_API ParSource {
 public:
  // Makes the three sets; the source starts closed (file end and statement end set).
  explicit ParSource(TskKovaModule* module);
  ParSource(const ParSource&) = delete;
  ParSource& operator=(const ParSource&) = delete;
  virtual ~ParSource();

  // Closes any previous source. With an array, scans it (the caller keeps it); otherwise reads the
  // file whole (an empty base name or `ask` runs the open dialog for a "txt" file). Positions on
  // the first character. 0, or -1 with the source closed when the file cannot be chosen, opened,
  // read completely or held in memory (or the array is not allocated).
  virtual SHORT ParOpen(FilePath* path, bool ask, RamArray* array, ParMode mode, bool trackFurthest,
                        bool keepControls);
  // Frees an array read from a file; file end and statement end become set.
  virtual void ParClose();
  // The set of the text's characters (at most capacity of them); an empty or null text gives the
  // set of all characters.
  virtual void ParCharSetInit(ParCharSet* set, const char* text, SHORT capacity);
  // Saves the position and moves to the next raw character: no comment, terminator or control
  // character handling.
  virtual void ParCharNextEscape();
  // Saves the position and moves to the next character, comments removed, the terminator ending
  // the statement, control characters made blanks (unless kept) and zero bytes skipped. Nothing
  // happens at a statement end or the file end.
  virtual void ParCharNext();
  // 0 at a statement end or the file end.
  virtual char ParCharCurrent();
  // A statement end or the file end.
  virtual bool ParStmtEnd();
  virtual bool ParFileEnd();
  // Skips the rest of the statement and moves to the first character of the next one.
  virtual void ParStmtNext();
  // The position of the current character.
  virtual LONG ParTell();
  // Reads the character at the position (brought into 0 to the length) with filtering, afresh:
  // file end, statement end, the statement's flags and the comment depth are cleared.
  virtual void ParSeek(LONG position);
  // Back to the position saved by the last move, token or blank skip.
  virtual void ParBackspace();
  virtual void ParBlanksSkip();
  // Saves the position, skips blanks and collects up to `maximum` characters into the buffer
  // (which holds maximum + 1 bytes) and terminates it: with the all-characters set up to a blank,
  // otherwise while they are in the set; characters beyond the maximum stay unread. Stops at a
  // statement end. True when it collected at least one.
  virtual bool ParToken(char* buffer, ParCharSet set, SHORT maximum);
  // A token of the number set read as a 16-bit decimal.
  virtual bool ParShort(SHORT* value);
  // A token of the number set: suffix H base 16, B base 2, else decimal; an optional "-"; digits
  // 0-9 and A-F up to the first that does not belong (32 bits, wrapping).
  virtual bool ParLong(LONG* value);
  virtual ParCharSet ParCharsNumGet();
  virtual ParCharSet ParCharsSrcNameGet();
  virtual ParCharSet ParCharsAllGet();

  // The furthest position read since the source was opened with trackFurthest (else 0).
  LONG ParFurthestGet() const { return furthest_; }

 private:
  LQ_HIDDEN void Move();
  LQ_HIDDEN unsigned char At(ULONG index);

  TskKovaModule* module_;
  RamArray* array_ = nullptr;
  bool owned_ = false;
  ULONG length_ = 0;
  ULONG next_ = 0;     // index of the next character to read
  ULONG current_ = 0;  // index of the current character
  ULONG saved_ = 0;
  char char_ = 0;
  bool fileEnd_ = true;
  bool stmtEnd_ = true;
  bool keepControls_ = false;
  bool lineMode_ = false;
  char terminator_ = ';';
  LONG depth_ = 0;
  bool delivered_ = false;
  bool commentBegan_ = false;
  bool trackFurthest_ = false;
  LONG furthest_ = 0;
  ParCharSet numbers_;
  ParCharSet names_;
  ParCharSet all_;
};

// Not exported: the number conversion of ParLong over a token's text.
LONG ParNumberConvert(const char* text);
