#pragma once
// The host's resource look-ups (internal).

#include <cstddef>
#include <cstdint>
#include <string>

#include "system/host/resource.h"

// The library's own resource table.
const LqResourceTable* HostLibraryResources();
// The table compiled into the library or program behind a handle (checked to be that library's
// own), or null.
const LqResourceTable* HostResourcesOf(void* handle);
// A resource by type and number: the modules' libraries (newest first), then the library's own.
const void* HostFindResource(std::uint16_t type, std::uint32_t id, std::size_t* size);
// A string of the library's own table ("" when it has none of that number).
std::string HostLibraryString(unsigned id);
// An icon of the library (XPM lines), or null.
const char* const* HostLibraryIcon(unsigned id);
