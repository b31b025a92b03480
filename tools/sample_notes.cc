/*
 * Holds the notes of a sample family as constant strings, with no code that runs. The include
 * matters: a const object at namespace scope is local to its file unless it was declared extern
 * before, so without the header nothing else could link to these. Adjacent literals join into one
 * string, so a line break in a text has to be written as \n. The texts lean on each other through
 * dates, ages and kinship, so a date changed in one must be checked against the others.
 */
#include "tools/sample_notes.h"

namespace tools {

// clang-format off
const char* const kLukasNotes =
    "\n"
    "From the workshop diary that Lukas keeps in the drawer of his bench.\n"
    "\n"
    "3 January 2019. Cold start to the year. The glue would not set in the shop\n"
    "until noon, so I spent the morning sharpening every plane we own. Father came\n"
    "by with soup and stayed to watch, as he does, with his hands in his pockets.\n"
    "\n"
    "19 February 2019. Finished the oak dresser for the Harlands at Fennick. Six\n"
    "drawers, all dovetailed by hand. Mr Harland ran his thumb along every joint\n"
    "and said nothing, which from him is praise.\n"
    "\n"
    "2 April 2019. Bought the timber yard behind the old dairy from the Voss\n"
    "widow. The sheds lean and the roof lets in the rain, but the ground is dry\n"
    "and the lane takes a lorry. Clara says I have bought a field of nettles.\n"
    "\n"
    "11 May 2019. Band practice in the church hall. We are to play at the river\n"
    "regatta again this summer, the same regatta where I first met Clara, though\n"
    "she says she only came for the rowing. My trumpet needs a new valve spring.\n"
    "\n"
    "30 June 2019. Regatta day. Hot, and the brass went flat in the sun by the\n"
    "second march. Clara's crew came in third. We ate cherries on the bank until\n"
    "the fireworks.\n"
    "\n"
    "8 September 2019. Mother has been unwell since August. The doctor at\n"
    "Harrowgate wants her to go in for tests. Father, a doctor for nearly forty\n"
    "years, asks the questions of a husband now, not of a doctor.\n"
    "\n"
    "17 October 2019. Mother died this morning at home in Aldmoor, with Father\n"
    "and me beside her. The house is very quiet.\n"
    "\n"
    "24 October 2019. The funeral. The choir sang her two favourite hymns and I\n"
    "could not sing with them. Afterwards half the parish came back to the house\n"
    "and ate her plum cake, baked by Hanna Prell next door from Mother's own book.\n"
    "\n"
    "2 November 2019. Clara's birthday. We kept it small. She gave me a box of\n"
    "letters she found in Mother's sewing table, tied with green wool: letters\n"
    "from Grandmother Anna to her mother, Ren\x82" "e, from the year Father was born.\n"
    "\n"
    "14 December 2019. Began sorting the family papers properly. Three shoe boxes,\n"
    "two albums with loose photographs, a tin of pay books and receipts, and the\n"
    "old newspaper cutting about Great-grandfather Friedrich and the farm. I am\n"
    "listing everything in a ledger so that the next one to take it over can find\n"
    "what is there.\n"
    "\n"
    "6 January 2020. Took on an apprentice, Tomas Berg, sixteen, the son of the\n"
    "carter at Brindle. He is quick with his hands and slow with his words, which\n"
    "is the right way round. I was the same in Uncle Otto's workshop.\n"
    "\n"
    "3 March 2020. Tomas cut his first mortise today. Too loose, and he knew it\n"
    "before I said so. We burned it in the stove and he cut another.\n"
    "\n"
    "21 September 2020. Fifth wedding anniversary. Clara and I walked out to the\n"
    "weir at Harrowgate where we had our photographs taken on the day. The willow\n"
    "that stood behind us has been cut down.\n"
    "\n"
    "5 December 2020. Put up the new roof on the big shed in the yard. Tomas and\n"
    "two lads from the band helped. Paid them in sausages and beer, as Grandfather\n"
    "Heinrich used to pay the threshers.";

// The letter gives no year. The diary in kLukasNotes counts a fifth wedding anniversary on 21
// September 2020, which puts the wedding in 2015, so a year added to this first meeting must not
// be later.
const char* const kClaraNotes =
    "\n"
    "From a letter to her sister Judith, written the evening after the regatta.\n"
    "\n"
    "Dear Ju,\n"
    "\n"
    "You will laugh. I went down to the river to watch our crew and came home\n"
    "having promised to go walking on Sunday with a trumpet player. He plays in\n"
    "the Aldmoor town band and makes furniture, and he has sawdust in his\n"
    "eyebrows even on a holiday. He knew every boat on the water and the name of\n"
    "every tree on the bank, and he did not once talk about himself.\n"
    "\n"
    "His name is Lukas. Mother will ask what his people do, so you may tell her\n"
    "his father is the doctor at Aldmoor. Do not tell her anything else yet.\n"
    "\n"
    "Your loving sister,\n"
    "Clara";

// May 2009 plus four years puts the parting in 2013, before the wedding of 2015 that follows from
// kLukasNotes. The last sentence binds the text itself, as a longer note would make it untrue.
const char* const kNoraNotes =
    "\n"
    "Nora grew up on a farm in the hills of Westfold and trained as a vet's nurse.\n"
    "She and Lukas were married at Aldmoor in May 2009 and parted as friends four\n"
    "years later. She sends a card to Martin every Christmas, and she asked that\n"
    "her notes say no more than that.";

// The cutting bears no date, but 1982 plus thirty-eight years makes it 2020. That fits the "late
// wife", who died in October 2019 by kElisabethNotes, and the "nearly forty years" that the diary
// gives him in 2019, when it was thirty-seven.
const char* const kMartinNotes =
    "\n"
    "A cutting from the Harrowgate Courier, pasted inside the cover of the parish\n"
    "history he wrote.\n"
    "\n"
    "COUNTRY DOCTOR HANGS UP HIS BAG\n"
    "\n"
    "After thirty-eight years Dr Martin Brenner of Aldmoor has seen his last\n"
    "patient. He came back to the village in 1982 with a new degree and an old\n"
    "bicycle, and for his first winter he rode out to the farms on it in snow\n"
    "that stopped the post van. \"I learnt more on that bicycle than I did at the\n"
    "university,\" he told us. \"You cannot hurry on a bicycle, so you arrive\n"
    "knowing what you are going to say.\"\n"
    "\n"
    "Dr Brenner has delivered, by his own count, four hundred and twelve babies,\n"
    "among them, he points out, two of the present parish council. He has sat on\n"
    "the school board and on the water board, and it was he who pressed for the\n"
    "new well at Tarnow Mill after the fever of 1991.\n"
    "\n"
    "Many readers will know his short history of the parish, written for its\n"
    "anniversary, which traces the farms and families of Aldmoor back to the\n"
    "land register. He is himself a good example of what he found there: he and\n"
    "his late wife Elisabeth turned out to be second cousins, great-grandchildren\n"
    "of the same couple at Aldmoor, a discovery that he says pleased her more\n"
    "than it pleased him.\n"
    "\n"
    "Asked what he will do now, Dr Brenner said he means to keep bees, learn the\n"
    "names of the stars and let his son Lukas teach him how to use a chisel\n"
    "without cutting himself. The practice passes to Dr Amira Sayed, who has\n"
    "worked beside him for six years.";

// A hex escape takes in every hex digit that follows it. After \x82 comes e, which is one, so the
// literal is closed and opened again; after \x81 comes g, which is none, so the word runs on. Aged
// sixty-two in October 2019 agrees with a birth in 1957, the year that follows from
// kWalterJuniorNotes.
const char* const kElisabethNotes =
    "\n"
    "From the Aldmoor parish newsletter, November 2019.\n"
    "\n"
    "Elisabeth Ren\x82" "e Brenner, born Kr\x81ger, died at home on 17 October, aged\n"
    "sixty-two. She was born at Kellby in Sudmark, the only child of the smith's\n"
    "son Walter and his wife Grete, and came to Aldmoor as a bride in 1984. For\n"
    "thirty years she ran the village lending library from the back room of the\n"
    "school, and there can be few children here who did not get their first\n"
    "library card from her hand. She sang alto in the choir, grew the best\n"
    "dahlias in the parish and could not pass a stray cat. She leaves her husband\n"
    "Martin and her son Lukas. The library will be named after her.\n"
    "\n"
    "Her plum cake, copied from the book in her kitchen drawer:\n"
    "\n"
    "  Cream 125 g butter with 125 g sugar until pale.\n"
    "  Beat in 2 eggs, one at a time, and a pinch of salt.\n"
    "  Fold in 250 g flour, 2 teaspoons of baking powder and 100 ml milk.\n"
    "  Spread in a buttered tin, about 30 cm by 20 cm.\n"
    "  Halve 1 kg of late plums and press them in close, skin side down.\n"
    "  Strew with cinnamon sugar. Bake 45 minutes in a moderate oven.\n"
    "\n"
    "In the margin, in her hand: \"Walter's mother put the plums in the other way\n"
    "up. She was wrong.\" And below, in another hand: \"She was not. W.\"";

// The text bounds the death without giving it: after the signing on 11 June 1994 and before the
// will was proved on 3 April 1999. A day of death stated elsewhere would contradict the last
// sentence.
const char* const kHeinrichNotes =
    "\n"
    "His last will, a copy kept with the deeds of the farm.\n"
    "\n"
    "I, Heinrich Brenner, farmer at Aldmoor in the district of Westfold, being of\n"
    "sound mind though not of sound knees, make this my last will.\n"
    "\n"
    "First, I leave the farm at Aldmoor with its house, barns, fields and stock to\n"
    "my son Martin, on the condition that he does not sell the lower meadow, where\n"
    "his mother Anna liked to walk, for as long as he lives.\n"
    "\n"
    "Second, I leave to my wife Ingrid the right to live in the house for the rest\n"
    "of her life, the income of the orchard, and the blue dinner service that came\n"
    "from her own mother.\n"
    "\n"
    "Third, I leave my pocket watch to my grandson Lukas, who has asked about it\n"
    "since he could talk, and my carpenter's tools, such as they are.\n"
    "\n"
    "Fourth, I leave fifty crowns to the parish council, on which I sat for\n"
    "twenty years, to mend the roof of the school, which leaked in all of them.\n"
    "\n"
    "Signed at Aldmoor on the eleventh day of June 1994,\n"
    "Heinrich Brenner.\n"
    "\n"
    "A note on the back, in Martin's hand: the will was proved at Harrowgate on\n"
    "3 April 1999. The day of his death is not written anywhere we have found.";

// Six weeks old in March 1955 means born between 18 January and 17 February of that year, so the
// boy is three in October 1958, as the pencil note says. That death also has to come before the
// father's second marriage in kIngridNotes.
const char* const kAnnaNotes =
    "\n"
    "A letter from Anna to her mother Ren\x82" "e, one of the bundle tied with green\n"
    "wool.\n"
    "\n"
    "Aldmoor, March 1955\n"
    "\n"
    "Dear Mama,\n"
    "\n"
    "He is six weeks old today and already has his father's frown. We call him\n"
    "Martin, after nobody at all, because Heinrich said every name in both\n"
    "families belongs to somebody who would be offended if we did not use it.\n"
    "He sleeps in the drawer of the big chest, as I did, you tell me.\n"
    "\n"
    "Heinrich's mother comes every morning to tell me what I am doing wrong. She\n"
    "is right about half of it. The snow has gone from the lower meadow and the\n"
    "first lambs are out. When the roads are better, will you come?\n"
    "\n"
    "Your Anna\n"
    "\n"
    "In pencil below, by another hand: Anna died at Aldmoor in October 1958,\n"
    "after an illness of three weeks. Martin was three.";

// The marriage of 1955 and a daughter two years later give 1957, which the age in kElisabethNotes
// allows. The text ends with the place of death unknown, so a place filled in elsewhere would
// contradict it.
const char* const kWalterJuniorNotes =
    "\n"
    "The story the Kr\x81gers tell about the smithy at Kellby.\n"
    "\n"
    "Walter took over his father's forge at Kellby in 1952 and shod the last\n"
    "horse there in 1961. After that he turned the forge into a garage, kept the\n"
    "anvil by the door, and mended tractors, bicycles and once, in a storm, the\n"
    "church weathercock. He liked to say that a smith and a mechanic do the same\n"
    "work, only the smith does it hotter.\n"
    "\n"
    "He married Grete in 1955; their daughter Elisabeth was born at Kellby two\n"
    "years later. When Elisabeth married her second cousin Martin Brenner at\n"
    "Aldmoor, Walter made them a fire basket from the old horseshoes.\n"
    "\n"
    "His last letter to his daughter is dated 1980. He moved away from Kellby\n"
    "after Grete's death, and where he died the family does not know.";

// The text itself says that the surname is missing, so adding it to the record means rewriting the
// first paragraph too. The two blanks before each step of the recipe count towards the width of
// the line.
const char* const kMargareteNotes =
    "\n"
    "Known to everyone as Grete. Her surname was left out when this record was\n"
    "made; the parish book at Kellby has it and it should be copied in.\n"
    "\n"
    "Grete's Sunday bread, as she wrote it for her daughter Elisabeth:\n"
    "\n"
    "  Warm half a litre of milk until it is like a baby's bath.\n"
    "  Stir in a spoon of honey and a cube of yeast, and wait until it froths.\n"
    "  Mix in a kilo of flour, two eggs, a spoon of salt and a lump of butter.\n"
    "  Knead it for as long as it takes to say the Sunday collect three times.\n"
    "  Let it rise under a cloth by the stove, knock it back and plait it.\n"
    "  Brush with egg, strew with poppy seed and bake until it sounds hollow.\n"
    "\n"
    "\"Never bake it when you are angry,\" she wrote underneath. \"It knows.\"";

// One cutting is held in two strings, the headline here and the report in the next. This one ends
// without a line end, so text set straight after it has to bring its own break.
const char* const kFriedrichNotesHeadline =
    "\n"
    "A cutting from the Westfold Gazette, kept in the family Bible.\n"
    "\n"
    "TWO HUNDRED YEARS ON ONE FARM";

// The leading line end keeps the report off the headline's line when the two are set one after the
// other. It makes a break but no blank line. Born in 1897 and at work since fourteen puts his
// start on the farm in 1911.
const char* const kFriedrichNotesReport =
    "\n"
    "The Brenner farm at Aldmoor has passed from father to son for two hundred\n"
    "years, Friedrich Brenner told our reporter at the district show, where his\n"
    "red heifers took the first prize. The farm is named in the land register of\n"
    "the parish, and Mr Brenner keeps the old leases in a tin box under his bed.\n"
    "\n"
    "Mr Brenner, who was born on the farm in 1897, has worked it since he was\n"
    "fourteen. He farms it now with his son Heinrich, and says he has never slept\n"
    "a night away from it except for his wedding journey to Kellby. He is a\n"
    "member of the district's drainage board and a churchwarden at Aldmoor.";

// A given name or an exact day of birth cannot be added to her record without changing this text,
// which says that neither is known. It offers no more than the spring of 1899.
const char* const kOberschwarzenbachNotes =
    "\n"
    "Her given name is in no record the family has found. She signs every letter\n"
    "\"your mother\" or \"Frau Brenner\", and her grandchildren called her Oma.\n"
    "\n"
    "Her birth: the family Bible says she was born at Tarnow Mill in the spring\n"
    "of 1899, in the week the mill wheel broke. The page of the parish register\n"
    "for that year is torn, so the day cannot be checked.\n"
    "\n"
    "She kept the farm accounts at Aldmoor for forty years in a hand so small\n"
    "that Martin reads them with a magnifying glass.";

// The marriage year of 1926 must agree with kReneeNotes, and his bride is a widow because her
// first husband died in 1918. The line that opens the quotation has 77 characters, not counting
// the backslash, so it has room for one more.
const char* const kJohannNotes =
    "\n"
    "Johann came from the coast of Sudmark and worked on the river barges between\n"
    "Kellby and Harrowgate. He could read the water, people said, better than he\n"
    "could read print. He met Ren\x82" "e when she was a widow keeping the ferry inn\n"
    "at Kellby, and they were married there in the summer of 1926.\n"
    "\n"
    "A line from his only surviving letter to her: \"I will be home before the ice,\n"
    "and I will bring you oranges if the Harrowgate boat has any.\"";

// The impossible birthday is what the text is about, so it must not be corrected: 1900 divides by
// 100 but not by 400, so its February had 28 days. The line that ends with the daughter's birth
// has exactly 78 characters, so a word added there has to move the break.
const char* const kReneeNotes =
    "\n"
    "Ren\x82" "e was born, by every record we have, on 29 February 1900, a day that\n"
    "never was: 1900 was not a leap year. She kept the birthday all the same and\n"
    "held her party on the last day of February, saying she had been cheated of\n"
    "a day and meant to be paid for it.\n"
    "\n"
    "She was married three times. Her first husband, Jos\x82 Marchetti, died in the\n"
    "autumn of 1918, a year after their wedding. She kept the ferry inn at Kellby\n"
    "alone until she married Johann Lindqvist in 1926; their daughter Anna was born\n"
    "two years later. Long after Johann's death she married J\x94rg \x8F" "berg, a retired\n"
    "schoolmaster, and outlived him too.\n"
    "\n"
    "Her granddaughter-in-law Elisabeth remembered her as a tiny, fierce woman who\n"
    "played cards for money and won.";

// The entries date from 1926, a year before the marriage, so a wife cannot appear in them. The
// month of the baptism is uncertain by the register's own words, and a record should keep the
// "about".
const char* const kWalterSeniorNotes =
    "\n"
    "From the account book of the smithy at Kellby, the first pages in his hand:\n"
    "\n"
    "  4 May 1926. Shod the miller's pair, all round. 3 crowns.\n"
    "  19 May 1926. New tyre for the carter's wheel. 2 crowns 50.\n"
    "  2 June 1926. Hinges and a latch for the church gate. Paid by the parish.\n"
    "  23 June 1926. Mended a kettle for old Mrs Voss. Paid in eggs.\n"
    "\n"
    "He was baptised at Kellby early in 1901; the month is not certain, and the\n"
    "register gives only \"about February\". He married Wilhelmine Brenner of\n"
    "Aldmoor in 1927 and brought her home to the rooms above the forge.";

// December 1928 falls in the second winter after a wedding in 1927, the year given in
// kWalterSeniorNotes; move the wedding and the opening sentence is wrong. The child awaited in the
// summer is due in 1929.
const char* const kWilhelmineNotes =
    "\n"
    "A letter to her brother Friedrich, written in the second winter after her\n"
    "wedding.\n"
    "\n"
    "Kellby, December 1928\n"
    "\n"
    "Dear Fritz,\n"
    "\n"
    "The forge keeps the rooms warm, so you need not worry about that. Walter\n"
    "works from dark to dark and comes up black to the elbows, and I scrub him\n"
    "like a pan. The people here talk faster than at home and laugh at my\n"
    "Aldmoor words, but the women at the well have taken me in.\n"
    "\n"
    "Tell Mother I have found a cherry tree in the yard. Tell her also that I\n"
    "am expecting, in the summer, but tell her gently, and not at supper.\n"
    "\n"
    "Your sister Mina";

// The initials under the seat match the first names of the couple, so renaming either of them
// reaches into the last line. The wedding of 1929 is the one fixed year here.
const char* const kPeterNotes =
    "\n"
    "Peter was a joiner at Brindle and made most of the coffins in the parish for\n"
    "thirty years, which he said gave him a long view of his neighbours. He\n"
    "married Greta Holm in 1929. A chair he made for their wedding stands in\n"
    "Lukas's workshop, still sound, with the initials P and G cut under the seat.";

// The entries give days but no year, and run in order through a single winter. They show the
// couple with a child in their bed, so a year added here should be later than the wedding of 1929
// in kPeterNotes.
const char* const kGretaNotes =
    "\n"
    "From her diary, the hard winter, as she called it ever after.\n"
    "\n"
    "12 January. The river has frozen from bank to bank. Peter walked across to\n"
    "the far side to fetch the doctor for the Jessen baby and I watched him from\n"
    "the window the whole way, and I was not breathing.\n"
    "\n"
    "20 January. No coal left in the village. Peter took up the floor of the\n"
    "woodshed and we burned that. Grete sleeps in our bed for the warmth.\n"
    "\n"
    "2 February. Thaw. The ice went out in the night with a sound like guns.";

// The groom is a widower in September 1960 because kAnnaNotes puts the first wife's death in
// October 1958. The boy, born early in 1955, is five by then. The will of 1994 in kHeinrichNotes
// still provides for her, so she must be alive at that date.
const char* const kIngridNotes =
    "\n"
    "Ingrid came to Aldmoor in 1957 to teach at the village school. She married\n"
    "Heinrich, a widower with a small son, in September 1960, and it was she who\n"
    "taught Martin his letters and, as he says, his manners. She kept the school\n"
    "garden for thirty years and planted the lime trees along the lane.";

// Of the two \x82 escapes only the second needs the literal split, since a blank follows the first
// and ends it. The split line has 76 characters in the text, though its source is longer, because
// an escape yields a single character. October 1918 agrees with the autumn in kReneeNotes.
const char* const kJoseNotes =
    "\n"
    "A photograph of Jos\x82 in a borrowed coat, taken at Kellby on the day of his\n"
    "wedding in 1917. On the back Ren\x82" "e wrote: \"He laughed at everything. He went\n"
    "down with the fever in October 1918 and was gone in four days.\"";

// After \x94 comes r, which is no hex digit, but after \x8F come b and e, which both are. In one
// piece the escape would swallow them and leave "rg", so the literal is split there.
const char* const kJoergNotes =
    "\n"
    "J\x94rg \x8F" "berg taught at the school in St. Odo for forty years and married\n"
    "Ren\x82" "e late in life. He played the violin badly and the organ well, and left\n"
    "her his books, which went to the Kellby library after her death.";

// Birth and death fall together, so the spring of 1923 serves for both. As he is called the first
// child, a brother or sister must not be given an earlier date.
const char* const kKarlNotes =
    "\n"
    "Born still at Aldmoor in the spring of 1923, the first child of Friedrich and\n"
    "his wife. He is buried in the churchyard there, by the north wall, under a\n"
    "small stone that says only \"Karl\".";

// Eleven days and one autumn bound both dates, so birth and death must lie eleven days apart in
// 1926. The exact days are left to the family Bible, and "brothers'" in the plural calls for at
// least two sons.
const char* const kMarieNotes =
    "\n"
    "Marie lived for eleven days in the autumn of 1926. Her mother wrote the\n"
    "dates of her short life in the family Bible, beside her brothers' names.";
// clang-format on

}  // namespace tools
