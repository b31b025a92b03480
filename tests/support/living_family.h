#pragma once
// A family whose first charts hold living persons, as a GEDCOM text, with
// the words that each way of showing them must keep out. Its dates lie far
// from any boundary of the rule, so it holds whatever today is.
//
//   @I1@ Robin Quennell        b. 1990, living; chart 1's person
//   @I2@ Dorian Quennell       b. 1960, living; Robin's father
//   @I3@ Fenella Zoltowska     b. 1962, living; Robin's mother, her surname
//                              on no one else: "Private"
//   @I4@ Bartholomew Quennell  died without a date; his birth RESN
//                              confidential on the event alone; Robin
//                              named in his notes as his godson
//   @I5@ Wilhelmina Thistlewood  no dates of her own, a son born 1960
//   @I6@ Ambrose Quennell      no dates of his own, a son born 1930
//   @I7@ Cornelius Pemberton   b. 1850 d. 1920, RESN privacy on the record
//   @I8@ Tobias Quennell       b. 1820 d. 1890, Ambrose's father: in the
//                              fifth generation, so that chart 1 goes on
//                              in chart 2
namespace testing_support {

inline constexpr char kLivingFamily[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Robin /Quennell/\n1 SEX M\n"
    "1 BIRT\n2 DATE 12 MAY 1990\n2 PLAC Larkhaven\n"
    "1 OCCU Beekeeper at Orchardleigh\n"
    "1 NOTE Robin keeps bees\n"
    "1 FAMC @F1@\n"
    "junk line about Larkhaven\n"
    "0 @I2@ INDI\n1 NAME Dorian /Quennell/\n1 SEX M\n"
    "1 BIRT\n2 DATE 1960\n2 PLAC Marlowbridge\n1 FAMS @F1@\n1 FAMC @F2@\n"
    "0 @I3@ INDI\n1 NAME Fenella /Zoltowska/\n1 SEX F\n"
    "1 BIRT\n2 DATE 4 FEB 1962\n2 PLAC Oxhillcombe\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Bartholomew /Quennell/\n1 SEX M\n"
    "1 BIRT\n2 DATE 3 JUN 1930\n2 PLAC Gravenmoor\n2 RESN confidential\n"
    "1 DEAT Y\n1 NOTE Bartholomew was a ferryman\n"
    "1 ASSO @I1@\n2 RELA Godson\n"
    "1 FAMS @F2@\n1 FAMC @F3@\n"
    "0 @I5@ INDI\n1 NAME Wilhelmina /Thistlewood/\n1 SEX F\n"
    "1 FAMS @F2@\n1 FAMC @F4@\n"
    "0 @I6@ INDI\n1 NAME Ambrose /Quennell/\n1 SEX M\n1 FAMS @F3@\n"
    "1 FAMC @F5@\n"
    "1 NOTE Ambrose sailed the Fenwater\n"
    "0 @I7@ INDI\n1 NAME Cornelius /Pemberton/\n1 SEX M\n1 RESN privacy\n"
    "1 BIRT\n2 DATE 1850\n2 PLAC Ravensholt\n1 DEAT\n2 DATE 1920\n"
    "1 FAMS @F4@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "1 MARR\n2 DATE 1988\n2 PLAC Portquillan\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I2@\n"
    "1 MARR\n2 DATE 1955\n2 PLAC Hollowmere\n"
    "0 @F3@ FAM\n1 HUSB @I6@\n1 CHIL @I4@\n"
    "0 @F4@ FAM\n1 HUSB @I7@\n1 CHIL @I5@\n"
    "0 @I8@ INDI\n1 NAME Tobias /Quennell/\n1 SEX M\n"
    "1 BIRT\n2 DATE 1820\n2 PLAC Saltingham\n1 DEAT\n2 DATE 1890\n"
    "1 FAMS @F5@\n"
    "0 @F5@ FAM\n1 HUSB @I8@\n1 CHIL @I6@\n"
    "0 TRLR\n";

// Dates, places and notes of the living, the restricted record, the
// restricted event: never shown under --living names or private.
inline constexpr const char* kLivingDetails[] = {
    "1990",         "Larkhaven",  "bees",        "Orchardleigh", "1960",
    "Marlowbridge", "1962",       "Oxhillcombe", "1988",         "Portquillan",
    "1955",         "Hollowmere", "Ravensholt",  "Gravenmoor"};
// Names of the living that --living private hides.
inline constexpr const char* kLivingNames[] = {
    "Robin", "Dorian", "Fenella", "Zoltowska", "Wilhelmina", "Thistlewood"};
// What the restricted record and event hold: hidden in every mode but
// full with --show-restricted.
inline constexpr const char* kRestrictedWords[] = {
    "Cornelius", "Pemberton", "1850", "Ravensholt", "1920", "Gravenmoor"};
// The dead, shown in full in every mode.
inline constexpr const char* kDeadWords[] = {
    "Bartholomew", "ferryman", "Ambrose", "Fenwater", "Tobias", "Saltingham"};

}  // namespace testing_support
