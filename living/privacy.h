#pragma once

#include <string>
#include <string_view>

#include "platform/command_line.h"

// The settings of who is kept private, as every door takes them:
//   --living full|names|private   how a living person is shown (full)
//   --living-years N              own dates more than N years back end the
//                                 presumption of life (110)
//   --show-restricted             records and events marked confidential or
//                                 privacy are shown too; with full only
namespace living {

// How a living person is shown: everything; the name alone; neither the
// name nor anything else (a stand-in name, see rule.h).
enum class Mode { kFull, kNames, kPrivate };

// A calendar day. Days compare in calendar order.
struct Day {
  int year = 0;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  auto operator<=>(const Day&) const = default;
};

// Today on this machine's calendar (local time).
Day currentDay();

inline constexpr int kDefaultYears = 110;
inline constexpr int kMaxYears = 999;

struct Privacy {
  Mode mode = Mode::kFull;
  // True once --living was given; a door whose default depends on other
  // options (the server listening beyond this machine) looks at it.
  bool modeGiven = false;
  int years = kDefaultYears;
  bool showRestricted = false;
  // The day the rule counts back from: today by default; tests set a fixed
  // one.
  Day today = currentDay();
};

// "full", "names", "private".
const char* modeWord(Mode mode);

// The options, for a door's table of options; a door adds all three.
inline constexpr platform::OptionSpec kLivingOption = {.name = "living",
                                                       .takesValue = true};
inline constexpr platform::OptionSpec kLivingYearsOption = {
    .name = "living-years", .takesValue = true};
inline constexpr platform::OptionSpec kShowRestrictedOption = {
    .name = "show-restricted"};

enum class OptionTaken {
  kNotOurs,  // `name` is none of the three options: nothing changed
  kTaken,    // the setting is in `privacy`
  kRefused,  // the value is wrong: `error` says which and why
};

// One option of the command line, by its long name (without "--") and value.
OptionTaken takeOption(std::string_view name, const std::string& value,
                       Privacy& privacy, std::string& error);

// After every option was taken: false, with `error` set, for settings that
// contradict each other (--show-restricted with --living names or private).
bool checkOptions(const Privacy& privacy, std::string& error);

// The lines of the three options for a door's --help, in the layout of the
// doors' help texts (two blanks, the option, its text from column 21).
extern const char kOptionsHelp[];

}  // namespace living
