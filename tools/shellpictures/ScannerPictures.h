#pragma once
// The code scanner's resource folder "fennix.bundle": card placeholders, the scan window and line, the torch
// pictures, the price rows' separator, highlight and arrow, the history rows, the 41 frames of the waiting
// animation and the beep "scan.wav"; and the sandbox's advertisement picture.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

// Pictures as "<name>@2x.png" at the screen's scale; the animation frames as "72_7200NN.png" and, for
// screens of scale 1, "36_3600NN.png".
void drawScannerPictures(const std::string& root, const PictureWriter& picture);
// The beep: a short 16-bit mono WAV tone.
bool writeScanBeep(const std::string& path);
void drawSandboxScannerPictures(const std::string& folder, const PictureWriter& picture);

}  // namespace zm::tools
