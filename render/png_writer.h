#pragma once

#include <string>

#include "platform/file_calls.h"
#include "platform/stop_signals.h"
#include "render/monospace_font.h"
#include "render/sheet_layout.h"

// The PNG pictures of --png: one file for each sheet drawn.
namespace render {

// PNG pictures are drawn at this resolution.
constexpr int kPngDotsPerInch = 150;

// Writes `sheet` as a PNG picture to `path`, replacing an older file whole
// (under a work name until it is written and synced, registered with
// `stops` when given); false when it cannot, and the older file stays.
bool writePng(const Sheet& sheet, const Paper& paper, const MonospaceFont& font,
              const std::string& path,
              platform::FileCalls& calls = platform::systemFileCalls(),
              platform::StopSignals* stops = nullptr);

// The name of the PNG file of sheet `number` (counted from 1).
std::string pngName(size_t number);

}  // namespace render
