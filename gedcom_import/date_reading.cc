#include "gedcom_import/date_reading.h"

#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "paf/date_fields.h"
#include "paf/dates.h"

namespace gedcom_import {
namespace {

constexpr unsigned kMaxYear = paf::kMaxDateYear;
constexpr unsigned kMaxDual = paf::kMaxDualYearOffset;

// The fields of a date before packing.
struct Fields {
  unsigned year = 0, month = 0, day = 0, modifier = paf::kModifierExact, dual = 0;
  paf::PafDate pack() const {
    return paf::makeDate(year, month, day, modifier, dual);
  }
};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
    size_t start = i;
    while (i < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
    if (i > start) out.push_back(upper(text.substr(start, i - start)));
  }
  return out;
}

// White space as std::isspace has it in the "C" locale, without the call.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The words of a date value, split at white space, as views into it: a few
// are kept without allocating, more in a vector.
class Words {
 public:
  explicit Words(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && isSpace(text[i])) ++i;
      const std::size_t start = i;
      while (i < text.size() && !isSpace(text[i])) ++i;
      if (i > start) add(text.substr(start, i - start));
    }
  }
  std::span<const std::string_view> all() const {
    if (!more_.empty()) return more_;
    return std::span<const std::string_view>(few_.data(), size_);
  }

 private:
  void add(std::string_view word) {
    if (more_.empty() && size_ < few_.size()) {
      few_[size_++] = word;
      return;
    }
    if (more_.empty()) more_.assign(few_.begin(), few_.end());
    more_.push_back(word);
  }

  std::array<std::string_view, 8> few_{};
  std::size_t size_ = 0;
  std::vector<std::string_view> more_;
};

using WordSpan = std::span<const std::string_view>;

char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when word is upperWord, case ignored.
bool is(std::string_view word, std::string_view upperWord) {
  if (word.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (asciiUpper(word[i]) != upperWord[i]) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() &&
         std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// A decimal number of at most nine digits.
std::optional<unsigned> number(std::string_view word) {
  if (word.empty() || word.size() > 9) return std::nullopt;
  unsigned value = 0;
  for (char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

// Month code of a word of the printed table (Jan..Dec, NOMONTH, the status
// words), case ignored.
std::optional<unsigned> printedWord(const std::string& word) {
  static const std::vector<std::string> kUpper = [] {
    std::vector<std::string> table;
    for (const char* w : paf::monthWords) table.push_back(upper(w));
    return table;
  }();
  for (unsigned code = 0; code < kUpper.size(); ++code) {
    if (kUpper[code] == word) return code;
  }
  return std::nullopt;
}

// The month of a word of a standard date, case ignored.
std::optional<unsigned> gedcomMonth(std::string_view w) {
  static constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR",
                                                 "MAY", "JUN", "JUL", "AUG",
                                                 "SEP", "OCT", "NOV", "DEC"};
  static constexpr std::string_view kFullNames[] = {
      "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  // Other programs also write the English names in full or with a dot.
  if (w.size() > 3 && w.back() == '.') w.remove_suffix(1);
  for (unsigned m = 0; m < 12; ++m) {
    if (is(w, kMonths[m]) || is(w, kFullNames[m])) return m + 1;
    if (m == 8 && is(w, "SEPT")) return m + 1;
  }
  return std::nullopt;
}

// The offset of the second year of "1750/51" (digits replace the last ones
// of the year, and the second year comes after the first).
std::optional<unsigned> shortDual(unsigned year, std::string_view digits) {
  auto n = number(digits);
  if (!n || digits.size() > 4) return std::nullopt;
  unsigned scale = 1;
  for (size_t i = 0; i < digits.size(); ++i) scale *= 10;
  unsigned second = year - year % scale + *n;
  if (second <= year) second += scale;
  const unsigned offset = second - year;
  if (offset < 1 || offset > kMaxDual) return std::nullopt;
  return offset;
}

// What a standard date gives: fields, or nothing; `exact` false when the
// text says more than the fields (a year past 4095, an epoch, a bad dual).
struct Parsed {
  std::optional<Fields> fields;
  bool exact = true;
};

// [day] [MON] year[/yy] [B.C.], the words of `w` from `begin` to `end`:
// the one reading of the standard form.
Parsed standardDate(WordSpan w, size_t begin, size_t end) {
  Parsed out;
  if (end > begin && (is(w[end - 1], "B.C.") || is(w[end - 1], "BCE") ||
                      is(w[end - 1], "BC"))) {
    out.exact = false;  // the packed date has no epoch
    return out;
  }
  const size_t count = end - begin;
  if (count < 1 || count > 3) return out;
  Fields f;
  const std::string_view yearWord = w[end - 1];
  const size_t slash = yearWord.find('/');
  auto year = number(yearWord.substr(0, slash));
  if (!year) return out;
  if (count >= 2) {
    auto month = gedcomMonth(w[end - 2]);
    if (!month) return out;
    f.month = *month;
  }
  if (count == 3) {
    auto day = number(w[begin]);
    if (!day || *day < 1 || *day > 31) return out;
    f.day = *day;
  }
  if (*year < 1 || *year > kMaxYear) {
    out.exact = false;  // no year to hold it; the text goes to the notes
    return out;
  }
  f.year = *year;
  if (slash != std::string_view::npos) {
    auto dual = shortDual(f.year, yearWord.substr(slash + 1));
    if (!dual) out.exact = false;
    f.dual = dual.value_or(0);
  }
  out.fields = f;
  return out;
}

size_t find(WordSpan w, std::string_view word, size_t from) {
  for (size_t i = from; i < w.size(); ++i) {
    if (is(w[i], word)) return i;
  }
  return w.size();
}

// The part that both ends of a range share, or "after the first end".
Fields rangeOf(const Fields& a, const Fields& b) {
  Fields f;
  if (a.year == b.year) {
    f.year = a.year;
    if (a.month == b.month) {
      f.month = a.month;
      if (a.day == b.day) f.day = a.day;
    }
    return f;
  }
  f = a;
  f.modifier = paf::kModifierAfter;
  return f;
}

std::optional<Fields> printedForm(const std::vector<std::string>& input);

// A range "BET a AND b" or a period "FROM a TO b" (either end may be missing
// in a period).
Parsed range(WordSpan w, size_t begin, size_t split, size_t end) {
  Parsed a = standardDate(w, begin, split);
  Parsed b = split < end ? standardDate(w, split + 1, end) : Parsed{};
  Parsed out;
  out.exact = false;
  if (a.fields && b.fields) {
    out.fields = rangeOf(*a.fields, *b.fields);
  } else if (a.fields) {
    out.fields = *a.fields;
    out.fields->modifier = paf::kModifierAfter;
  } else if (b.fields) {
    out.fields = *b.fields;
    out.fields->modifier = paf::kModifierBefore;
  }
  return out;
}

Parsed withModifier(Parsed p, unsigned modifier, bool exact) {
  if (p.fields) p.fields->modifier = modifier;
  p.exact = p.exact && exact;
  return p;
}

// A date value without a calendar escape and without a phrase.
Parsed gregorian(WordSpan w) {
  if (w.empty()) return {};
  const std::string_view first = w[0];
  const size_t n = w.size();
  if (is(first, "BEF"))
    return withModifier(standardDate(w, 1, n), paf::kModifierBefore, true);
  if (is(first, "AFT"))
    return withModifier(standardDate(w, 1, n), paf::kModifierAfter, true);
  if (is(first, "ABT"))
    return withModifier(standardDate(w, 1, n), paf::kModifierAbout, true);
  if (is(first, "EST") || is(first, "CAL"))
    return withModifier(standardDate(w, 1, n), paf::kModifierAbout, false);
  if (is(first, "INT")) {
    size_t end = 1;
    while (end < n && w[end][0] != '(') ++end;
    return withModifier(standardDate(w, 1, end), paf::kModifierAbout, false);
  }
  if (is(first, "BET")) return range(w, 1, find(w, "AND", 1), n);
  if (is(first, "FROM")) return range(w, 1, find(w, "TO", 1), n);
  if (is(first, "TO"))
    return withModifier(standardDate(w, 1, n), paf::kModifierBefore, false);
  return standardDate(w, 0, n);
}

std::optional<paf::PafDate> pafDateHex(const std::vector<std::string>& w) {
  if (w.size() != 2 || w[0] != "PAFDATE" || w[1].size() != 8)
    return std::nullopt;
  paf::PafDate date{};
  for (int i = 0; i < 4; ++i) {
    unsigned value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = w[1][2 * i + k];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 16 +
              static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                        ? c - '0'
                                        : c - 'A' + 10);
    }
    date.bytes[i] = static_cast<uint8_t>(value);
  }
  return date;
}

// Splits "1850/1851" and "/5" into the year and "/" words, keeping DNS/CAN.
std::vector<std::string> splitSlashes(const std::vector<std::string>& w) {
  std::vector<std::string> out;
  for (const std::string& word : w) {
    const size_t slash = word.find('/');
    if (slash == std::string::npos || word == "DNS/CAN") {
      out.push_back(word);
      continue;
    }
    if (slash > 0) out.push_back(word.substr(0, slash));
    out.push_back("/");
    if (slash + 1 < word.size()) out.push_back(word.substr(slash + 1));
  }
  return out;
}

// The text that the charts print for a packed date, read back: an optional
// prefix, then "day word year", "word year" or "year", then "/second year".
std::optional<Fields> printedForm(const std::vector<std::string>& input) {
  const std::vector<std::string> w = splitSlashes(input);
  Fields f;
  size_t i = 0;
  if (i < w.size()) {
    if (w[i] == "BEF")
      f.modifier = paf::kModifierBefore, ++i;
    else if (w[i] == "ABT")
      f.modifier = paf::kModifierAbout, ++i;
    else if (w[i] == "AFT")
      f.modifier = paf::kModifierAfter, ++i;
  }
  auto at = [&w](size_t k) -> std::string { return k < w.size() ? w[k] : ""; };
  bool haveYear = false;
  if (auto day = number(at(i));
      day && printedWord(at(i + 1)) && number(at(i + 2))) {
    if (*day < 1 || *day > 31) return std::nullopt;
    f.day = *day;
    f.month = *printedWord(at(i + 1));
    f.year = *number(at(i + 2));
    i += 3;
    haveYear = true;
  } else if (auto code = printedWord(at(i)); code && number(at(i + 1))) {
    f.month = *code;
    f.year = *number(at(i + 1));
    i += 2;
    haveYear = true;
  } else if (auto year = number(at(i))) {
    f.year = *year;
    i += 1;
    haveYear = true;
  }
  if (f.year > kMaxYear) return std::nullopt;
  if (at(i) == "/") {
    auto second = number(at(i + 1));
    if (!second) return std::nullopt;
    if (!haveYear || f.year == 0) {
      f.dual = *second;
    } else if (*second > f.year) {
      f.dual = *second - f.year;
    } else {
      auto dual = shortDual(f.year, at(i + 1));
      if (!dual) return std::nullopt;
      f.dual = *dual;
    }
    if (f.dual < 1 || f.dual > kMaxDual) return std::nullopt;
    i += 2;
  }
  if (i != w.size() || (i == 0 && !w.empty())) return std::nullopt;
  return f;
}

// A status word that another program put into a phrase ("Stillborn",
// "died as an infant"), with the first plausible year of the phrase.
std::optional<Fields> statusInFreeText(std::string_view text) {
  const std::string t = upper(text);
  static constexpr struct {
    const char* word;
    unsigned code;
  } kWords[] = {{"STILLBORN", paf::kStatusStillborn},
                {"INFANT", paf::kStatusInfant},
                {"CHILD", paf::kStatusChild}};
  auto isLetter = [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
  };
  for (const auto& entry : kWords) {
    const std::string word = entry.word;
    for (size_t at = t.find(word); at != std::string::npos;
         at = t.find(word, at + 1)) {
      const bool startOk = at == 0 || !isLetter(t[at - 1]);
      const size_t after = at + word.size();
      const bool endOk = after >= t.size() || !isLetter(t[after]);
      if (!startOk || !endOk) continue;
      Fields f;
      f.month = entry.code;
      for (size_t i = 0; i < t.size();) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])))
          ++j;
        auto value = number(std::string_view(t).substr(i, j - i));
        if (value && *value >= 100 && *value <= kMaxYear) {
          f.year = *value;
          break;
        }
        i = j;
      }
      return f;
    }
  }
  return std::nullopt;
}

// True when the phrase holds nothing but a status word and maybe a year.
bool onlyStatusAndYear(std::string_view text) {
  const std::vector<std::string> w = words(text);
  if (w.empty() || w.size() > 2 || !printedWord(w[0])) return false;
  return w.size() == 1 || number(w[1]).has_value();
}

DateReading readPhrase(std::string_view text) {
  const std::vector<std::string> w = words(text);
  if (w.empty()) return {};
  if (auto date = pafDateHex(w)) return {*date, true};
  if (auto f = printedForm(w)) return {f->pack(), true};
  if (auto f = statusInFreeText(text)) {
    return {f->pack(), onlyStatusAndYear(text)};
  }
  return {paf::PafDate{}, false};
}

// "@#DJULIAN@ 1700" or 7.0's "JULIAN 1700": the calendar and the rest.
std::string calendarOf(std::string_view& text) {
  if (text.substr(0, 3) == "@#D") {
    const size_t close = text.find('@', 3);
    if (close == std::string_view::npos) return "UNKNOWN";
    std::string name = upper(text.substr(3, close - 3));
    text = trim(text.substr(close + 1));
    return name;
  }
  static constexpr std::string_view kNames[] = {"GREGORIAN", "JULIAN", "HEBREW",
                                                "FRENCH_R"};
  const std::string_view head = text.substr(0, text.find(' '));
  for (std::string_view name : kNames) {
    if (is(head, name)) {
      text = trim(text.substr(head.size()));
      return std::string(name);
    }
  }
  return "GREGORIAN";
}

// A calendar escape that stands after a modifier or range word
// ("ABT @#DJULIAN@ 1104", 7.0's "BET JULIAN 1100 AND JULIAN 1110"): the
// text without it; `calendar` becomes the first calendar other than
// Gregorian that it names. The text as it stands when it holds none.
std::string_view withoutInnerCalendars(std::string_view text,
                                       std::string& calendar,
                                       std::string& scratch) {
  static constexpr std::string_view kNames[] = {"GREGORIAN", "JULIAN", "HEBREW",
                                                "FRENCH_R"};
  bool any = text.find("@#D") != std::string_view::npos;
  for (std::string_view name : kNames) {
    any = any || text.find(name) != std::string_view::npos;
  }
  if (!any) return text;
  scratch.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i >= text.size()) break;
    size_t end = i;
    std::string name;
    if (text.substr(i, 3) == "@#D") {
      const size_t close = text.find('@', i + 3);
      end = close == std::string_view::npos ? text.size() : close + 1;
      name = upper(text.substr(i + 3, end - i - 4));
    } else {
      while (end < text.size() && !isSpace(text[end])) ++end;
      const std::string word = upper(text.substr(i, end - i));
      for (std::string_view known : kNames) {
        if (word == known) name = word;
      }
    }
    if (name.empty()) {
      if (!scratch.empty()) scratch += ' ';
      scratch.append(text.substr(i, end - i));
    } else if (calendar == "GREGORIAN") {
      calendar = name == "FRENCH R" ? "FRENCH_R" : name;
    }
    i = end;
  }
  return scratch;
}

// A Julian date of 1 January to 24 March of a year up to 1752, which the
// English-speaking records of that time count in two years: 2 Mar 1725 is
// 2 Mar 1724/1725.
bool inDualYearSpan(const Fields& f) {
  if (f.year < 2 || f.year > 1752 || f.dual != 0) return false;
  if (f.month == 1 || f.month == 2) return true;
  return f.month == 3 && f.day >= 1 && f.day <= 24;
}

}  // namespace

DateReading readDate(std::string_view value, std::string_view phrase) {
  value = trim(value);
  phrase = trim(phrase);
  if (value.empty()) return readPhrase(phrase);
  if (value.front() == '(') {
    std::string_view inner = value.substr(1);
    if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
    return readPhrase(inner);
  }
  std::string calendar = calendarOf(value);
  std::string scratch;
  value = withoutInnerCalendars(value, calendar, scratch);
  const Words words(value);
  Parsed parsed = gregorian(words.all());
  if (calendar == "JULIAN" && parsed.fields) {
    // A Julian date is exact in its own calendar: its day, month and year
    // are kept. One in the span of dual years says so with its second
    // year; any other keeps its text in the notes too.
    Fields f = *parsed.fields;
    if (parsed.exact && inDualYearSpan(f)) {
      f.year -= 1;
      f.dual = 1;
      return {f.pack(), phrase.empty()};
    }
    return {f.pack(), parsed.exact && f.dual != 0 && phrase.empty()};
  }
  if (calendar != "GREGORIAN") return {paf::PafDate{}, false};
  if (!parsed.fields) {
    if (!parsed.exact) return {paf::PafDate{}, false};
    DateReading free = readPhrase(value);
    free.exact = free.exact && phrase.empty();
    return free;
  }
  return {parsed.fields->pack(), parsed.exact && phrase.empty()};
}

}  // namespace gedcom_import
