/*
 * Sends printer control bytes into the report stream as the settings ask: compressed print on or
 * off by printer type, and a form feed at a page's end. A printer type other than 0 or 1 gets no
 * compressed print codes.
 */
#include "chart/printer.h"

namespace chart {
namespace {

// Single bytes without a NUL, so they go out by count and not as text.
constexpr char kEpsonOn[] = {15};
constexpr char kEpsonOff[] = {18};
constexpr char kHpOn[] = "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k2S";
constexpr char kHpOff[] = "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k0S";
constexpr char kFormFeed[] = {12};

void sendCompressed(platform::FileWriter& stream, const RunSettings& settings,
                    const char* epson, const char* hp) {
  if (!settings.compressedPrintEnabled) return;
  if (settings.printerType == 0) sendPrinterBytes(stream, 1, epson);
  // The length of the on string serves for both, so the two HP strings have to stay equally long;
  // the 1 taken off is the NUL.
  if (settings.printerType == 1) sendPrinterBytes(stream, sizeof kHpOn - 1, hp);
}

}  // namespace

int sendPrinterBytes(platform::FileWriter& stream, size_t count,
                     const char* bytes) {
  for (size_t i = 0; i < count; ++i) stream.put(bytes[i]);
  return 1;
}

void compressedPrintOn(platform::FileWriter& stream,
                       const RunSettings& settings) {
  sendCompressed(stream, settings, kEpsonOn, kHpOn);
}

void compressedPrintOff(platform::FileWriter& stream,
                        const RunSettings& settings) {
  sendCompressed(stream, settings, kEpsonOff, kHpOff);
}

void pageEject(platform::FileWriter& stream, const RunSettings& settings) {
  if (settings.formFeedEnabled) sendPrinterBytes(stream, 1, kFormFeed);
}

void listPrinterTypes(platform::Console& console) {
  console.out("Allowed printer types are:\n");
  console.out("0 = Epson\n");
  console.out("1 = HP\n");
}

void showPrinterType(platform::Console& console, const RunSettings& settings) {
  console.out("Current printer type is ");
  if (settings.printerType == 0) console.out("Epson\n");
  if (settings.printerType == 1) console.out("HP\n");
}

}  // namespace chart
