#pragma once

#include <string>
#include <string_view>

// How text from the family file is made safe for the page: escape() for
// HTML, which the pages reach only through Html (html.h); jsonString() for
// a search answer; addressPart() for text that goes into an address.
namespace pedigree_serve {

// `utf8` with & < > " ' written as character references, so that it reads as
// those characters in an element or a quoted attribute.
std::string escape(std::string_view utf8);
// One code point, escaped as above, in UTF-8.
void appendEscaped(std::string& out, char32_t c);

// `utf8` as a JSON string, quotes included; < > & as \u escapes too, so that
// the answer is inert wherever it lands.
std::string jsonString(std::string_view utf8);

// `text` percent-encoded for one segment of a path or one query value: every
// byte but letters, digits and - . _ ~ @.
std::string addressPart(std::string_view text);

}  // namespace pedigree_serve
