#pragma once
// Loadable libraries (shared objects) by absolute path, with the platform's error numbers.

#include <cstdint>
#include <string>

namespace win {

using HMODULE = void*;
using HINSTANCE = void*;
using DWORD = std::uint32_t;

// Error numbers of a failed load, as the programs' error texts know them.
enum : DWORD {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_ACCESS_DENIED = 5,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_BAD_FORMAT = 11,
  ERROR_INVALID_EXE_SIGNATURE = 12,  // built for another machine
  ERROR_PROC_NOT_FOUND = 127,        // a library it needs is missing or incompatible
  ERROR_GEN_FAILURE = 31,
};

// Loads the library at `path`, which must be absolute (no search path is consulted; a relative
// path fails with ERROR_PATH_NOT_FOUND). Every symbol is resolved at once and the library's own
// symbols stay private to it. Null on failure; LastLoadError() then tells why.
HMODULE LoadLibrary(const std::string& path);
// The address of an exported symbol of that library (exact name), or null.
void* GetProcAddress(HMODULE module, const char* name);
// Unloads it. False when the handle was not a loaded library.
bool FreeLibrary(HMODULE module);
// The number and the loader's own text of the last failed LoadLibrary on this thread.
DWORD LastLoadError();
const std::string& LastLoadErrorText();
// The path a library was loaded from ("" for the program itself or an unknown handle).
std::string ModulePath(HMODULE module);
// Whether `address` lies in the library (or program) that `module` names.
bool AddressInModule(HMODULE module, const void* address);
// The running program's own handle.
HMODULE ProgramModule();

}  // namespace win
