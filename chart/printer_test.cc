/*
 * Writes one short line between the switch to compressed print and the switch back, ends it with a
 * page eject, and compares the bytes that reach the file for both printer types. The list of types
 * and the name of the current one are checked on a capturing console.
 */
#include "chart/printer.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace chart {
namespace {

std::string around(int16_t type) {
  testing_support::TempDir dir;
  RunSettings settings;
  settings.printerType = type;
  // In text mode the "\n" written below lands in the file as "\r\n", which is why the expected
  // strings carry a carriage return.
  auto w =
      platform::FileWriter::create(dir.file("r"), platform::FileMode::kText);
  compressedPrintOn(w, settings);
  w.write("x\n");
  compressedPrintOff(w, settings);
  pageEject(w, settings);
  w.close();
  return dir.read("r");
}

TEST(Printer, EpsonSingleBytes) { EXPECT_EQ("\x0fx\r\n\x12\x0c", around(0)); }

TEST(Printer, HpNineteenBytesEachWay) {
  // The four sequences are 5 + 4 + 5 + 5 = 19 bytes, each counted with its ESC; on and off differ
  // in one byte, the digit of the last sequence.
  std::string on = "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k2S";
  std::string off = "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k0S";
  ASSERT_EQ(19u, on.size());
  EXPECT_EQ(on + "x\r\n" + off + "\x0c", around(1));
}

TEST(Printer, TypeListAndCurrentType) {
  auto console = platform::Console::capturing();
  listPrinterTypes(console);
  RunSettings settings;
  showPrinterType(console, settings);
  settings.printerType = 1;
  showPrinterType(console, settings);
  EXPECT_EQ(
      "Allowed printer types are:\n0 = Epson\n1 = HP\n"
      "Current printer type is Epson\nCurrent printer type is HP\n",
      console.capturedOut());
}

}  // namespace
}  // namespace chart
