/*
 * Checks the sign shown for each kind of control character, broken UTF-8, and the line feed in
 * both modes.
 */
#include "platform/visible_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(VisibleText, ControlCharactersAreShownNotObeyed) {
  // The input is a std::string because a plain C string would end at the NUL, which is why that
  // case passes its length.
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"Jos\xC3\xA9 Smith", "Jos\xC3\xA9 Smith"},
      {"A\x1B[2JB", "A\xE2\x90\x9B[2JB"},                // ESC as its picture
      {"bell\x07\x08", "bell\xE2\x90\x87\xE2\x90\x88"},  // BEL, backspace
      {"tab\tnl\n", "tab\xE2\x90\x89nl\xE2\x90\x8A"},
      {"del\x7F", "del\xE2\x90\xA1"},
      {"csi\xC2\x9B", "csi<U+009B>"},
      {"bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("nul\0x", 5), "nul\xE2\x90\x80x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, visibleText(c.in));
  }
  EXPECT_EQ("a\nb\xE2\x90\x9B", visibleText("a\nb\x1B", true));
}

}  // namespace
}  // namespace platform
