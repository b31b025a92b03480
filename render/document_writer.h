#pragma once

#include <string>
#include <vector>

#include "render/monospace_font.h"
#include "render/sheet_layout.h"

namespace render {

// PNG pictures are drawn at this resolution.
constexpr int kPngDotsPerInch = 150;

// Writes one PDF page per sheet to `pdfPath`. With a non-empty `pngDir`, also
// writes each sheet as "page-001.png", "page-002.png", ... into that
// directory, which is made when it does not exist. Returns true on success;
// otherwise `error` holds one message line.
bool writeDocument(const std::vector<Sheet>& sheets, const Paper& paper,
                   const MonospaceFont& font, const std::string& pdfPath,
                   const std::string& pngDir, std::string& error);

// The name of the PNG file of sheet `number` (counted from 1).
std::string pngName(size_t number);

}  // namespace render
