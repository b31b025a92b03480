// The PDF and the PNG files replace older ones whole or not at all, whatever
// call fails on the way.
#include <gtest/gtest.h>

#include "render/library_caches.h"
#include "render/monospace_font.h"
#include "render/pdf_document.h"
#include "render/png_writer.h"
#include "tests/support/failing_file_calls.h"
#include "tests/support/temp_dir.h"

namespace render {
namespace {

using testing_support::FailingFileCalls;
using testing_support::TempDir;

// Writes one file through `write` with each call in turn failing, until a
// run makes no call that fails: every time either the new file (starting
// with `magic`) is in place and the result says so, or the old one stays.
template <typename Write>
void expectWholeOrNothing(const std::string& magic, Write write) {
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    TempDir dir;
    const std::string path = dir.file("out");
    dir.write("out", "old");
    FailingFileCalls calls(failAt);
    const bool written = write(path, calls);
    const std::string now = dir.read("out");
    EXPECT_EQ(written, now != "old") << "call " << failAt;
    if (written) {
      EXPECT_EQ(0u, now.rfind(magic, 0));
    }
    EXPECT_EQ(1u, dir.files().size());  // no work file is left
    if (calls.calls() < failAt) {
      EXPECT_TRUE(written);
      break;
    }
  }
}

TEST(OutputFiles, APdfIsReplacedWholeOrNotAtAll) {
  const LibraryCaches caches;
  const MonospaceFont font;
  ASSERT_TRUE(font.ok()) << font.error();
  expectWholeOrNothing("%PDF", [&](const std::string& path,
                                   platform::FileCalls& calls) {
    PdfDocument pdf(path, kLetter, true, calls);
    pdf.addPage(Sheet{}, font, PageMarks{});
    return pdf.commit();
  });
}

TEST(OutputFiles, APngIsReplacedWholeOrNotAtAll) {
  const LibraryCaches caches;
  const MonospaceFont font;
  ASSERT_TRUE(font.ok()) << font.error();
  expectWholeOrNothing("\x89PNG", [&](const std::string& path,
                                      platform::FileCalls& calls) {
    return writePng(Sheet{}, kLetter, font, path, calls);
  });
}

}  // namespace
}  // namespace render
