/*
 * Keeps typed values under key paths in one text file and offers them as options of the product
 * key. Each operation loads the whole file into a Store, works on that copy and drops it, so no
 * state is kept between calls. Reads take no lock, because Save replaces the file by a rename and
 * a reader sees either the old or the new one. Changes go through Modify, which holds the lock
 * over load, change and save. The option functions at the end only convert between C++ types and
 * the stored bytes.
 */
#include "system/core/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "system/core/dirpath.h"

namespace {

constexpr const char* kProductKey = "Software\\Brantock\\LumicadLite4";

// The name keeps the spelling of its first store; a later write in another case replaces only the
// value.
struct Value {
  std::string name;
  RegValue value;
};
struct Key {
  std::string path;
  std::vector<Value> values;
};
struct Store {
  std::vector<Key> keys;
  std::vector<std::string> unread;  // lines that did not parse, written back as they were
};

// Folds only the letters A to Z, independent of the locale; bytes above 127 must match exactly.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Tokens begin with "=" so that the empty name (a key's default value) has a form; blanks,
// controls, bytes above 126 and "%" are written as %XX.
std::string Escape(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "=";
  for (unsigned char c : text) {
    // ParseLine splits at blanks and Load at line ends, so neither may appear raw inside a token.
    // "a b" becomes "=a%20b", and the escaped "%" keeps the decoding unambiguous.
    if (c <= ' ' || c >= 0x7f || c == '%') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Takes both cases, since Escape writes capital digits and Save writes value bytes in small ones.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& token, std::string& out) {
  if (token.empty() || token[0] != '=') return false;
  out.clear();
  for (std::size_t i = 1; i < token.size(); ++i) {
    if (token[i] != '%') {
      out += token[i];
      continue;
    }
    // Both digits must lie inside the token: in "=%41" the sign is at 1 and the last digit at 3,
    // below the size of 4, while "=%4" is refused.
    if (i + 2 >= token.size()) return false;
    const int hi = HexDigit(token[i + 1]), lo = HexDigit(token[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool ParseHex(const std::string& text, std::vector<std::uint8_t>& out) {
  // Two digits make a byte, so the size limit is tested on half the length, before any memory is
  // reserved.
  if (text.size() % 2 != 0 || text.size() / 2 > kRegValueMax) return false;
  out.clear();
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return true;
}

Key* FindKey(Store& store, const std::string& path) {
  for (Key& k : store.keys)
    if (SameText(k.path, path)) return &k;
  return nullptr;
}

// Returns the existing key when the path differs only in case. The reference holds only until
// another key is added, since the vector may then move its elements.
Key& AddKey(Store& store, const std::string& path) {
  if (Key* k = FindKey(store, path)) return *k;
  store.keys.push_back(Key{path, {}});
  return store.keys.back();
}

// Reads "K path" or "V path name type hex". The store is touched only after the whole line has
// been accepted, so a line that answers false leaves no half-made key behind and Load can keep it
// among the unread ones. A V line creates its key when no K line came before it.
bool ParseLine(const std::string& line, Store& store) {
  std::istringstream in(line);
  std::string kind, token, path, name, type, hex, rest;
  in >> kind >> token;
  if (!Unescape(token, path)) return false;
  if (kind == "K") {
    if (in >> rest) return false;
    AddKey(store, path);
    return true;
  }
  if (kind != "V") return false;
  in >> token >> type >> hex;
  if (in >> rest) return false;
  if (!Unescape(token, name) || type.empty() || type.size() > 10 ||
      type.find_first_not_of("0123456789") != std::string::npos)
    return false;
  RegValue value;
  value.type = static_cast<std::uint32_t>(std::strtoull(type.c_str(), nullptr, 10));
  if (hex == "-") hex.clear();
  if (!ParseHex(hex, value.data)) return false;
  Key& key = AddKey(store, path);
  // When a name occurs twice in the file, the later line wins and the value keeps its first place
  // in the order.
  for (Value& v : key.values)
    if (SameText(v.name, name)) {
      v.value = std::move(value);
      return true;
    }
  key.values.push_back(Value{name, std::move(value)});
  return true;
}

// False when the file exists but cannot be read whole (too large, a read error): the caller must
// then neither trust nor overwrite it. A missing file is an empty store.
bool Load(Store& store) {
  store = Store{};
  const std::string path = RegStorePath();
  struct stat st {};
  // Only a file that is really absent counts as empty. Any other failure, such as a denied folder,
  // must answer false, or the next Save would replace existing values with an almost empty store.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kRegStoreMax) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  std::size_t total = 0;
  while (std::getline(in, line)) {
    // Counts again while reading, one byte extra for each line end, because the file may differ
    // from the one that stat measured.
    total += line.size() + 1;
    if (total > kRegStoreMax) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!ParseLine(line, store)) store.unread.push_back(line);
  }
  // Reaching the end also stops the loop, so only the bad bit tells a read error from a complete
  // read.
  return !in.bad();
}

// Creates each folder above the file, but not the file itself: "/a/b/registry.lock" makes "/a",
// then "/a/b". The search starts at 1 to pass over the leading slash, and a folder that is already
// there is the normal case.
bool MakeFolders(const std::string& file) {
  for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
    const std::string dir = file.substr(0, at);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Must be called with the lock held, as Modify does; the lock's constructor has also made the
// folder. The text goes to a temporary file beside the store, because a rename replaces a file in
// one step only within one file system.
bool Save(const Store& store) {
  const std::string path = RegStorePath();
  std::string text;
  static const char hex[] = "0123456789abcdef";
  for (const Key& k : store.keys) {
    text += "K " + Escape(k.path) + "\n";
    for (const Value& v : k.values) {
      text +=
          "V " + Escape(k.path) + " " + Escape(v.name) + " " + std::to_string(v.value.type) + " ";
      // Stands for empty data, so the line still has its five fields; ParseLine turns it back into
      // no bytes.
      if (v.value.data.empty()) text += "-";
      for (std::uint8_t b : v.value.data) {
        text += hex[b >> 4];
        text += hex[b & 15];
      }
      text += "\n";
    }
  }
  // Unread lines move behind all keys, wherever they stood before.
  for (const std::string& line : store.unread) text += line + "\n";
  const std::string temp = path + ".new" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text or be interrupted by a signal; the loop goes on from
    // the bytes already done.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

// Holds the store's lock file while it lives, so a read-modify-write is whole.
class StoreLock {
 public:
  StoreLock() {
    // The lock needs a file of its own: the store file is replaced at each save, so a lock on it
    // would stay with the old file and not stop a writer that opens the new one.
    const std::string path = RegStorePath() + ".lock";
    if (!MakeFolders(path)) return;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Waits until the other holder is done. Closing the descriptor releases the lock, so the
    // destructor needs no separate unlock.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Runs `change` on the store under the lock and saves when it answers true.
template <class F>
bool Modify(F change) {
  StoreLock lock;
  if (!lock.Held()) return false;
  Store store;
  if (!Load(store)) return false;
  bool changed = false;
  // A false answer drops the loaded copy and leaves the file as it was; true with `changed` still
  // false succeeds without a write.
  if (!change(store, changed)) return false;
  return !changed || Save(store);
}

// Demands the exact size, so `data` is either filled completely or left alone. A REG_DWORD also
// passes for a request of 4 bytes; other types are refused even when their size fits.
bool GetBlock(const char* subkey, const char* name, void* data, std::size_t size) {
  RegValue v;
  if (!data || !RegKey::Product(subkey).Query(name, v)) return false;
  const bool binary = v.type == REG_BINARY && v.data.size() == size;
  const bool dword = v.type == REG_DWORD && size == 4 && v.data.size() == 4;
  if (!binary && !dword) return false;
  std::memcpy(data, v.data.data(), size);
  return true;
}

}  // namespace

std::string RegStorePath() {
  return DirOSBaseFind() + "/Brantock/registry";
}

RegKey RegKey::Product(const char* subkey) {
  std::string path = kProductKey;
  if (subkey && *subkey) {
    if (path.back() != '\\') path += '\\';
    path += subkey;
  }
  return RegKey(RegRoot::CurrentUser, path);
}

bool RegKey::Open() {
  if (root_ != RegRoot::CurrentUser) return false;
  {
    // First looks without the lock, so opening an existing key writes nothing and needs no write
    // access. The inner block frees this copy before Modify loads its own. Modify looks again
    // because another process may have added the key in between.
    Store store;
    if (Load(store) && FindKey(store, path_)) return true;
  }
  return Modify([this](Store& store, bool& changed) {
    if (!FindKey(store, path_)) {
      AddKey(store, path_);
      changed = true;
    }
    return true;
  });
}

bool RegKey::Query(const char* name, RegValue& value) {
  // Open comes first, so asking for a missing value still creates its key. Other roots end here,
  // since Open refuses them.
  if (!name || !Open()) return false;
  Store store;
  if (!Load(store)) return false;
  Key* key = FindKey(store, path_);
  if (!key) return false;
  for (Value& v : key->values)
    if (SameText(v.name, name)) {
      value = std::move(v.value);
      return true;
    }
  return false;
}

bool RegKey::Set(const char* name, std::uint32_t type, const void* data, std::size_t size) {
  if (!name || (size && !data) || size > kRegValueMax || root_ != RegRoot::CurrentUser)
    return false;
  RegValue value;
  value.type = type;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  value.data.assign(bytes, bytes + size);
  // Marks a change even when the bytes are equal, so each successful call rewrites the file.
  // Moving `value` is fine because Modify runs the function at most once.
  return Modify([&](Store& store, bool& changed) {
    changed = true;
    Key& key = AddKey(store, path_);
    for (Value& v : key.values)
      if (SameText(v.name, name)) {
        v.value = std::move(value);
        return true;
      }
    key.values.push_back(Value{name, std::move(value)});
    return true;
  });
}

namespace {

// The part of `path` below `parent` ("" when it is not below it); the empty parent is the root.
std::string Below(const std::string& path, const std::string& parent) {
  if (parent.empty()) return path;
  // The separator must follow the parent directly: below "A", the path "A\B\C" gives "B\C", while
  // "AB\C" gives nothing. The length test rules out the parent itself and keeps the index inside
  // the text.
  if (path.size() <= parent.size() + 1 || path[parent.size()] != '\\') return {};
  return SameText(path.substr(0, parent.size()), parent) ? path.substr(parent.size() + 1)
                                                         : std::string();
}

}  // namespace

bool RegKey::Exists() {
  std::vector<std::string> names;
  return Subkeys(names);
}

bool RegKey::Subkeys(std::vector<std::string>& names) {
  if (root_ != RegRoot::CurrentUser) return false;
  Store store;
  if (!Load(store)) return false;
  // A key also exists when it is only the parent of a stored one. With "A\B\C" and "A\b\D" stored,
  // asking for "A" succeeds without a key "A" and lists "B" once, in the spelling met first.
  bool found = path_.empty() || FindKey(store, path_);
  std::vector<std::string> out;
  for (const Key& k : store.keys) {
    const std::string rest = Below(k.path, path_);
    if (rest.empty()) continue;
    found = true;
    const std::string name = rest.substr(0, rest.find('\\'));
    if (name.empty()) continue;
    if (std::none_of(out.begin(), out.end(),
                     [&](const std::string& n) { return SameText(n, name); }))
      out.push_back(name);
  }
  if (!found) return false;
  names = std::move(out);
  return true;
}

bool RegKey::Values(std::vector<std::pair<std::string, RegValue>>& values) {
  std::vector<std::string> names;
  // Subkeys serves as the test for existence here; its names are not used. A key that exists only
  // as a parent passes it and gives an empty list with true.
  if (!Subkeys(names)) return false;
  Store store;
  if (!Load(store)) return false;
  std::vector<std::pair<std::string, RegValue>> out;
  if (Key* key = FindKey(store, path_))
    for (Value& v : key->values) out.emplace_back(v.name, std::move(v.value));
  values = std::move(out);
  return true;
}

bool GetRegOption(const char* subkey, const char* name, void* data, int size) {
  return size >= 0 && GetBlock(subkey, name, data, static_cast<std::size_t>(size));
}

bool GetRegOption(const char* subkey, const char* name, CString& text) {
  RegValue v;
  if (!RegKey::Product(subkey).Query(name, v) || v.type != REG_SZ) return false;
  // The text up to its first zero; a value stored without one is taken whole.
  const auto end = std::find(v.data.begin(), v.data.end(), std::uint8_t{0});
  text.assign(v.data.begin(), end);
  return true;
}

bool GetRegOption(const char* subkey, const char* name, bool& value) {
  std::uint32_t raw = 0;
  if (!GetBlock(subkey, name, &raw, 4)) return false;
  // Any set bit means true, so a non-zero integer stored under the name also reads as true.
  value = raw != 0;
  return true;
}

bool GetRegOption(const char* subkey, const char* name, int& value) {
  unsigned char raw[4];
  if (!GetBlock(subkey, name, raw, 4)) return false;
  // Puts the lowest byte first whatever the machine's byte order, matching the int form of
  // SetRegOption: 2C 01 00 00 gives 300.
  value = static_cast<int>(
      static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
      static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24);
  return true;
}

// Accepts any type, and 0 may also mean a value stored with no data. The text "abc" gives 4.
int GetRegOptionLen(const char* subkey, const char* name) {
  RegValue v;
  if (!RegKey::Product(subkey).Query(name, v)) return 0;
  return static_cast<int>(v.data.size());
}

bool SetRegOption(const char* subkey, const char* name, const void* data, int size) {
  // A negative size must be refused before the cast, which would turn it into a huge one.
  return size >= 0 &&
         RegKey::Product(subkey).Set(name, REG_BINARY, data, static_cast<std::size_t>(size));
}

bool SetRegOption(const char* subkey, const char* name, const CString& text) {
  return RegKey::Product(subkey).Set(name, REG_SZ, text.c_str(), text.size() + 1);
}

bool SetRegOption(const char* subkey, const char* name, const char* text) {
  return text && RegKey::Product(subkey).Set(name, REG_SZ, text, std::strlen(text) + 1);
}

bool SetRegOption(const char* subkey, const char* name, bool value) {
  const unsigned char b = value ? 0xff : 0;
  const unsigned char raw[4] = {b, b, b, b};
  // The array and its size select the raw byte form, so Booleans and integers are both stored as
  // REG_BINARY, the type GetBlock accepts for them.
  return SetRegOption(subkey, name, raw, 4);
}

bool SetRegOption(const char* subkey, const char* name, int value) {
  const auto u = static_cast<std::uint32_t>(value);
  const unsigned char raw[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
  return SetRegOption(subkey, name, raw, 4);
}
