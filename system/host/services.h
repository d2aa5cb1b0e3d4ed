#pragma once
// Services through which modules reach the host and each other.

#include <cstddef>
#include <cstdint>

#include "system/core/export.h"
#include "system/core/types.h"
#include "system/host/module.h"

namespace gdi {
class Dib;
}

// The library's message box with the formatted text (at most 1024 bytes, the library's own print),
// no icon, an OK button and the title "System Error". The text is shown as it came out.
LQ_API void TskError(const char* format, ...);
// Formats the text the same way; it goes to the error log (while logging is on) and is not shown.
LQ_API void TskFatal(const char* format, ...);

// Opens the address (a web page, or a "file://" program) in the browser, the method chosen
// automatically; a failure has already been shown.
LQ_API void TskNavigate(CString url);

// Queues a document template for the application (added when start-up finishes).
LQ_API bool TskAddDocTemplate(void* docTemplate, bool isDefault);
// Enables or disables the input of every open document of every document type.
LQ_API void TskEnableAllDocuments(bool enable);
// Pumps every waiting message and runs one idle pass (not while the main frame closes).
LQ_API void TskDoWindowUpdates();
// Starts a worker thread running function(parameter). False when the thread could not be started.
// Priority: 0 normal; the platform's other levels are accepted and not applied.
LQ_API bool TskCreateThread(void (*function)(void*), void* parameter, unsigned priority);
LQ_API bool TskIsSuspended();
// Whether a key is down now: 0 Shift, 1 Control, 2 Tab, 3 Pause, 4 Escape, else a virtual-key code.
LQ_API bool TskGetKeyDown(SHORT key);
LQ_API void TskIdleEnable();
LQ_API void TskIdleDisable();
// Disables every command but the listed ones (zero-terminated; null: none) until TskEnableMenus.
LQ_API void TskDisableMenus(const int* keepEnabled);
LQ_API void TskEnableMenus();

// Resources of a module (null: the library's own). TskResStr: the string as a new heap copy
// (delete[]), null when missing or empty. TskResPicture: the bytes of the custom resource (type
// 1000) as a new heap buffer (delete[]) and its size; null and 0 when missing. TskResBitmap: the
// bitmap (a new object the caller deletes) and {0, 0, height, width}; null when missing or not a
// valid bitmap.
LQ_API char* TskResStr(TskKovaModule* module, SHORT id);
LQ_API void* TskResPicture(TskKovaModule* module, unsigned id, std::size_t* size);
LQ_API gdi::Dib* TskResBitmap(TskKovaModule* module, USHORT id, LRCT* rectangle);
