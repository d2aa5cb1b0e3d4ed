#pragma once
// The icons both launchers carry: the program's icon and its small form, as XPM lines. Included by
// one resource file a program, so each has its own copy.

namespace {

const char* const kGeneric[] = {
    "16 16 2 1",        "  c None",         ". c #1F4E8C",      "                ",
    " .............. ", " .            . ", " . .......... . ", " . .        . . ",
    " . . ...... . . ", " . . .    . . . ", " . . . .. . . . ", " . . . .. . . . ",
    " . . .    . . . ", " . . ...... . . ", " . .        . . ", " . .......... . ",
    " .            . ", " .............. ", "                "};
const char* const kSmall[] = {"8 8 2 1",  "  c None", ". c #1F4E8C", "........",
                              ".      .", ". .... .", ". .  . .",    ". .  . .",
                              ". .... .", ".      .", "........"};

}  // namespace
