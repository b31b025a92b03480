#pragma once

// The notes of the persons of the sample family made by hand: letters, a
// will, a diary, cuttings, recipes and stories, one text for each person.
// Every text starts with a line end, so that the notes begin on the line
// below the name, and no line that holds a blank is longer than 78
// characters. Letters outside ASCII are in the IBM PC code page.
namespace tools {

extern const char* const kLukasNotes;
extern const char* const kClaraNotes;
extern const char* const kNoraNotes;
extern const char* const kMartinNotes;
extern const char* const kElisabethNotes;
extern const char* const kHeinrichNotes;
extern const char* const kAnnaNotes;
extern const char* const kWalterJuniorNotes;
extern const char* const kMargareteNotes;
extern const char* const kFriedrichNotesHeadline;
extern const char* const kFriedrichNotesReport;
extern const char* const kOberschwarzenbachNotes;
extern const char* const kJohannNotes;
extern const char* const kReneeNotes;
extern const char* const kWalterSeniorNotes;
extern const char* const kWilhelmineNotes;
extern const char* const kPeterNotes;
extern const char* const kGretaNotes;
extern const char* const kIngridNotes;
extern const char* const kJoseNotes;
extern const char* const kJoergNotes;
extern const char* const kKarlNotes;
extern const char* const kMarieNotes;

}  // namespace tools
