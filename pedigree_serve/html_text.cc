/*
 * Rewrites text a character or byte at a time so that it holds nothing its destination would read
 * as syntax. escape() and appendEscaped() share one table, reference(), and so agree on what HTML
 * needs escaped; jsonString() and addressPart() apply rules of their own. The functions keep no
 * state between calls.
 */
#include "pedigree_serve/html_text.h"

#include <cstdio>

#include "platform/utf8.h"

namespace pedigree_serve {

namespace {

// The character reference of a character that HTML gives a meaning to.
const char* reference(char32_t c) {
  switch (c) {
    case U'&':
      return "&amp;";
    case U'<':
      return "&lt;";
    case U'>':
      return "&gt;";
    case U'"':
      return "&quot;";
    case U'\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

}  // namespace

void appendEscaped(std::string& out, char32_t c) {
  if (const char* ref = reference(c)) {
    out += ref;
  } else {
    platform::appendUtf8(out, c);
  }
}

std::string escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  for (char c : utf8) {
    // Bytes of a multi-byte sequence are never ASCII: they pass as they are.
    if (const char* ref = reference(static_cast<unsigned char>(c))) {
      out += ref;
    } else {
      out += c;
    }
  }
  return out;
}

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string addressPart(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                       c == '_' || c == '~' || c == '@';
    if (plain) {
      out += c;
    } else {
      char buffer[4];
      // The unsigned value keeps bytes from 0x80 up at two digits: 0xC3 gives %C3, which with its
      // final zero fills the buffer.
      std::snprintf(buffer, sizeof buffer, "%%%02X", u);
      out += buffer;
    }
  }
  return out;
}

}  // namespace pedigree_serve
