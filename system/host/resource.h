#pragma once
// Resources compiled into a module, a program or the library: strings by number, bitmaps (BMP
// file images), menus, dialogs and custom data, found through the handle of the library that
// holds them.
//
// A module declares its table once:
//
//   LQ_RESOURCES(
//     LQ_STRING(100, "Hello"),
//     LQ_DATA(LqResBitmap, 200, kButtonsBmp, sizeof kButtonsBmp));
//
// The table is exported under the name kLqResourceSymbol; the host checks that the symbol found
// belongs to that library, so a module without resources never shows another's.

#include <cstddef>
#include <cstdint>

enum LqResourceType : std::uint16_t {
  LqResBitmap = 2,
  LqResIcon = 3,
  LqResMenu = 4,
  LqResDialog = 5,
  LqResString = 6,
  LqResPicture = 1000,  // custom data of the picture services
};

struct LqResource {
  std::uint16_t type;
  std::uint32_t id;
  const void* data;
  std::uint32_t size;  // bytes; a string's size leaves out its terminator
};

struct LqResourceTable {
  std::uint32_t magic;  // kLqResourceMagic
  std::uint32_t count;
  const LqResource* entries;
};

inline constexpr std::uint32_t kLqResourceMagic = 0x4C515231;  // "LQR1"
inline constexpr std::uint32_t kLqResourceMaxCount = 65536;
inline constexpr const char kLqResourceSymbol[] = "LqResourceTable";

#define LQ_STRING(id, text)                                                 \
  LqResource {                                                              \
    LqResString, (id), (text), static_cast<std::uint32_t>(sizeof(text) - 1) \
  }
#define LQ_DATA(type, id, data, size)                      \
  LqResource {                                             \
    (type), (id), (data), static_cast<std::uint32_t>(size) \
  }

#define LQ_RESOURCES(...)                                                                     \
  namespace {                                                                                 \
  const LqResource lqResourceEntries[] = {__VA_ARGS__};                                       \
  }                                                                                           \
  extern "C" __attribute__((visibility("default"))) const LqResourceTable LqResourceTable = { \
      kLqResourceMagic,                                                                       \
      static_cast<std::uint32_t>(sizeof lqResourceEntries / sizeof lqResourceEntries[0]),     \
      lqResourceEntries}

// The resource of that type and number in the table, or null. Checks the table's shape.
inline const LqResource* LqResourceFind(const LqResourceTable* table, std::uint16_t type,
                                        std::uint32_t id) {
  if (!table || table->magic != kLqResourceMagic || !table->entries ||
      table->count > kLqResourceMaxCount)
    return nullptr;
  for (std::uint32_t i = 0; i < table->count; ++i) {
    const LqResource& r = table->entries[i];
    if (r.type == type && r.id == id && r.data) return &r;
  }
  return nullptr;
}
