#pragma once
// The clipboard module: one interface to the system clipboard for text, pictures and the
// program's private data. Writes collect in a pending data source while the clipboard is open for
// writing and reach the system clipboard, all formats at once, when it closes.
//
// What comes from the clipboard is another program's data: blocks larger than kClpMaxBlock are
// refused, and a picture block is handed on as bytes for the picture reader to check.
//
// Buffers and blocks that the getters return belong to the caller, who frees them with
// SysMemFree.

#include <QByteArray>
#include <QImage>

#include "system/core/export.h"
#include "system/core/types.h"

enum eClpType : int {
  eClpTypeDrawing = 0,    // "Lumicad Drawing" (also every other value)
  eClpTypeDevEditor = 1,  // "Lumicad DevEditor"
};

// The largest block taken from the clipboard (text, private data, pictures).
inline constexpr unsigned kClpMaxBlock = 64u << 20;

// False (with an internal error) when the clipboard is already open. For writing: starts a new
// pending data source and forgets that a private picture was put.
LQ_API bool ClpOpen(bool forWriting);
// Hands a pending data source to the system clipboard.
LQ_API void ClpClose();
// Empties the clipboard and resets the rendering scale to (1, 1); the result of the open.
LQ_API bool ClpClear();

LQ_API bool ClpTextAvailable();
// A copy of the clipboard's text, zero-terminated; *length (may be null) counts the characters
// before the first zero byte. Null when there is no text.
LQ_API char* ClpTextGet(unsigned* length);
// Needs an open write: puts length bytes of text and a zero byte as the text format.
LQ_API bool ClpTextPut(const char* text, unsigned length);

LQ_API bool ClpApplicationAvailable(eClpType type);
// A copy of the type's private block; *size (may be null) its size. Null when absent.
LQ_API void* ClpApplicationGet(eClpType type, unsigned* size);
// Needs an open write: puts a copy of the bytes under the type's private format.
LQ_API bool ClpApplicationPut(eClpType type, const void* data, unsigned size);

// True when the clipboard holds the private picture format, a bitmap or an enhanced metafile.
LQ_API bool ClpPictureAvailable();
// Switches the renderings added for other programs when the application is switched away.
LQ_API void ClpPictureToBitmapOnAppSwap(bool on);
// The scale pair handed to the renderings.
LQ_API void ClpPictureScaleSet(SHORT a, SHORT b);
// "ClipboardColors" of section "System" is "ToBlack" (read once after the module's init).
LQ_API bool ClpColorsToBlackGet();

// The manager steps of the module host, and the conversion it runs when the application is
// switched away: a private picture put since the last conversion gets bitmap and enhanced
// metafile renderings beside it, so that other programs can paste it.
bool ClpModuleInit();
void ClpModuleExit();
void ClpAppSwitchConvert();

// --- The picture seam, inside the library. The picture module builds its picture operations
// (getting a picture from the clipboard, putting one) on these blocks, and installs the
// renderers the conversion uses.

// The private picture format: a picture's bytes in its most-significant-byte-first form.
// Needs an open write; marks that a private picture was put.
bool ClpPictureBlockPut(const void* data, unsigned size);
// A copy of the private picture block (null when absent or too large).
void* ClpPictureBlockGet(unsigned* size);
// An enhanced metafile's bytes on the clipboard (empty when none or too large), and putting one.
QByteArray ClpEnhMetaFileGet();
bool ClpEnhMetaFilePut(const QByteArray& emf);
// A bitmap on the clipboard (null when none), and putting one.
QImage ClpBitmapGet();
bool ClpBitmapPut(const QImage& image);

// Renderings of a private picture block for other programs; each returns false when it cannot.
struct ClpRenderers {
  bool (*bitmap)(const void* block, unsigned size, SHORT a, SHORT b, bool toBlack,
                 QImage& out) = nullptr;
  bool (*enhMetaFile)(const void* block, unsigned size, SHORT a, SHORT b, bool toBlack,
                      QByteArray& out) = nullptr;
};
void ClpRenderersSet(const ClpRenderers& renderers);

// For tests: the scale pair and whether a private picture was put since the last conversion.
void ClpPictureScaleGet(SHORT& a, SHORT& b);
bool ClpPicturePutPending();
