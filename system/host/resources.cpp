/*
 * Finds resources by type and number in tables compiled into the library and into the extension
 * libraries. HostLibraryResources gives the library's own static table, HostResourcesOf the table
 * behind a handle, and both are searched with LqResourceFind. HostFindResource goes through the
 * extension chain first and falls back to the library's table, while the string and icon helpers
 * look in the library's table alone. Except for the string, which is copied, results point
 * straight into the tables: the caller must not free them, and one from an extension is valid only
 * while that extension stays loaded.
 */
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

// LqResourceFind scans from the top and returns the first match, so a number has to be unique
// within its type; the order is otherwise free. The icon's size is that of its pointer array, not
// of the characters: 20 pointers, 160 bytes where a pointer has 8.
const LqResource kEntries[] = {
    LQ_DATA(LqResIcon, 1, kIcon1, sizeof kIcon1),
    // Support, about and help-menu texts; a command's status-bar prompt has its number.
    LQ_STRING(
        109,
        "When instructed by Technical Support, use this function to create a text file called "
        "\"%1\" containing information about your system.  This file can be sent as an email "
        "attachment and will help us resolve installation and compatibility problems."),
    LQ_STRING(110, "Diagnostic mode is ON. Do you want to turn it OFF?"),
    LQ_STRING(
        111,
        "Click OK to turn on Diagnostic Mode.  This will take effect next time you start the "
        "program and will cause a box to be displayed with a number of diagnostic options.  Do "
        "not use this option unless instructed by Technical Support."),
    LQ_STRING(112, "Lumicad Zuvu Version 4.04"),
    LQ_STRING(113, "LQL4.04"),
    LQ_STRING(114, "40400"),
    LQ_STRING(1150, "How to contact Technical Support"),
    LQ_STRING(1151,
              "Create a text file containing information about your system for technical support "
              "purposes"),
    LQ_STRING(
        1152,
        "Enter Diagnostic Mode next time the program is started.  Use only when instructed by "
        "Technical Support."),
    LQ_STRING(1201, "Go to Lumicad Zuvu Web page using your browser"),
    LQ_STRING(1203, "Go to the Lumicad Zuvu Online Help Web page using your browser"),
    LQ_STRING(1204, "Go to the Lumicad Zuvu FAQ Web page using your browser"),
    LQ_STRING(1205, "Go to the Lumicad Zuvu support Web page using your browser"),
    LQ_STRING(1206, "Go to the Lumicad Zuvu updates page using your browser"),
    LQ_STRING(1207, "Go to the Lumicad Zuvu Add-ons page using your browser"),
    LQ_STRING(1208, "Go to the Lumicad Zuvu suggestion box on the Web using your browser"),
    LQ_STRING(1209, "Go to Lumicad Zuvu mailing list registration Web page"),
    LQ_STRING(1102, "Zentrik Web home page"),
    LQ_STRING(1100, "Zentrik Help on the Web"),
    LQ_STRING(1103, "Go to Zentrik Web site FAQ page"),
    LQ_STRING(1104, "Go to Zentrik product support Web page"),
    LQ_STRING(1101, "Zentrik version upgrades and extra downloads"),
    LQ_STRING(1105, "Go to Zentrik add-on products Web page"),
    LQ_STRING(1107, "Go to Zentrik suggestions Web page"),
    LQ_STRING(1109, "Go to Zentrik mailing list registration Web page"),
    LQ_STRING(1106, "Go to the Brantock sales Web page"),
    LQ_STRING(1213, "Cannot get printer device context."),
    LQ_STRING(1214, "Cannot get printer device defaults."),
    LQ_STRING(1216,
              "This file is for temporary technical support information only and can be discarded "
              "without affecting program operation."),
};
// The count comes from the array itself, so a new entry needs no change here.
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
  // Only the symbol's place has been checked at this point. LqResourceFind tests the magic number
  // and the count before it reads an entry.
  return static_cast<const LqResourceTable*>(sym);
}

const void* HostFindResource(std::uint16_t type, std::uint32_t id, std::size_t* size) {
  // Cleared first, so that a miss leaves 0 beside the null result.
  if (size) *size = 0;
  const auto& chain = HostExtensions();
  // Walked from the back: when two libraries both hold bitmap 200, the one added last wins. A
  // library without a table gives null, which LqResourceFind takes as not found.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const LqResource* r = LqResourceFind(HostResourcesOf(*it), type, id)) {
      if (size) *size = r->size;
      return r->data;
    }
  }
  // Comes last, so an extension can replace a resource of the library by using its type and
  // number.
  if (const LqResource* r = LqResourceFind(HostLibraryResources(), type, id)) {
    if (size) *size = r->size;
    return r->data;
  }
  return nullptr;
}

std::string HostLibraryString(unsigned id) {
  const LqResource* r = LqResourceFind(HostLibraryResources(), LqResString, id);
  // The length is taken from the entry, not from a search for the terminator: "LQL4.04" has size
  // 7.
  return r ? std::string(static_cast<const char*>(r->data), r->size) : std::string();
}

// The size is not passed on; a reader takes the number of lines from the XPM header. For icon 1,
// "16 16 3 1" means one header, 3 colours and 16 rows, 20 lines in all.
const char* const* HostLibraryIcon(unsigned id) {
  const LqResource* r = LqResourceFind(HostLibraryResources(), LqResIcon, id);
  return r ? static_cast<const char* const*>(r->data) : nullptr;
}
