#include "system/host/resources.h"

#include "platform/win/dynlib.h"
#include "system/host/host.h"

namespace {

// Icon 1: the frame's icon.
const char* const kIcon1[] = {
    "16 16 3 1",        "  c None",         ". c #1F4E8C",      "o c #F2C200",
    "                ", " .............. ", " .oooooooooooo. ", " .o..........o. ",
    " .o.oooooooo.o. ", " .o.o......o.o. ", " .o.o.oooo.o.o. ", " .o.o.o..o.o.o. ",
    " .o.o.o..o.o.o. ", " .o.o.oooo.o.o. ", " .o.o......o.o. ", " .o.oooooooo.o. ",
    " .o..........o. ", " .oooooooooooo. ", " .............. ", "                "};

const LqResource kEntries[] = {
    LQ_DATA(LqResIcon, 1, kIcon1, sizeof kIcon1),
};
const LqResourceTable kTable = {kLqResourceMagic, sizeof kEntries / sizeof kEntries[0], kEntries};

}  // namespace

const LqResourceTable* HostLibraryResources() {
  return &kTable;
}

const LqResourceTable* HostResourcesOf(void* handle) {
  if (!handle) return nullptr;
  void* sym = win::GetProcAddress(handle, kLqResourceSymbol);
  // A library without a table of its own would find one of the libraries it depends on.
  if (!sym || !win::AddressInModule(handle, sym)) return nullptr;
  return static_cast<const LqResourceTable*>(sym);
}

const void* HostFindResource(std::uint16_t type, std::uint32_t id, std::size_t* size) {
  if (size) *size = 0;
  const auto& chain = HostExtensions();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const LqResource* r = LqResourceFind(HostResourcesOf(*it), type, id)) {
      if (size) *size = r->size;
      return r->data;
    }
  }
  if (const LqResource* r = LqResourceFind(HostLibraryResources(), type, id)) {
    if (size) *size = r->size;
    return r->data;
  }
  return nullptr;
}

const char* const* HostLibraryIcon(unsigned id) {
  const LqResource* r = LqResourceFind(HostLibraryResources(), LqResIcon, id);
  return r ? static_cast<const char* const*>(r->data) : nullptr;
}
