/*
 * Exchanges text, pictures and private blocks with the system clipboard, keeping one shared state
 * for the whole program. A write runs from ClpOpen(true) through the put functions, which fill a
 * pending data source, to ClpClose, which hands it over as a whole. The getters read the system
 * clipboard directly and do not look at the open flag. A private picture put this way sets a flag,
 * and ClpAppSwitchConvert later uses it to rebuild the clipboard contents with renderings added.
 */
#include "system/ui/clipboard.h"

#include <QMimeData>
#include <QString>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/gdi/cp1252.h"
#include "platform/win/clipboard.h"
#include "system/core/ini.h"
#include "system/core/memory.h"
#include "system/core/trace.h"
#include "system/core/trace_files.h"

namespace {

constexpr const char* kFormatDevEditor = "Lumicad DevEditor";
constexpr const char* kFormatDrawing = "Lumicad Drawing";
constexpr const char* kFormatPicture = "Lumicad Picture";

constexpr std::uint32_t kLocAlreadyOpen = 1028;
constexpr std::uint32_t kLocNoWrite = 1151;
constexpr std::uint32_t kLocNotFetched = 260;

struct State {
  std::unique_ptr<QMimeData> pending;  // present while open for writing
  bool open = false;
  bool picturePut = false;
  bool convertOnSwap = true;
  SHORT scaleA = 1, scaleB = 1;
  int colorsToBlack = -1;  // not read yet
  ClpRenderers renderers;
};

// Built on first use, so the state exists whichever function is called first.
State& S() {
  static State s;
  return s;
}

void Err(std::uint32_t location) {
  ERR(eErrorLevelLow, kTraceModuleSystem, kTraceFileClipboard, location, nullptr, 0);
}

QString Mime(unsigned format) {
  return win::ClipboardFormatMime(format);
}

// Any type other than eClpTypeDevEditor falls to the drawing format, so an unexpected value still
// yields a valid one.
unsigned PrivateFormat(eClpType type) {
  return win::RegisterClipboardFormat(type == eClpTypeDevEditor ? kFormatDevEditor
                                                                : kFormatDrawing);
}

unsigned PictureFormat() {
  return win::RegisterClipboardFormat(kFormatPicture);
}

// A copy of a block as the caller's memory; a zero-sized block is still a block.
void* CopyBlock(const QByteArray& bytes, unsigned* size) {
  if (static_cast<qulonglong>(bytes.size()) > kClpMaxBlock) {
    Err(kLocNotFetched);
    return nullptr;
  }
  const unsigned n = static_cast<unsigned>(bytes.size());
  // An empty block still gets one byte allocated, so that null keeps meaning absent or failed
  // while the reported size stays 0.
  void* block = SysMemAlloc(n ? n : 1);
  if (!block) {
    Err(kLocNotFetched);
    return nullptr;
  }
  if (n) std::memcpy(block, bytes.constData(), n);
  if (size) *size = n;
  return block;
}

// Null data is accepted only with size 0. Without a pending source, that is outside an open write,
// the put is refused and reported.
bool PutBlock(unsigned format, const void* data, unsigned size) {
  State& s = S();
  if (!s.pending || (size && !data)) {
    Err(kLocNoWrite);
    return false;
  }
  try {
    s.pending->setData(Mime(format),
                       QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
  } catch (const std::bad_alloc&) {
    Err(kLocNoWrite);
    return false;
  }
  return true;
}

// Closes the clipboard on every path out of the conversion.
struct CloseGuard {
  ~CloseGuard() { ClpClose(); }
};

}  // namespace

// Opens do not nest: a second one fails until ClpClose, and its caller must not close what it did
// not open. Only the program's own flag is set here; the system clipboard stays untouched until
// the close.
bool ClpOpen(bool forWriting) {
  State& s = S();
  if (s.open) {
    Err(kLocAlreadyOpen);
    return false;
  }
  s.open = true;
  if (forWriting) {
    s.picturePut = false;
    s.pending = std::make_unique<QMimeData>();
  }
  return true;
}

void ClpClose() {
  State& s = S();
  s.open = false;
  // After a read there is no pending source, so closing leaves the clipboard's contents alone.
  // Releasing the pointer also empties it, and later puts are refused until the next open for
  // writing.
  if (s.pending) win::ClipboardSet(s.pending.release());
}

bool ClpClear() {
  const bool opened = ClpOpen(true);
  // Closing at once hands over a data source without formats, which is what empties the clipboard.
  // The scale is reset even when the open failed.
  if (opened) ClpClose();
  S().scaleA = S().scaleB = 1;
  return opened;
}

bool ClpTextAvailable() {
  return win::ClipboardData()->hasText();
}

char* ClpTextGet(unsigned* length) {
  if (length) *length = 0;
  const QMimeData* d = win::ClipboardData();
  if (!d->hasText()) return nullptr;
  const QString text = d->text();
  // Equality is refused too, unlike for blocks, to leave room for the terminating zero: 67108863
  // characters plus the zero make exactly kClpMaxBlock.
  if (static_cast<qulonglong>(text.size()) >= kClpMaxBlock) {
    Err(kLocNotFetched);
    return nullptr;
  }
  const std::string bytes = gdi::QStringToCp1252(text);
  char* buffer = static_cast<char*>(SysMemAlloc(static_cast<unsigned>(bytes.size()) + 1));
  if (!buffer) {
    Err(kLocNotFetched);
    return nullptr;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = '\0';
  // Counted up to the first zero byte, so text with an embedded zero reports less than was copied:
  // "ab", zero, "c" gives 2.
  if (length) *length = static_cast<unsigned>(std::strlen(buffer));
  return buffer;
}

// Unlike the block puts, a refusal here is not reported as an error, only returned.
bool ClpTextPut(const char* text, unsigned length) {
  State& s = S();
  if (!s.pending || (length && !text)) return false;
  try {
    // The block ends at its first zero byte, as a text block does.
    const std::string bytes(text ? text : "", length);
    s.pending->setText(gdi::Cp1252ToQString(bytes.c_str()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ClpApplicationAvailable(eClpType type) {
  return win::ClipboardData()->hasFormat(Mime(PrivateFormat(type)));
}

void* ClpApplicationGet(eClpType type, unsigned* size) {
  if (size) *size = 0;
  const QMimeData* d = win::ClipboardData();
  const QString mime = Mime(PrivateFormat(type));
  if (!d->hasFormat(mime)) return nullptr;
  return CopyBlock(d->data(mime), size);
}

bool ClpApplicationPut(eClpType type, const void* data, unsigned size) {
  return PutBlock(PrivateFormat(type), data, size);
}

bool ClpPictureAvailable() {
  const QMimeData* d = win::ClipboardData();
  return d->hasFormat(Mime(PictureFormat())) || d->hasImage() ||
         d->hasFormat(Mime(win::CF_ENHMETAFILE));
}

void ClpPictureToBitmapOnAppSwap(bool on) {
  S().convertOnSwap = on;
}

void ClpPictureScaleSet(SHORT a, SHORT b) {
  S().scaleA = a;
  S().scaleB = b;
}

void ClpPictureScaleGet(SHORT& a, SHORT& b) {
  a = S().scaleA;
  b = S().scaleB;
}

bool ClpPicturePutPending() {
  return S().picturePut;
}

// The setting is cached as 0 or 1, and -1 makes the next call read the profile. Case is ignored,
// so "toblack" counts; any other value, the default "Yes" included, gives false.
bool ClpColorsToBlackGet() {
  State& s = S();
  if (s.colorsToBlack < 0) {
    char value[32];
    IniGetString(eIniSettings, "System", "ClipboardColors", "Yes", value, sizeof value);
    s.colorsToBlack = QString::fromLatin1(value).compare("ToBlack", Qt::CaseInsensitive) == 0;
  }
  return s.colorsToBlack == 1;
}

bool ClpPictureBlockPut(const void* data, unsigned size) {
  if (!PutBlock(PictureFormat(), data, size)) return false;
  // Set only after the block is in the pending source, so a refused put never triggers a
  // conversion.
  S().picturePut = true;
  return true;
}

void* ClpPictureBlockGet(unsigned* size) {
  if (size) *size = 0;
  const QMimeData* d = win::ClipboardData();
  const QString mime = Mime(PictureFormat());
  if (!d->hasFormat(mime)) return nullptr;
  return CopyBlock(d->data(mime), size);
}

QByteArray ClpEnhMetaFileGet() {
  const QMimeData* d = win::ClipboardData();
  const QString mime = Mime(win::CF_ENHMETAFILE);
  if (!d->hasFormat(mime)) return {};
  QByteArray bytes = d->data(mime);
  if (static_cast<qulonglong>(bytes.size()) > kClpMaxBlock) {
    Err(kLocNotFetched);
    return {};
  }
  return bytes;
}

bool ClpEnhMetaFilePut(const QByteArray& emf) {
  return PutBlock(win::CF_ENHMETAFILE, emf.constData(), static_cast<unsigned>(emf.size()));
}

QImage ClpBitmapGet() {
  const QMimeData* d = win::ClipboardData();
  if (!d->hasImage()) return {};
  QImage image = qvariant_cast<QImage>(d->imageData());
  // The limit applies to the decoded pixels: 4096 by 4096 at 4 bytes each is exactly 64 MiB and
  // still passes. Too large an image is treated as none, without an error.
  if (image.isNull() || static_cast<qulonglong>(image.sizeInBytes()) > kClpMaxBlock) return {};
  return image;
}

bool ClpBitmapPut(const QImage& image) {
  State& s = S();
  if (!s.pending || image.isNull()) {
    Err(kLocNoWrite);
    return false;
  }
  s.pending->setImageData(image);
  return true;
}

void ClpRenderersSet(const ClpRenderers& renderers) {
  S().renderers = renderers;
}

// Works in two passes, because handing over a new data source replaces everything on the
// clipboard: first copy out each format known here, then put the copies back with the renderings
// beside them. Nothing happens unless a private picture was put since the last run, conversion is
// switched on and a picture is still available.
void ClpAppSwitchConvert() {
  State& s = S();
  if (!s.picturePut || !s.convertOnSwap || !ClpPictureAvailable()) return;
  s.picturePut = false;

  // Everything the clipboard holds that this program can put back.
  struct Block {
    void* data = nullptr;
    unsigned size = 0;
    // Frees the getters' copies on every return, including the one taken when the second open
    // fails.
    ~Block() { SysMemFree(data); }
  };
  Block text, picture, app[2];
  QByteArray emf;
  QImage bitmap;
  {
    if (!ClpOpen(false)) {
      TraceNote("ClpAppSwitchConvert - open for reading failed");
      return;
    }
    // Declared inside its own scope so that the read is closed before the open for writing below,
    // which would otherwise be refused.
    CloseGuard close;
    text.data = ClpTextGet(&text.size);
    picture.data = ClpPictureBlockGet(&picture.size);
    emf = ClpEnhMetaFileGet();
    bitmap = ClpBitmapGet();
    for (int t = 0; t < 2; ++t) app[t].data = ClpApplicationGet(eClpType(t), &app[t].size);
  }
  if (!ClpOpen(true)) return;
  {
    CloseGuard close;
    if (text.data) ClpTextPut(static_cast<const char*>(text.data), text.size);
    if (picture.data) {
      ClpPictureBlockPut(picture.data, picture.size);
      const bool toBlack = ClpColorsToBlackGet();
      QImage rendered;
      // A rendering replaces the bitmap read from the clipboard only when the renderer succeeds;
      // if it is missing or fails, the one already there is put back. The metafile below follows
      // the same rule.
      if (s.renderers.bitmap &&
          s.renderers.bitmap(picture.data, picture.size, s.scaleA, s.scaleB, toBlack, rendered))
        bitmap = rendered;
      QByteArray renderedEmf;
      if (s.renderers.enhMetaFile && s.renderers.enhMetaFile(picture.data, picture.size, s.scaleA,
                                                             s.scaleB, toBlack, renderedEmf))
        emf = renderedEmf;
    }
    if (!bitmap.isNull()) ClpBitmapPut(bitmap);
    if (!emf.isEmpty()) ClpEnhMetaFilePut(emf);
    for (int t = 0; t < 2; ++t)
      if (app[t].data) ClpApplicationPut(eClpType(t), app[t].data, app[t].size);
  }
  // Putting the picture block back has set the flag again. Without this reset each later switch
  // would repeat the conversion.
  s.picturePut = false;
}

bool ClpModuleInit() {
  win::RegisterClipboardFormat(kFormatDevEditor);
  win::RegisterClipboardFormat(kFormatDrawing);
  win::RegisterClipboardFormat(kFormatPicture);
  // Forces the colour setting to be read afresh after each init.
  S().colorsToBlack = -1;
  return true;
}

void ClpModuleExit() {
  State& s = S();
  // An unfinished write is dropped and the flag cleared first, since the conversion opens the
  // clipboard itself and would fail on one still open.
  s.pending.reset();
  s.open = false;
  ClpAppSwitchConvert();
  // The system clipboard keeps what was handed to it: Qt passes the data on to the desktop's
  // clipboard keeper when the application ends.
}
