#pragma once
// Options that outlive a reinstallation of the program folder, kept per user under the product key
// "Software\Brantock\LumicadLite4" (or a subkey of it) of the current user's store.
//
// The store is one file, "$XDG_CONFIG_HOME/Brantock/registry" (default ~/.config), holding key
// paths and typed values. Each write rereads it under a lock and renames a complete new copy over
// it, so two writers never lose each other's values and the file is always whole. Its content is
// untrusted: a line that does not parse is kept as it stands but gives nothing, a value above
// kRegValueMax bytes or a file above kRegStoreMax bytes reads as missing.
//
// Integers and Booleans are 4-byte binary values (true: all bits set), strings keep their
// terminating zero. Every function answers true on success and leaves its out arguments unchanged
// on failure; nothing is reported. Opening a key creates it, reads included.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"

LQ_API bool GetRegOption(const char* subkey, const char* name, void* data, int size);
LQ_API bool GetRegOption(const char* subkey, const char* name, CString& text);
LQ_API bool GetRegOption(const char* subkey, const char* name, bool& value);
LQ_API bool GetRegOption(const char* subkey, const char* name, int& value);
// Stored size in bytes (a string's includes its terminating zero); 0 when missing.
LQ_API int GetRegOptionLen(const char* subkey, const char* name);
LQ_API bool SetRegOption(const char* subkey, const char* name, const void* data, int size);
LQ_API bool SetRegOption(const char* subkey, const char* name, const CString& text);
// A literal text would otherwise pick the bool form.
LQ_API bool SetRegOption(const char* subkey, const char* name, const char* text);
LQ_API bool SetRegOption(const char* subkey, const char* name, bool value);
LQ_API bool SetRegOption(const char* subkey, const char* name, int value);

// Not exported below: the store itself, for the library's own readers (browser detection) and
// tests.

enum : std::uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
};

enum class RegRoot : int { ClassesRoot, CurrentUser, LocalMachine };

inline constexpr std::size_t kRegValueMax = 1 << 20;
inline constexpr std::size_t kRegStoreMax = 16 << 20;

struct RegValue {
  std::uint32_t type = REG_NONE;
  std::vector<std::uint8_t> data;
};

// The store's file.
std::string RegStorePath();

// A key of the store: opened (with create semantics) on first use, closed after each operation.
// Only the current user's root is stored; the others are empty and read-only. Paths compare
// without regard to the case of letters, names likewise.
class RegKey {
 public:
  RegKey(RegRoot root, std::string path) : root_(root), path_(std::move(path)) {}
  // The product key, or the subkey under it (null or empty: the product key).
  static RegKey Product(const char* subkey);

  // False when the key does not exist (other roots) or the store cannot be written.
  bool Open();
  // False when missing, too large or the key cannot be opened.
  bool Query(const char* name, RegValue& value);
  bool Set(const char* name, std::uint32_t type, const void* data, std::size_t size);
  const std::string& Path() const { return path_; }

  // Enumeration, which never creates the key: whether it exists (stored itself or as the parent
  // of a stored key), the names of its direct subkeys and its values, both in stored order. False
  // when the key does not exist or the store cannot be read.
  bool Exists();
  bool Subkeys(std::vector<std::string>& names);
  bool Values(std::vector<std::pair<std::string, RegValue>>& values);

 private:
  RegRoot root_;
  std::string path_;
};
