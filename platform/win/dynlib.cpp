/*
 * Wraps the dl* loader calls and turns a failed load into a Windows-style error number.
 * LoadLibrary() keeps the number and the loader's text per thread, and the two LastLoadError calls
 * read them back; the other functions leave them alone. Questions about where a module or an
 * address belongs are answered from the loader's own link_map records.
 */
#include "platform/win/dynlib.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace win {
namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
thread_local std::string lastText;

// The loader gives only a text; the file itself tells most of what went wrong.
DWORD Classify(const std::string& path, const char* text) {
  // The file is examined before the text, since a missing file, a missing folder and a file that
  // is not ELF can be told without relying on the loader's wording.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) return ERROR_ACCESS_DENIED;
    const auto slash = path.rfind('/');
    // The slash stays in the folder name, so "/x.so" gives "/" and not an empty path.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat ds {};
    return ::stat(folder.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                   : ERROR_PATH_NOT_FOUND;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ERROR_ACCESS_DENIED;
  unsigned char head[5] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // The signature takes four bytes; asking for five also turns away a file that ends right after
  // it.
  if (in.gcount() < 5 || std::memcmp(head, "\177ELF", 4) != 0) return ERROR_BAD_FORMAT;
  const std::string t = text ? text : "";
  if (t.find("wrong ELF class") != std::string::npos ||
      t.find("ELF file OS ABI") != std::string::npos || t.find("machine") != std::string::npos)
    return ERROR_INVALID_EXE_SIGNATURE;
  // The file itself was opened above, so "cannot open shared object" here speaks of a library it
  // depends on.
  if (t.find("undefined symbol") != std::string::npos ||
      t.find("cannot open shared object") != std::string::npos ||
      t.find("version") != std::string::npos)
    return ERROR_PROC_NOT_FOUND;
  if (t.find("cannot allocate memory") != std::string::npos) return ERROR_NOT_ENOUGH_MEMORY;
  if (t.find("invalid ELF header") != std::string::npos ||
      t.find("file too short") != std::string::npos)
    return ERROR_BAD_FORMAT;
  return ERROR_GEN_FAILURE;
}

}  // namespace

HMODULE LoadLibrary(const std::string& path) {
  // Reset on every call, so after a successful load the last error is ERROR_SUCCESS with an empty
  // text.
  lastError = ERROR_SUCCESS;
  lastText.clear();
  if (path.empty() || path[0] != '/') {
    lastError = ERROR_PATH_NOT_FOUND;
    lastText = "not an absolute path";
    return nullptr;
  }
  // Clears any older message, so that the text read after a failure belongs to this dlopen.
  dlerror();
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* text = dlerror();
    lastText = text ? text : "";
    lastError = Classify(path, text);
  }
  return h;
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  dlerror();
  return ::dlsym(module, name);
}

// The loader counts references: a library loaded twice needs two calls before it can go away.
bool FreeLibrary(HMODULE module) {
  return module && ::dlclose(module) == 0;
}

DWORD LastLoadError() {
  return lastError;
}

const std::string& LastLoadErrorText() {
  return lastText;
}

std::string ModulePath(HMODULE module) {
  if (!module) return {};
  link_map* map = nullptr;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  return map->l_name;
}

bool AddressInModule(HMODULE module, const void* address) {
  if (!module || !address) return false;
  link_map* map = nullptr;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
  Dl_info info{};
  link_map* found = nullptr;
  if (!::dladdr1(address, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) || !found)
    return false;
  // The loader keeps one link_map per loaded object, so comparing the pointers is enough.
  return found == map;
}

HMODULE ProgramModule() {
  static HMODULE self = ::dlopen(nullptr, RTLD_NOW);
  return self;
}

}  // namespace win
