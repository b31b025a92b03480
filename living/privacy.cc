/*
 * Reads the privacy options of a command line into a Privacy and checks that they fit together.
 * takeOption gets one option at a time and hands its value to readMode or readYears, or sets the
 * flag itself. checkOptions has to wait until all are taken, because --show-restricted may come
 * before the --living it depends on.
 */
#include "living/privacy.h"

#include <charconv>
#include <ctime>

namespace living {

const char kOptionsHelp[] =
    "  --living full|names|private  how persons presumed living are shown:\n"
    "                    everything, their names alone, or neither (full)\n"
    "  --living-years N  own dates more than N years back end the presumption\n"
    "                    of life (110)\n"
    "  --show-restricted with --living full, also the records and events\n"
    "                    marked confidential or privacy\n";

Day currentDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, while Day holds the full year and months from 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

const char* modeWord(Mode mode) {
  switch (mode) {
    case Mode::kFull:
      return "full";
    case Mode::kNames:
      return "names";
    case Mode::kPrivate:
      return "private";
  }
  return "full";
}

namespace {

bool readMode(const std::string& value, Privacy& privacy, std::string& error) {
  // Matching against modeWord keeps the words read and the words printed the same. Case counts:
  // "Full" is refused.
  for (const Mode mode : {Mode::kFull, Mode::kNames, Mode::kPrivate}) {
    if (value == modeWord(mode)) {
      privacy.mode = mode;
      // Set for "--living full" too, which the mode alone could not tell from the default.
      privacy.modeGiven = true;
      return true;
    }
  }
  error = "--living takes full, names or private, not '" + value + "'";
  return false;
}

bool readYears(const std::string& value, Privacy& privacy, std::string& error) {
  int years = 0;
  const char* end = value.data() + value.size();
  const auto [stop, ec] = std::from_chars(value.data(), end, years);
  // Refuses an empty value, "110x" (stop falls short of the end) and 1000; privacy.years then
  // keeps its earlier value.
  if (ec != std::errc() || stop != end || years < 1 || years > kMaxYears) {
    error = "--living-years takes a number from 1 to " +
            std::to_string(kMaxYears) + ", not '" + value + "'";
    return false;
  }
  privacy.years = years;
  return true;
}

}  // namespace

OptionTaken takeOption(std::string_view name, const std::string& value,
                       Privacy& privacy, std::string& error) {
  bool ok = true;
  if (name == kLivingOption.name) {
    ok = readMode(value, privacy, error);
  } else if (name == kLivingYearsOption.name) {
    ok = readYears(value, privacy, error);
  } else if (name == kShowRestrictedOption.name) {
    privacy.showRestricted = true;
  } else {
    return OptionTaken::kNotOurs;
  }
  return ok ? OptionTaken::kTaken : OptionTaken::kRefused;
}

bool checkOptions(const Privacy& privacy, std::string& error) {
  if (privacy.showRestricted && privacy.mode != Mode::kFull) {
    error = std::string(
                "--show-restricted goes with --living full, not --living ") +
            modeWord(privacy.mode);
    return false;
  }
  return true;
}

}  // namespace living
