#pragma once

#include <cstddef>

#include "chart/run_settings.h"
#include "platform/console.h"
#include "platform/file_stream.h"

// Printer control: the few control bytes that the report and the index carry.
// Type 0 (Epson) uses single bytes: SI (15) for compressed print, DC2 (18)
// back to normal. Type 1 (HP) sends four escape sequences each way: six lines
// per inch, the Roman-8 symbol set, fixed spacing, then the compressed pitch
// (ESC &k2S) or the normal 10 pitch (ESC &k0S). Both end a page with FF (12).
namespace chart {

// Writes `count` bytes to the stream one at a time; returns 1.
int sendPrinterBytes(platform::FileWriter& stream, size_t count,
                     const char* bytes);
void compressedPrintOn(platform::FileWriter& stream,
                       const RunSettings& settings);
void compressedPrintOff(platform::FileWriter& stream,
                        const RunSettings& settings);
void pageEject(platform::FileWriter& stream, const RunSettings& settings);

void listPrinterTypes(platform::Console& console);
void showPrinterType(platform::Console& console, const RunSettings& settings);

}  // namespace chart
