#pragma once
// Pictures: an opcode stream of drawing operations in picture units (one unit is 14 logical units,
// a point), recorded from a window's drawing and played back into any window, or an enhanced
// metafile.
//
// Stream layout: a 16-bit size word (written as 0), the frame (top, left, bottom, right, 16-bit
// each), the version opcode 0x11 with version 1, the opcodes (one byte each, then their operands)
// and 0xFF at the end. In format 0 every 16- and 32-bit field is stored least significant byte
// first; format 1 is the same stream with every such field reversed. Only format 0 is played or
// edited; the others are converted in place on first use.
//
// The stream is untrusted input (clipboard, documents, module resources): every walk checks each
// read against the capacity and each length against what remains, a corrupt stream ends the walk
// with an error (playback draws nothing of the opcode that was found corrupt, and nothing after
// it), and no allocation is sized by a stored count beyond the bytes present.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"
#include "system/core/util.h"
#include "system/ui/winfont.h"
#include "system/ui/wintypes.h"

class WinWindow;
class BitBitmap;
namespace gdi {
class Metafile;
}

enum ePicFormat : int {
  ePicFormatNative = 0,   // opcode stream, least significant byte first
  ePicFormatSwapped = 1,  // opcode stream, most significant byte first
  ePicFormatMetafile = 2  // an enhanced metafile and its rectangle
};

enum ePicError : int {
  ePicErrorNone = 0,
  ePicErrorNoData = 2,  // no buffer, or a capacity of 0
  ePicErrorHeader = 3,  // the version opcode is missing (or a rectangle set on a metafile)
  ePicErrorFailed = 4   // conversion or playback failed
};

enum ePicMirrorRotate : int {
  ePicTurnLeft = 0,        // a quarter turn to the left
  ePicTurnRight = 1,       // a quarter turn to the right
  ePicTurnHalf = 2,        // a half turn
  ePicUnchanged = 3,       // a plain copy
  ePicRisingDiagonal = 8,  // reflection on the rising diagonal
  ePicFallingDiagonal = 9,
  ePicMirrorLeftRight = 10,
  ePicMirrorTopBottom = 11
};

// The 32-bit signature that opens each private long comment: the letters, most significant byte
// first, of 'ZTRK'.
inline constexpr std::uint32_t kPicSignature = 0x5A54524Bu;

// The private long comments.
enum : SHORT {
  kPicCommentBitmapChunk = 3993,
  kPicCommentBitmap = 3994,
  kPicCommentTextInRect = 3995,
  kPicCommentBackColor = 3996,
  kPicCommentForeColor = 3997,
  kPicCommentRotation = 3998,
  kPicCommentFace = 3999
};

struct PicWalk;  // one walk over a stream, inside the library
// A routine of the opcode table: false goes on, true stops the walk.
using PicOpcodeRoutine = bool (*)(PicWalk& walk, std::uint8_t opcode);

class LQ_API PicPicture {
 public:
  explicit PicPicture(ePicFormat format);
  // Format 2 with a copy of the metafile and its frame (0.01 mm) times 10 / 33; a metafile that
  // cannot be read reports ERR and leaves an empty picture.
  explicit PicPicture(const gdi::Metafile* metafile);
  // Format 2 with a copy of the metafile and the rectangle as given (logical units).
  PicPicture(const gdi::Metafile* metafile, const LRCT& rect);
  PicPicture(const PicPicture&) = delete;
  PicPicture& operator=(const PicPicture&) = delete;
  virtual ~PicPicture();

  // A new picture of the same format and content (null when anything fails).
  virtual PicPicture* PicDuplicate(ePicMirrorRotate mode);
  virtual PicPicture* PicDuplicate();
  // Frees the contents and takes the module's picture resource `id` in format 1; false when the
  // host has none.
  virtual bool PicCreateRes(int id, TskKovaModule* module);
  // Frees the contents and allocates `size` bytes (not cleared); null when that fails.
  virtual std::uint8_t* PicBufferAlloc(ULONG size);
  virtual void PicBufferFree();
  virtual std::uint8_t* PicBufferGet();
  // The capacity; a recorded picture's exceeds its used length (PicSize) by less than 1000.
  virtual ULONG PicBufferSize();
  // Stores the format without converting.
  virtual ePicFormat PicFormatSet(ePicFormat format);
  virtual ePicFormat PicFormatGet();
  // Converts a stream in place to format 0 or 1 (a stream never becomes a metafile); the stream
  // is unchanged when the conversion fails.
  virtual ePicError PicTransmogrify(ePicFormat target);
  // The frame in logical units (picture units times 14).
  virtual ePicError PicRectGet(LRCT* rect);
  // The frame from logical units, each divided by 14 rounded half away from zero.
  virtual ePicError PicRectSet(LRCT* rect);
  // The used length: the offset just past the end opcode (the capacity when the stream has none);
  // 0 without data or when the stream is corrupt. The picture is not changed.
  virtual ULONG PicSize();
  // 0 without data; 1 for a version 1 header; else 2.
  virtual SHORT PicVersionGet();

  // Plays the picture into the window with its frame's top-left corner at (v, h), logical units.
  // A format-1 stream is converted to format 0 first. A null window draws nothing and answers 0.
  ePicError PicDraw(LONG v, LONG h, WinWindow* window);

  // Recording, called by the recording window's drawing operations with picture units.
  void PicCaptureStart(const LRCT& frame, WinWindow* window);
  // Writes the end opcode and puts the window's clip, tool and font back; false when a write
  // failed (then the recording is worthless).
  bool PicCaptureStop();
  void PicCaptureClipSet(const LRCT* rect);
  void PicCaptureLine(LONG v, LONG h);
  void PicCaptureMoveTo(LONG v, LONG h);
  void PicCaptureRect(const LRCT& rect);
  void PicCaptureRoundRect(const LRCT& rect, LONG cornerWidth, LONG cornerHeight);
  void PicCaptureOval(const LRCT& rect);
  void PicCaptureArc(const LRCT& rect, LONG h1, LONG v1, LONG h2, LONG v2);
  void PicCapturePolygon(const LPNT* points, SHORT count);
  void PicCaptureText(LONG v, LONG h, const char* text, SHORT length);
  void PicCaptureTextInRect(LONG v, LONG h, eUtlAnchor anchor, SHORT flags, SHORT length,
                            const char* text);
  void PicCaptureBitmap(const LRCT& rect);
  void PicCaptureComment(SHORT kind, LONG length, const void* data);

  // The metafile of a format-2 picture (null otherwise).
  const gdi::Metafile* PicMetafileGet() const { return metafile_; }
  // Inside the library: whether a write failed during the recording.
  bool PicWriteFailed() const { return writeError_; }

 private:
  friend struct PicWalk;
  friend class PicCaptureAccess;
  struct State {
    LONG fore = 0, back = 0;
    LONG backPattern = 0, fillPattern = 0, penPattern = 0;
    SHORT penSize = 1;
    LONG penMode = 1;
    char face[64] = {};
    SHORT style = 0, size = 10, rotation = 0;
    std::uint8_t textFlag = 0;
  };
  void StateFrom(const WinTool& tool, const WinFont& font);
  // Writing.
  bool Room(ULONG bytes);
  void Put8(std::uint8_t v);
  void Put16(LONG v);
  void Put32(std::uint32_t v);
  void PutRect(const LRCT& r);
  void PutBytes(const void* data, ULONG n);
  bool PenState();
  bool FillState();
  void TextState();
  void ColorFore(LONG color);
  void ColorBack(LONG color);
  void PrivateHead(SHORT kind, ULONG dataLength);
  void Shape(std::uint8_t fillOp, std::uint8_t frameOp, const LRCT& rect, LRCT& last,
             const SHORT* angles);
  ePicError HeaderCheck() const;

  ePicFormat format_;
  std::uint8_t* buffer_ = nullptr;
  ULONG capacity_ = 0;
  ULONG cursor_ = 0;
  bool writeError_ = false;
  bool readReported_ = false;
  gdi::Metafile* metafile_ = nullptr;
  LRCT metaRect_{};  // left, top, right, bottom as stored: kept as an LRCT in its own order

  // Recording.
  WinWindow* window_ = nullptr;
  bool firstText_ = false;
  LRCT savedClip_{};
  WinTool savedTool_{};
  WinFont savedFont_{};
  State cache_{};
  LONG cornerWidth_ = 0, cornerHeight_ = 0;
  LPNT penLocation_{};
  LRCT lastRect_{}, lastRoundRect_{}, lastOval_{}, lastArc_{};
};

// (a * b + h) / c with truncating division, h being c / 2 with the sign of a: a x b / c rounded
// half away from zero for positive c. A zero c gives 0.
LQ_API LONG PicScaleRound(LONG a, LONG b, LONG c);

// One row of the opcode table; any output may be null. True for the end opcode 0xFF.
LQ_API bool PicOpcodeInfoGet(std::uint8_t opcode, const char** name, SHORT* dataSize,
                             PicOpcodeRoutine* player, PicOpcodeRoutine* toSwapped,
                             PicOpcodeRoutine* toNative);

// Conversions between pictures and bitmaps, each through a temporary window (null on failure).
// The bitmap becomes a picture whose frame is the bitmap's rectangle; the picture becomes a
// bitmap at the scale scaleA / scaleB.
LQ_API PicPicture* UtlBitmapToPicture(BitBitmap* bitmap);
LQ_API BitBitmap* UtlPictureToBitmap(PicPicture* picture, SHORT scaleA, SHORT scaleB,
                                     bool monochrome);
// The same into an enhanced metafile in memory (a gdi::Metafile, freed with
// WinEnhMetaFileDelete); the flag is the capture's monochrome switch.
LQ_API void* UtlPictureToEnhMetaFile(PicPicture* picture, SHORT scaleA, SHORT scaleB, bool flag);

// Pictures on the clipboard. Get takes, in this order, an enhanced metafile (a format-2 picture
// with its own copy), the private picture block (a format-1 picture) or nothing: a bitmap alone
// reports an internal error and gives null. Put converts the picture to format 1 in place and puts
// its used bytes as the private block (the clipboard must be open for writing).
LQ_API PicPicture* ClpPictureGet();
LQ_API bool ClpPicturePut(PicPicture* picture);
// Installs the bitmap rendering the clipboard adds for other programs (called by the host after
// the clipboard's init).
void PicClipboardRenderersInstall();

// The host's resource loader for pictures: the bytes of resource `id` (type 1000) of the module;
// false when there is none. Installed by the module host; none at start.
using PicResourceLoader = bool (*)(TskKovaModule* module, int id, std::vector<std::uint8_t>& out);
PicResourceLoader PicResourceLoaderSet(PicResourceLoader loader);

// Inside the library: the tables the stream uses, for tests.
namespace pic {
// The colour constant the stream stores for a window colour, and back.
LONG ColorToQd(LONG color);
LONG QdToColor(LONG qd);
// The pattern mode of a window raster mode, and back.
LONG ModeToQd(LONG mode);
LONG QdToMode(LONG qd);
// The 8-byte pattern written for a pen or fill kind, and the kind a pattern plays as.
void PenPattern(LONG kind, std::uint8_t out[8]);
void FillPattern(LONG kind, std::uint8_t out[8]);
LONG PatternKind(const std::uint8_t pattern[8]);
// The stream's angle (degrees, 0 at twelve o'clock, clockwise) of a point on a rectangle's
// outline, and the point of an angle.
LONG PointAngle(const LRCT& rect, LPNT point);
LPNT AnglePoint(const LRCT& rect, LONG angle);
}  // namespace pic
