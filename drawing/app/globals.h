#pragma once
#include <cstdint>
#include <string>

#include "drawing/editor/editor.h"
#include "drawing/editor/export_dialog.h"
#include "drawing/model/globals.h"

// Program-wide values of the drawing program that the shell sets (at start, from the settings
// file, from menus and dialogs) and the editor and dialogs read. Each starts with its start
// value, so a value is sound even before the main window has set it.
namespace tarvo {

inline constexpr const char* kProductTitle = "Tarvo 5.0";

// Written at the head of every drawing container; at most 7 characters.
inline std::string FileMagic = "TARVO50";

// GridCapture, AngleCapture, NPolygonCorners, NPolygonStartAngle and LoadBMPDir are the editor's.

// Components show their page number in front of their identifier.
inline bool ComponentPageNumbers = false;

// The last folders used to open and save drawings (with a trailing '/'); LoadBMPDir, where
// pictures were loaded from, and SaveBMPDir, where images were exported to, are the editor's.
inline std::string LoadDir, SaveDir;

// The start values of the presets and capture switches, set again by each main window.
void SetProgramStartValues();

}  // namespace tarvo
