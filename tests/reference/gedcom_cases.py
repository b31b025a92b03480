"""Fixed GEDCOM files for the import check, written in code: the date
forms one by one, name pieces that need cutting, controls in names,
note lines at the wrapping width, parents by PEDI, a same-sex couple."""

DATES_551 = [
    "31 DEC 4095", "4096", "0", "1 JAN 1", "ABT 1850/51", "AFT DEC 1850/1",
    "1850/1851", "JAN 1850/49", "5 MAR 1850/52", "ABT 5 SEP 1850/51",
    "(BEF /5)", "(AFT)", "(ABT)", "( 7 NOMONTH 0)", "(SUBMITTED 0)",
    "(PAFDATE 00000002)", "(PAFDATE 0000F002)", "(PAFDATE 73A19600)",
    "(pafdate 73a19600)", "(INFANT)", "(Infant 1900)", "(child)", "stillborn",
    "(stillborn child in 1850)", "(INFANT 0)", "(DNS/CAN 1900)",
    "(SEENOTES 1900)", "(Abt 1850)", "(Mar 1850/1852)", "(10 Feb 1850/1851)",
    "(BEF  5 Mar 1850)", "(5 Mar 1850)", "(1850/1851)", "(NOMONTH 1850)",
    "EST ABT 1850", "CAL 1850", "INT 5 MAR 1850 (maybe)", "BET 1850 AND 1840",
    "FROM 1850", "TO 1850", "BET 1 MAR 1850 AND 1 MAR 1850",
    "BEF 1850 AND 1860", "FROM 1 JAN 1850 TO 31 DEC 1850",
    "BET JAN 1850 AND DEC 1850", "@#DGREGORIAN@ 5 MAR 1850",
    "@#DJULIAN@ 5 MAR 1650/51", "@#DFRENCH R@ 1 VEND 11", "5 MAR 1850 B.C.",
    "MAR 1850 (text)", "1850?", "c. 1850", "about 1850", "Mar 5, 1850",
    "1850-03-05", "32 MAR 1850", "0 MAR 1850", "Sept 1850", "SEPT. 5 1850",
    "5 Sep. 1850", "5 SEPTEMBER 1850", "29 FEB 1900",
]
DATES_70 = [
    "BCE", "1 BCE", "JULIAN 1700", "GREGORIAN 5 MAR 1850", "HEBREW 1 TSH 5600",
    "FRENCH_R 1 VEND 11", "1850/51", "BET 1850 AND 1860", "ABT 1850",
    "EST 1850", "@#DJULIAN@ 1700", "5 MAR 1850 BCE",
]
PHRASES_70 = [(None, "INFANT 1900"), ("5 MAR 1850", "around the fifth"),
              (None, "PAFDATE 73A19601"), (None, "died as a child")]


def _file(version, body):
    head = ["0 HEAD", "1 GEDC", "2 VERS " + version]
    if version != "7.0":
        head.append("1 CHAR UTF-8")
    return ("\n".join(head + body + ["0 TRLR"]) + "\n").encode("utf-8")


def dates():
    body = []
    for i, d in enumerate(DATES_551, 1):
        body += ["0 @I%d@ INDI" % i, "1 NAME P%d /X/" % i, "1 BIRT", "2 DATE " + d]
    return _file("5.5.1", body)


def dates70():
    body = []
    for i, d in enumerate(DATES_70, 1):
        body += ["0 @I%d@ INDI" % i, "1 NAME P%d /X/" % i, "1 BIRT", "2 DATE " + d]
    for i, (d, phrase) in enumerate(PHRASES_70, 50):
        body += ["0 @I%d@ INDI" % i, "1 NAME Ph%d /X/" % i, "1 DEAT",
                 "2 DATE" + (" " + d if d else ""), "3 PHRASE " + phrase]
    return _file("7.0", body)


def names_and_notes():
    l78 = ("abcdefghi " * 8)[:77] + "Z"
    l79 = ("abcdefghi " * 8)[:78] + "Z"
    return _file("5.5.1", [
        "0 @I1@ INDI", "1 NAME Jo\x1bhn\t /Sm\u0085ith/", "1 SEX M",
        "1 NOTE " + l78, "2 CONT " + l79, "2 CONT " + "w" * 300,
        "2 CONT   two  blanks  inside", "2 CONT ", "2 CONT last",
        "0 @I2@ INDI", "1 NAME", "2 GIVN Ann", "2 SURN Lee", "1 SEX F",
        "1 NOTE @N1@",
        "0 @I3@ INDI", "1 NAME John /Smith/", "2 GIVN John", "2 SURN Smith",
        "2 NPFX Right Honourable Lord Mayor", "1 SEX M",
        "0 @I4@ INDI", "1 NAME Jim /Smith/", "2 GIVN Jim", "2 SURN Smith",
        "2 NSFX Earl of Northumberland", "1 SEX M",
        "0 @I5@ INDI", "1 NAME Jim /Bartholomew-Alexander/", "2 GIVN Jim",
        "2 SURN Schwarzenegger-Maximilian", "1 SEX M",
        "0 @I6@ INDI", "1 NAME Anna Maria Louisa Theresa Josepha /Habsburg-Lothringen-Toskana/",
        "2 NPFX Archduchess", "1 SEX m",
        "0 @N1@ NOTE first", "1 CONC  half", "1 CONT second",
    ])


def families():
    return _file("5.5.1", [
        "0 @I1@ INDI", "1 NAME Adam /Root/", "1 SEX M", "1 FAMS @F1@",
        "0 @I2@ INDI", "1 NAME Eve //", "1 SEX F",
        "1 FAMC @F2@", "2 PEDI adopted", "1 FAMC @F1@", "2 PEDI birth",
        "0 @I3@ INDI", "1 NAME /Solo/", "1 SEX F", "1 FAMS @F1@",
        "0 @I4@ INDI", "1 NAME Bea /Stone/", "1 SEX F", "1 FAMS @F2@",
        "0 @I5@ INDI", "1 NAME Cara /Stone/", "1 SEX F", "1 FAMS @F2@",
        "1 BIRT", "2 DATE BET 1 MAR 1850 AND 5 MAR 1850", "1 DEAT", "2 DATE 1850/51",
        "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I3@", "1 CHIL @I2@",
        "0 @F2@ FAM", "1 HUSB @I4@", "1 WIFE @I5@", "1 MARR", "2 DATE ABT 1870",
        "2 PLAC A, B, C, D, E, F",
    ])


CASES = {"case-dates.ged": dates, "case-dates70.ged": dates70,
         "case-names-notes.ged": names_and_notes, "case-families.ged": families}
