#pragma once

#include "paf/records.h"

// Names and places as text, built from name pieces read at the moment they
// are needed. Results fit the caller's buffer of kTextBufferSize bytes.
namespace paf {

inline constexpr int kTextBufferSize = 100;

// "John Henry Smith Jr."; "????" stands for a missing surname.
char* formatNameGivenFirst(char* buffer, PafFileSet& files,
                           const IndividualRecord& person);
// "Smith John Henry  Jr." (every given name brings its own trailing blank).
char* formatNameSurnameFirst(char* buffer, PafFileSet& files,
                             const IndividualRecord& person);
// "Boston,,Massachusetts": levels joined by commas, trailing commas removed.
char* formatPlace(char* buffer, PafFileSet& files, const Place& place);

}  // namespace paf
