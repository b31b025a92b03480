#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pedigree_serve/html_text.h"

// HTML put together so that text cannot turn into markup: every text goes
// in through text() (or link()), escaped; markup goes in only through
// markup(), which takes literals written in the code and nothing made at
// run time. No caller has to remember to escape.
namespace pedigree_serve {

// Markup written in the code: a string literal, known when compiling.
class Literal {
 public:
  consteval Literal(const char* markup) : markup_(markup) {}  // NOLINT
  const char* get() const { return markup_; }

 private:
  const char* markup_;
};

class Html {
 public:
  Html() = default;
  static Html of(Literal markup) { return Html().markup(markup); }

  Html& markup(Literal markup) {
    html_ += markup.get();
    return *this;
  }
  // Text, for an element or a quoted attribute: escaped.
  Html& text(std::string_view utf8) {
    html_ += escape(utf8);
    return *this;
  }
  Html& number(long long n) {
    html_ += std::to_string(n);
    return *this;
  }
  Html& add(const Html& more) {
    html_ += more.html_;
    return *this;
  }
  // <a href="ADDRESS" ATTRIBUTES>TEXT</a>; `attributes` is markup.
  Html& link(std::string_view address, std::string_view text,
             Literal attributes = "");
  // An SVG picture the program drew (typeset/svg_chart.h): markup made at
  // run time, but by the drawing, which escaped every text it wrote.
  Html& drawing(std::string_view svg) {
    html_ += svg;
    return *this;
  }
  // One character of text, escaped.
  Html& character(char32_t c) {
    appendEscaped(html_, c);
    return *this;
  }

  bool empty() const { return html_.empty(); }
  std::size_t size() const { return html_.size(); }
  const std::string& str() const { return html_; }
  void reserve(std::size_t bytes) { html_.reserve(bytes); }

 private:
  std::string html_;
};

}  // namespace pedigree_serve
