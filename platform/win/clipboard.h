#pragma once
// The system clipboard as the library's clipboard module sees it: formats by number (the three
// standard ones it uses and names registered at run time), each carried under one MIME type, and
// one data object that is read in place or replaced whole.

#include <QByteArray>
#include <QString>

class QMimeData;

namespace win {

inline constexpr unsigned CF_TEXT = 1;
inline constexpr unsigned CF_BITMAP = 2;
inline constexpr unsigned CF_ENHMETAFILE = 14;

// The number of a format registered by name: the same number for the same name (compared without
// case) for the life of the process, 0xC000 and up; 0 for a null or empty name.
unsigned RegisterClipboardFormat(const char* name);
// The MIME type a format travels under: text/plain, image data, image/x-emf, and registered names
// as named Windows-style formats so that their names stay their identity. Empty for an unknown
// number.
QString ClipboardFormatMime(unsigned format);

// What the clipboard holds now (never null; owned by the clipboard, valid until it changes).
// Without a GUI application the clipboard is one in-process data object.
const QMimeData* ClipboardData();
// Hands a data object to the clipboard, which takes it over and drops what it held.
void ClipboardSet(QMimeData* data);

}  // namespace win
