/*
 * Feeds record descriptions to layout::parseDescription and compares the outcome with expected
 * text. Descriptions that can be laid out pass through described() and runCases(), which turn the
 * stored items into short strings and compare them in order. Refusals go through expectRefused()
 * as whole lines, since there the exact columns matter, and are matched by their message. Tests on
 * single fields, SYNC and empty tables call the parser directly, because the short strings hold
 * neither those fields nor the notes. Start positions count from 1, and the cases share no state.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "layout/description_parser.h"
#include "layout_fixtures.h"

namespace {

using layout::test::described;

// One stored item as "NAME TYPE length@start", with " #n" for an occurrence number, " R>n"
// for a REDEFINES and its target's sequence number (0: not found).
std::string render(const layout::LayoutEntry& e) {
  std::ostringstream out;
  // The level comes first, as it stands in the entry. No width is set here, so "1 REC." can only
  // match the expected "01 REC" if the parser has already padded levelNumber to two digits.
  out << e.levelNumber << ' ' << e.dataName << ' ' << layout::fieldTypeCode(e.fieldType) << ' '
      << e.fieldLength << '@' << e.startPosition;
  // Zero means that the item carries no occurrence number, and nothing is printed. That covers
  // plain items and also inner tables in the second copy of an outer one, such as "10 I CH 2@8".
  if (e.occurrenceNumber) out << " #" << e.occurrenceNumber;
  // The flag decides, not the number: a redefinition whose target was not found must show as "
  // R>0", so testing redefinedSequence alone would hide it. An item that lost its target
  // altogether, such as Y over the unstored Z, has the flag off and prints nothing.
  if (e.redefines) out << " R>" << e.redefinedSequence;
  return out.str();
}

// Keeps the order of the entries, so that comparing the whole vector also catches an item that is
// missing, added or out of place.
std::vector<std::string> renderAll(const layout::ParsedLayout& parsed) {
  std::vector<std::string> lines;
  for (const auto& e : parsed.entries) lines.push_back(render(e));
  return lines;
}

// One description that must be laid out. Cases are written as brace lists, so the order of the
// fields here is the order of the values in the tests below.
struct ParseCase {
  const char* name;
  std::vector<std::string> description;  // area A text; see described()
  // One string per stored item in the form render() gives, copies of tables included. Sequence
  // numbers are not part of it; runCases() checks them apart.
  std::vector<std::string> expected;
};

// One description with the outcome it must have. The lines are not passed through described() on
// the way to the parser, so that a case can put a wrong character in column 7; cases that don't
// need this call described() themselves.
struct RefusedCase {
  const char* name;
  std::vector<std::string> lines;  // whole lines, sequence area included
  const char* reason;              // nullptr: the description is laid out
};

// Checks the message word for word, including its line number where it has one. A change to the
// wording in the parser therefore needs the same change in these cases.
void expectRefused(const std::vector<RefusedCase>& cases) {
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = layout::parseDescription(c.lines);
    // Cases just inside a limit sit beside the ones that break it. For them only the lack of a
    // failure is checked, not the items. They must leave the loop body here, as there is no text
    // to compare. The streamed message is evaluated only when the check fails, which is when there
    // is a failure to dereference.
    if (!c.reason) {
      EXPECT_FALSE(parsed.failure) << *parsed.failure;
      continue;
    }
    // ASSERT rather than EXPECT, because the next line dereferences the failure. It returns from
    // this function, so the later cases of the same list are not run.
    ASSERT_TRUE(parsed.failure);
    EXPECT_EQ(*parsed.failure, c.reason);
    // A refusal must not hand out half a layout, even when the items before the bad line were
    // readable.
    EXPECT_TRUE(parsed.entries.empty());
  }
}

// Runs descriptions that must succeed. The trace adds the case's name to a failed check, which
// would otherwise point only at the shared lines below.
void runCases(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = layout::parseDescription(described(c.description));
    // Returns from the function on a refusal, leaving out the remaining cases of this list.
    // Without it the item comparison would only report an empty vector and hide the parser's
    // reason.
    ASSERT_FALSE(parsed.failure) << *parsed.failure;
    EXPECT_EQ(renderAll(parsed), c.expected);
    // Sequence numbers must be the position in the entries plus one, counted through all records
    // and table copies without restarting. The " R>n" texts rest on this: in "R>2" the 2 is the
    // second stored item.
    for (std::size_t i = 0; i < parsed.entries.size(); ++i)
      EXPECT_EQ(parsed.entries[i].sequenceNumber, static_cast<int>(i) + 1);
  }
}

// Covers how an entry is put together from words and lines, and how picture and usage give type
// and length. Packed items hold two digits a byte with half a byte for the sign: S9(7)V99 has 9
// digits, so 10 halves make 5 bytes, while 9(2) needs 3 halves and takes 2 bytes. V takes no room.
// Binary items of up to 4 digits take 2 bytes, and those of 5 to 9 digits take 4.
TEST(DescriptionParser, EntriesAndClauses) {
  // COMP-5, COMP-1 and COMP-2 keep their storage length but come out as type CH, unlike COMP-4 and
  // BINARY, which are BI. An item with no name is stored as FILLER, since its bytes still move
  // what follows. A description may start below level 01, and its first item is then at 1. The
  // last entry may end with the input instead of a period.
  runCases({
      {"group record", {"01 CUSTOMER-REC."}, {"01 CUSTOMER-REC GP 0@1"}},
      {"name followed by a lone period", {"01 REC .", "   05 A PIC X."},
       {"01 REC GP 0@1", "05 A CH 1@1"}},
      {"entry over three lines",
       {"01 REC.", "   05 AMOUNT", "       PIC S9(7)V99", "       COMP-3.", "   05 NEXT PIC X."},
       {"01 REC GP 0@1", "05 AMOUNT PD 5@1", "05 NEXT CH 1@6"}},
      {"level alone on its line", {"01 REC.", "   05", "       A PIC X(2)."},
       {"01 REC GP 0@1", "05 A CH 2@1"}},
      {"continuation in area A keeps its first word", {"01 REC.", "   05 A", "PIC X(2)."},
       {"01 REC GP 0@1", "05 A CH 2@1"}},
      {"FILLER", {"01 REC.", "   05 FILLER PIC X(10).", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 FILLER CH 10@1", "05 B CH 1@11"}},
      {"item without a name", {"01 REC.", "   05 PIC X(3).", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 FILLER CH 3@1", "05 B CH 1@4"}},
      {"PIC IS", {"01 REC.", "   05 A PIC IS X(3).", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 A CH 3@1", "05 B CH 1@4"}},
      {"PICTURE", {"01 REC.", "   05 CODE PICTURE IS X(3).", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 CODE CH 3@1", "05 B CH 1@4"}},
      {"lower and mixed case", {"01 rec.", "   05 low pic s9(3) Comp-3.", "   05 b Pic x(2)."},
       {"01 rec GP 0@1", "05 low PD 2@1", "05 b CH 2@3"}},
      {"levels of one digit", {"1 REC.", "   5 A PIC X(2).", "   5 B PIC X."},
       {"01 REC GP 0@1", "05 A CH 2@1", "05 B CH 1@3"}},
      {"several entries on one line", {"01 REC. 05 A PIC X(2). 05 B PIC 9.", "   05 C PIC X."},
       {"01 REC GP 0@1", "05 A CH 2@1", "05 B ZN 1@3", "05 C CH 1@4"}},
      {"binary and packed words",
       {"01 R.", "   05 A PIC S9(4) COMPUTATIONAL.", "   05 B PIC 9(5) COMP-4.",
        "   05 C PIC 9(5) COMPUTATIONAL-3.", "   05 D PIC 9(3) USAGE IS COMP-3.",
        "   05 E PIC S9(4) BINARY SYNC.", "   05 F PIC X."},
       {"01 R GP 0@1", "05 A BI 2@1", "05 B BI 4@3", "05 C PD 3@7", "05 D PD 2@10",
        "05 E BI 2@13", "05 F CH 1@15"}},
      {"every usage word",
       {"01 R.", "   05 A PIC 9(3) COMP-5.", "   05 B PIC 9(5) COMPUTATIONAL-5.",
        "   05 C PIC 9(3) PACKED-DECIMAL.", "   05 D PIC 9(2) USAGE BINARY.",
        "   05 E PIC X USAGE IS DISPLAY.", "   05 F USAGE COMP-1.", "   05 G COMPUTATIONAL-2."},
       {"01 R GP 0@1", "05 A CH 2@1", "05 B CH 4@3", "05 C PD 2@7", "05 D BI 2@9",
        "05 E CH 1@11", "05 F CH 4@12", "05 G CH 8@16"}},
      {"clauses that leave the layout as it is",
       {"01 R.", "   05 A PIC X(3) JUSTIFIED RIGHT VALUE ALL '*'.",
        "   05 B PIC 9(3) BLANK WHEN ZERO VALUE IS 0.", "   05 C PIC S9(3) SIGN IS TRAILING.",
        "   05 D PIC S9(3) TRAILING.", "   05 F PIC X SYNC LEFT."},
       {"01 R GP 0@1", "05 A CH 3@1", "05 B ZN 3@4", "05 C ZN 3@7", "05 D ZN 3@10",
        "05 F CH 1@13"}},
      {"first entry below level 01", {"   05 A PIC X(2).", "   05 B PIC X."},
       {"05 A CH 2@1", "05 B CH 1@3"}},
      {"end of file inside an entry", {"01 REC.", "   05 A PIC X(4)"},
       {"01 REC GP 0@1", "05 A CH 4@1"}},
  });
}

// Covers text that must add no item and move no position. Condition names, renames and constants
// have to be read up to their own period: in the list "1 2 3" followed by "10 20." the 10 would
// otherwise pass for a level number.
TEST(DescriptionParser, LinesThatStartNoEntry) {
  // In the identification area case the first line is 7 + 14 + 41 + 10 = 72 columns long up to its
  // period, so "PAYREC01" and the LOST item lie outside. On the next line COMP starts in column
  // 73, and A stays ZN 3 instead of becoming a 2-byte binary. In the continued word, "X" and
  // "X(2)" join to XX(2), which is 3 characters and not 2.
  runCases({
      {"condition names",
       {"01 REC.", "   05 FLAG PIC X.", "      88 FLAG-ON VALUE 'Y'.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 FLAG CH 1@1", "05 B CH 1@2"}},
      // The value list goes on over lines that look like level and name.
      {"condition values over lines",
       {"01 REC.", "   05 CODE PIC 99.", "      88 VALID-CODE VALUES 1 2 3", "         10 20.",
        "   05 B PIC X."},
       {"01 REC GP 0@1", "05 CODE ZN 2@1", "05 B CH 1@3"}},
      {"renames", {"01 REC.", "   05 A PIC X(2).", "66 ALIAS RENAMES A.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 A CH 2@1", "05 B CH 1@3"}},
      {"condition values of every form",
       {"01 REC.", "   05 N PIC S9(3).",
        "      88 N-1 VALUES ARE 1 THRU 5, 7 THROUGH 9 -3 +4 .5 ZERO",
        "         WHEN SET TO FALSE IS 100.", "   05 A PIC X(3).",
        "      88 A-1 VALUE 'A' & 'B' X'41' SPACES", "         HIGH-VALUE ALL 'Z' \"Q\" NULL.",
        "      88 A-2 VALUE 'A,B','C';'D' ,'E'.", "66 ALIAS RENAMES N OF REC THRU A.",
        "   05 M PIC S9V9.", "      88 M-1 VALUE 1,5;7 ,9 1.5,2 +1,-2 ZERO,1.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 N ZN 3@1", "05 A CH 3@4", "05 M ZN 2@7", "05 B CH 1@9"}},
      {"constants and listing directives",
       {"78 LIMIT VALUE 10.", "01 REC.", "   EJECT", "   05 A PIC X.", "   SKIP2.",
        "   05 B PIC X."},
       {"01 REC GP 0@1", "05 A CH 1@1", "05 B CH 1@2"}},
      {"comment between entries",
       {"01 REC.", "*   05 NOT-ME PIC X(9).", "   05 A PIC X."}, {"01 REC GP 0@1", "05 A CH 1@1"}},
      // Inside an entry as between entries, comment and debugging lines are passed over.
      {"comment inside an entry",
       {"01 REC.", "   05 A PIC S9(5)", "*  COMP-3 KEEPS IT SHORT", "/  NEW PAGE",
        "D  COMP-3", "       VALUE 0.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 A ZN 5@1", "05 B CH 1@6"}},
      {"floating comment", {"01 REC.", "   05 A PIC X(2). *> COMP-3. 05 LOST PIC X.",
                            "   05 B PIC X."},
       {"01 REC GP 0@1", "05 A CH 2@1", "05 B CH 1@3"}},
      // The period in column 72 ends the entry; columns 73 to 80 and past 80 are not read.
      {"identification area",
       {"01 REC.", "   05 PAY-NAME" + std::string(41, ' ') + "PIC X(10).PAYREC01 05 LOST PIC X.",
        "   05 A PIC 9(3)." + std::string(48, ' ') + "COMP.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 PAY-NAME CH 10@1", "05 A ZN 3@11", "05 B CH 1@14"}},
      {"word continued on the next line", {"01 REC.", "   05 A PIC X", "-    X(2).", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 A CH 3@1", "05 B CH 1@4"}},
  });
}

// A period ends an entry only where it stands as a separator, not inside a number, a literal or a
// picture. In "VALUE 1.5.   05 NEXT" the first period belongs to 1.5 and the second ends RATE, and
// NEXT is read from the same line as an item at 3. Treating the period in 1.5 as the end would
// lose the COMP-3 that follows it in the next case.
TEST(DescriptionParser, PeriodsAndLiterals) {
  // Before a continuation line even a period at the end of a line is part of the word: "1." and
  // "5" give 1.5, and "PIC 9." with "99." gives the picture 9.99, 4 characters at 3, although a
  // comment line stands between. In ZZ,ZZ9, the first comma counts as a character and the last one
  // separates, which leaves 6. The CR in 9.99CR counts as two characters, also giving 6.
  runCases({
      // The entry ends at its last period; the rest of that line is ignored.
      {"decimal value", {"01 REC.", "   05 RATE PIC 9V9 VALUE 1.5.   05 NEXT PIC X.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 RATE ZN 2@1", "05 NEXT CH 1@3", "05 B CH 1@4"}},
      {"decimal value before a usage", {"01 REC.", "   05 RATE PIC 9V9 VALUE 1.5 COMP-3.",
                                        "   05 B PIC X."},
       {"01 REC GP 0@1", "05 RATE PD 2@1", "05 B CH 1@3"}},
      {"literal holding clause words and a period",
       {"01 REC.", "   05 G VALUE 'A PIC X'.", "   05 L PIC X(6) VALUE 'A. PIC'.",
        "   05 B PIC X."},
       {"01 REC GP 0@1", "05 G GP 0@1", "05 L CH 6@1", "05 B CH 1@7"}},
      {"quotes inside literals",
       {"01 REC.", "   05 L PIC X(5) VALUE 'IT''S.'.", "   05 M PIC X(2) VALUE \"A. \".",
        "   05 B PIC X."},
       {"01 REC GP 0@1", "05 L CH 5@1", "05 M CH 2@6", "05 B CH 1@8"}},
      {"literal continued on the next line",
       {"01 REC.", "   05 L PIC X(20) VALUE 'FIRST PART. PIC",
        "-    'X SECOND'.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 L CH 20@1", "05 B CH 1@21"}},
      {"edited picture holding a period", {"01 REC.", "   05 E PIC ZZ9.99.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 E CH 6@1", "05 B CH 1@7"}},
      {"commas and semicolons between clauses",
       {"01 REC.", "   05 E PIC ZZ,ZZ9, VALUE ZERO; BLANK WHEN ZERO.", "   05 B PIC X."},
       {"01 REC GP 0@1", "05 E CH 6@1", "05 B CH 1@7"}},
      // A separator at the end of a line separates only when no continuation follows.
      {"period ending a line before a continuation",
       {"01 REC.", "   05 A VALUE 1.", "-      5 PIC 9V9.", "   05 B PIC 9.", "*  NOTE",
        "-      99.", "   05 C PIC X."},
       {"01 REC GP 0@1", "05 A ZN 2@1", "05 B CH 4@3", "05 C CH 1@7"}},
      {"literal joined with &", {"01 REC.", "   05 A PIC X(5) VALUE 'AB' & 'C.D' & X'41'.",
                                 "   05 B PIC X."},
       {"01 REC GP 0@1", "05 A CH 5@1", "05 B CH 1@6"}},
      // As the compiler reads them: a literal in quotes and an '&' are words of their own,
      // and a number with a decimal point ends at its last digit, outside a picture string.
      {"literals and numbers written against the words around them",
       {"01 REC.", "   05 A PIC X(2) VALUE'AB'.", "   05 B VALUE 'AB'PIC X(2).",
        "   05 C PIC X(2) VALUE 'A'& 'B'.", "   05 D PIC X(3) VALUE 'A' &", "-    'BC'.",
        "   05 E VALUE 1.5PIC 9V9.", "      88 E-1 VALUE 0.5", "-    1.5 1.5THRU 2.",
        "   05 F PIC 9.99CR.", "   05 G PIC X."},
       {"01 REC GP 0@1", "05 A CH 2@1", "05 B CH 2@3", "05 C CH 2@5", "05 D CH 3@7",
        "05 E ZN 2@10", "05 F CH 6@12", "05 G CH 1@18"}},
  });
}

// Looks at fields that render() leaves out: name length, sign, digit counts and the texts of
// picture and usage.
TEST(DescriptionParser, FieldValuesOfOneItem) {
  const auto parsed = layout::parseDescription(
      described({"01 CUSTOMER-REC.", "   05 AMOUNT PIC S9(7)V99 COMP-3.",
                 "   05 A-NAME-OF-MORE-THAN-THIRTY-CHARACTERS PIC X(3)."}));
  // The tests below index the entries, so a wrong count has to end the test here.
  ASSERT_EQ(parsed.entries.size(), 3u);
  EXPECT_EQ(parsed.entries[0].nameLength, 12);
  const auto& amount = parsed.entries[1];
  EXPECT_EQ(amount.signFlag, 'Y');
  EXPECT_EQ(amount.integerDigits, 7);
  EXPECT_EQ(amount.decimalPlaces, 2);
  // The picture is kept in a uniform form, not as typed: V99 becomes V9(2), while S9(7) is already
  // in that form.
  EXPECT_EQ(amount.pictureText, "S9(7)V9(2)");
  EXPECT_EQ(amount.usageText, "COMP-3");
  const auto& longName = parsed.entries[2];
  // The stored name is cut to 30 characters, but nameLength keeps the full 37, so the two must not
  // be taken for each other.
  EXPECT_EQ(longName.dataName, "A-NAME-OF-MORE-THAN-THIRTY-CHA");
  EXPECT_EQ(longName.nameLength, 37);
}

// A table is written out copy by copy, each moved on by the length of one occurrence. T holds 2 +
// 3 = 5 bytes, so its copies start at 1, 6 and 11, and Z at 16. The length is known only when the
// group closes, which happens at an entry of the same or a lower level number, at a new 01 or 77,
// or at the end of the input.
TEST(DescriptionParser, Occurrences) {
  runCases({
      {"group replicated before the closing entry",
       {"01 REC.", "   05 T OCCURS 3.", "      10 T1 PIC X(2).", "      10 T2 PIC 9(3).",
        "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 T GP 0@1 #1", "10 T1 CH 2@1", "10 T2 ZN 3@3", "05 T GP 0@6 #2",
        "10 T1 CH 2@6", "10 T2 ZN 3@8", "05 T GP 0@11 #3", "10 T1 CH 2@11", "10 T2 ZN 3@13",
        "05 Z CH 1@16"}},
      {"elementary item with TIMES", {"01 REC.", "   05 E PIC X(3) OCCURS 2 TIMES.", "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 E CH 3@1 #1", "05 E CH 3@4 #2", "05 Z CH 1@7"}},
      {"group running to the end", {"01 REC.", "   05 T OCCURS 2.", "      10 T1 PIC X(2)."},
       {"01 REC GP 0@1", "05 T GP 0@1 #1", "10 T1 CH 2@1", "05 T GP 0@3 #2", "10 T1 CH 2@3"}},
      {"once", {"01 REC.", "   05 T OCCURS 1.", "      10 T1 PIC X(2).", "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 T GP 0@1 #1", "10 T1 CH 2@1", "05 Z CH 1@3"}},
      // The record has room for the highest number of occurrences.
      {"depending on takes the highest figure",
       {"01 REC.", "   05 N PIC 99.", "   05 T OCCURS 1 TO 3 TIMES DEPENDING ON N OF REC",
        "         ASCENDING KEY IS T1 INDEXED BY TX.", "      10 T1 PIC X(2)."},
       {"01 REC GP 0@1", "05 N ZN 2@1", "05 T GP 0@3 #1", "10 T1 CH 2@3", "05 T GP 0@5 #2",
        "10 T1 CH 2@5", "05 T GP 0@7 #3", "10 T1 CH 2@7"}},
      // Inner tables are stored once, in each copy of the outer one, and take their room.
      {"nested",
       {"01 REC.", "   05 O OCCURS 2.", "      10 I PIC X(2) OCCURS 3.", "      10 J PIC X.",
        "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 O GP 0@1 #1", "10 I CH 2@1 #1", "10 J CH 1@7", "05 O GP 0@8 #2",
        "10 I CH 2@8", "10 J CH 1@14", "05 Z CH 1@15"}},
      {"three deep",
       {"01 REC.", "   05 A OCCURS 2.", "      10 B OCCURS 2.", "         15 C PIC X OCCURS 3.",
        "         15 D PIC X.", "      10 E PIC X.", "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 A GP 0@1 #1", "10 B GP 0@1 #1", "15 C CH 1@1 #1", "15 D CH 1@4",
        "10 E CH 1@9", "05 A GP 0@10 #2", "10 B GP 0@10", "15 C CH 1@10", "15 D CH 1@13",
        "10 E CH 1@18", "05 Z CH 1@19"}},
      {"a new record closes the group",
       {"01 R1.", "   05 T PIC X OCCURS 2.", "01 R2.", "   05 A PIC X(2)."},
       {"01 R1 GP 0@1", "05 T CH 1@1 #1", "05 T CH 1@2 #2", "01 R2 GP 0@1", "05 A CH 2@1"}},
      {"level 77 stands alone",
       {"01 R1.", "   05 T PIC X OCCURS 2.", "77 COUNTER PIC 9(4) COMP.", "77 FLAG PIC X."},
       {"01 R1 GP 0@1", "05 T CH 1@1 #1", "05 T CH 1@2 #2", "77 COUNTER BI 2@1",
        "77 FLAG CH 1@1"}},
  });
}

// A redefinition starts where its target starts, and the next plain item goes behind the longest
// of the overlaid items. With A of 4 bytes, B of 2 and C of 6, all at 1, D comes at 7. The number
// after R> is that of the item named in the clause, so C REDEFINES B shows 3 for B, not 2 for A.
TEST(DescriptionParser, Redefinitions) {
  // When the named table occurs 0 times it has no entry to point at. C then points to A, whose
  // bytes B shared, while Y over Z has nothing left to share and becomes a plain item at 5. Names
  // are looked up in the current record only: the A of R2 is entry 5, not the A of R1, which is
  // entry 2. In the second copy of a replicated group the redefinition stays marked but its target
  // number is 0.
  runCases({
      {"elementary", {"01 REC.", "   05 A PIC X(10).", "   05 B REDEFINES A PIC 9(10).",
                      "   05 C PIC X(3)."},
       {"01 REC GP 0@1", "05 A CH 10@1", "05 B ZN 10@1 R>2", "05 C CH 3@11"}},
      {"group",
       {"01 REC.", "   05 A PIC X(10).", "   05 B REDEFINES A.", "      10 B1 PIC X(4).",
        "      10 B2 PIC X(6).", "   05 C PIC X."},
       {"01 REC GP 0@1", "05 A CH 10@1", "05 B GP 0@1 R>2", "10 B1 CH 4@1", "10 B2 CH 6@5",
        "05 C CH 1@11"}},
      {"shorter redefiners one after the other",
       {"01 REC.", "   05 A PIC X(10).", "   05 B REDEFINES A PIC X(4).",
        "   05 C REDEFINES A PIC X(2).", "   05 D PIC X."},
       {"01 REC GP 0@1", "05 A CH 10@1", "05 B CH 4@1 R>2", "05 C CH 2@1 R>2", "05 D CH 1@11"}},
      {"redefinition of a redefinition shares the first item's bytes",
       {"01 REC.", "   05 A PIC X(4).", "   05 B REDEFINES A PIC X(2).",
        "   05 C REDEFINES B PIC X(6).", "   05 D PIC X."},
       {"01 REC GP 0@1", "05 A CH 4@1", "05 B CH 2@1 R>2", "05 C CH 6@1 R>3", "05 D CH 1@7"}},
      // A table without occurrences is not stored: a redefinition names the item whose
      // bytes it shares, or none.
      {"redefinition of a table without occurrences",
       {"01 REC.", "   05 A PIC X(4).", "   05 B REDEFINES A PIC X(2) OCCURS 0.",
        "   05 C REDEFINES B PIC X(3).", "   05 Z PIC X(2) OCCURS 0.", "   05 Y REDEFINES Z PIC X.",
        "   05 D PIC X."},
       {"01 REC GP 0@1", "05 A CH 4@1", "05 C CH 3@1 R>2", "05 Y CH 1@5", "05 D CH 1@6"}},
      {"longer redefiner keeps its bytes",
       {"01 REC.", "   05 A PIC X(4).", "   05 B REDEFINES A PIC X(10).", "   05 D PIC X."},
       {"01 REC GP 0@1", "05 A CH 4@1", "05 B CH 10@1 R>2", "05 D CH 1@11"}},
      {"nested scopes",
       {"01 REC.", "   05 A PIC X(8).", "   05 B REDEFINES A.", "      10 B1 PIC X(2).",
        "      10 B2 REDEFINES B1 PIC 99.", "      10 B3 PIC X(3).", "   05 C PIC X."},
       {"01 REC GP 0@1", "05 A CH 8@1", "05 B GP 0@1 R>2", "10 B1 CH 2@1", "10 B2 ZN 2@1 R>4",
        "10 B3 CH 3@3", "05 C CH 1@9"}},
      {"target named in other capitals",
       {"01 REC.", "   05 Amount PIC X(4).", "   05 B REDEFINES AMOUNT PIC 9(4).", "   05 C PIC X."},
       {"01 REC GP 0@1", "05 Amount CH 4@1", "05 B ZN 4@1 R>2", "05 C CH 1@5"}},
      {"target searched within the current record",
       {"01 R1.", "   05 A PIC X(6).", "01 R2.", "   05 X PIC X(3).", "   05 A PIC X(2).",
        "   05 B REDEFINES A PIC 99.", "   05 C PIC X."},
       {"01 R1 GP 0@1", "05 A CH 6@1", "01 R2 GP 0@1", "05 X CH 3@1", "05 A CH 2@4",
        "05 B ZN 2@4 R>5", "05 C CH 1@6"}},
      {"records redefine records",
       {"01 R1.", "   05 A PIC X(6).", "01 R2 REDEFINES R1.", "   05 B PIC X(2)."},
       {"01 R1 GP 0@1", "05 A CH 6@1", "01 R2 GP 0@1 R>1", "05 B CH 2@1"}},
      // Each copy is as long as the first occurrence, overlay included.
      {"inside a replicated group",
       {"01 REC.", "   05 T OCCURS 2.", "      10 A PIC X(4).", "      10 B REDEFINES A PIC 9(4).",
        "      10 C PIC X.", "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 T GP 0@1 #1", "10 A CH 4@1", "10 B ZN 4@1 R>3", "10 C CH 1@5",
        "05 T GP 0@6 #2", "10 A CH 4@6", "10 B ZN 4@6 R>0", "10 C CH 1@10", "05 Z CH 1@11"}},
      {"closing entry redefines the table",
       {"01 REC.", "   05 T PIC X(2) OCCURS 3.", "   05 V REDEFINES T PIC X(6).", "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 T CH 2@1 #1", "05 T CH 2@3 #2", "05 T CH 2@5 #3",
        "05 V CH 6@1 R>2", "05 Z CH 1@7"}},
  });
}

// A usage on a group holds for the items inside it until one states its own, and ends with the
// group. G1 is packed in 3 bytes, G2 follows its own COMP, and Z after the group is zoned again.
TEST(DescriptionParser, UsageOfAGroupReachesItsItems) {
  // In the second case the usage comes from level 01 and passes through G, which names none. Z is
  // outside G but still inside the record, so its 9 digits are binary in 4 bytes.
  runCases({
      {"packed group",
       {"01 REC.", "   05 G COMP-3.", "      10 G1 PIC S9(5).", "      10 G2 PIC 9(2) COMP.",
        "   05 Z PIC 9(3)."},
       {"01 REC GP 0@1", "05 G GP 0@1", "10 G1 PD 3@1", "10 G2 BI 2@4", "05 Z ZN 3@6"}},
      {"inner group keeps the outer usage",
       {"01 REC USAGE COMP.", "   05 G.", "      10 G1 PIC 9(4).", "   05 Z PIC 9(9)."},
       {"01 REC GP 0@1", "05 G GP 0@1", "10 G1 BI 2@1", "05 Z BI 4@3"}},
  });
}

// Repeat counts are multiplied out before the characters are counted: Z(4)9 is 5, and -(5)9.99 is
// 5 + 1 + 1 + 2 = 9, which puts the item after M at 9 + 9 = 18.
TEST(DescriptionParser, EditedAndAlphabeticPicturesAreCharactersOfTheirLength) {
  runCases({
      {"edited and alphabetic",
       {"01 REC.", "   05 E PIC Z(4)9.", "   05 A PIC A(3).", "   05 M PIC -(5)9.99.",
        "   05 Z PIC X."},
       {"01 REC GP 0@1", "05 E CH 5@1", "05 A CH 3@6", "05 M CH 9@9", "05 Z CH 1@18"}},
  });
}

// The item limit counts entries after tables are written out: 400 copies of T and A plus REC are
// 801, whereas 799 copies of T plus REC are just 800. The third T of 50000 bytes would start at
// 100001.
TEST(DescriptionParser, LayoutsTooLargeAreRefused) {
  // An inner table stored once can still push its successor out of range: 20 * 9000 bytes would
  // put Z at 180001. Digits have a limit of their own, because 100000 packed digits would take
  // only 50001 bytes and pass the limit on length. Decimal places count towards it as well.
  expectRefused({
      {"more than 800 items", described({"01 REC.", "   05 T OCCURS 400.", "      10 A PIC X."}),
       "more than 800 items"},
      {"exactly 800 items fit", described({"01 REC.", "   05 T OCCURS 799 PIC X."}), nullptr},
      {"start past 99999", described({"01 REC.", "   05 T PIC X(50000) OCCURS 3."}),
       "item T would start past position 99999"},
      {"inner table past 99999",
       described({"01 REC.", "   05 T OCCURS 1.", "      10 I PIC X(9000) OCCURS 20.",
                  "   05 Z PIC X."}),
       "item Z would start past position 99999"},
      {"length past 99999", described({"01 REC.", "   05 A PIC X(100000)."}),
       "item A is longer than 99999 bytes"},
      {"digits past 99999", described({"01 REC.", "   05 P PIC 9(100000) COMP-3."}),
       "item P has more than 99999 digits"},
      {"decimal places past 99999", described({"01 REC.", "   05 B PIC V9(100000) COMP."}),
       "item B has more than 99999 digits"},
  });
}

}  // namespace

namespace {

// The items whose usage has no type in the layout records keep their true length and are
// named in one line each; so are the items that SYNC moves.
TEST(DescriptionParser, SlackBytesAndItemsStoredAsCharacters) {
  // SYNC aligns the distance from the start of the record, which is the position less one. B skips
  // one byte to reach distance 2, position 3, and C skips 5 to 8 to reach distance 8, position 9.
  // One occurrence of G takes 12 bytes, from 29 to 41, so that the 4-byte G2 is aligned in both
  // copies, at 33 and at 45. The separate sign makes D 6 bytes long, while the two P in E take
  // none.
  const auto parsed = layout::parseDescription(described(
      {"01 R.", "   05 A PIC X.", "   05 B PIC S9(4) COMP SYNC.", "   05 C COMP-2 SYNC.",
       "   05 D PIC S9(5) SIGN LEADING SEPARATE.", "   05 E PIC 9(3)PP.",
       "   05 F PIC S9(3) LEADING.",
       "   05 G OCCURS 2.", "      10 G1 PIC X.", "      10 G2 PIC S9(9) BINARY SYNC.",
       "      10 G3 PIC X(2).", "   05 Z PIC X."}));
  ASSERT_FALSE(parsed.failure) << *parsed.failure;
  EXPECT_EQ(renderAll(parsed),
            (std::vector<std::string>{"01 R GP 0@1", "05 A CH 1@1", "05 B BI 2@3", "05 C CH 8@9",
                                      "05 D CH 6@17", "05 E CH 3@23", "05 F CH 3@26",
                                      "05 G GP 0@29 #1", "10 G1 CH 1@29", "10 G2 BI 4@33",
                                      "10 G3 CH 2@39", "05 G GP 0@41 #2", "10 G1 CH 1@41",
                                      "10 G2 BI 4@45", "10 G3 CH 2@51", "05 Z CH 1@53"}));
  // Notes are compared in order too: those on storage as characters come first, then those on
  // slack bytes, so the line numbers do not rise throughout. G2 is noted once although it is
  // stored in two copies. Line numbers count the description's lines from 1.
  EXPECT_EQ(parsed.notes,
            (std::vector<std::string>{
                "line 4: C is floating point, stored as 8 character bytes",
                "line 5: D is a number with a separate sign, stored as 6 character bytes",
                "line 6: E is a number with scaling positions (P), stored as 3 character bytes",
                "line 7: F is a number with its sign in the first digit, stored as 3 character "
                "bytes",
                "line 3: B follows 1 slack bytes of SYNC",
                "line 4: C follows 4 slack bytes of SYNC",
                "line 10: G2 follows 3 slack bytes of SYNC",
                "line 11: G3 follows 2 slack bytes of SYNC",
            }));
}

// What a table without occurrences would hold is no part of the record: it is named, not
// stored; slack bytes of SYNC before it stay in the record.
TEST(DescriptionParser, ATableWithoutOccurrencesIsNamedNotStored) {
  // T1 disappears together with T and gets no note of its own. S is aligned before it is dropped:
  // after A the distance is 1, a 4-byte binary needs 4, so 3 slack bytes remain and B starts at 5
  // instead of 2.
  const auto parsed = layout::parseDescription(described(
      {"01 R.", "   05 A PIC X.", "   05 T OCCURS 0.", "      10 T1 PIC X(3).",
       "   05 S PIC S9(9) COMP SYNC OCCURS 0.", "   05 B PIC X."}));
  ASSERT_FALSE(parsed.failure) << *parsed.failure;
  EXPECT_EQ(renderAll(parsed),
            (std::vector<std::string>{"01 R GP 0@1", "05 A CH 1@1", "05 B CH 1@5"}));
  EXPECT_EQ(parsed.notes,
            (std::vector<std::string>{
                "line 3: T occurs 0 times: it takes no bytes and is not stored",
                "line 5: S follows 3 slack bytes of SYNC",
                "line 5: S occurs 0 times: it takes no bytes and is not stored",
            }));
}

TEST(DescriptionParser, DescriptionsThatCannotBeLaidOutAreRefused) {
  // The two digit limits count differently. P positions are left out of the binary limit of 18, so
  // 9(18)PP fits while S9(10)V9(9) with 19 digits does not; they do count towards the 38
  // positions, where 9(36)PPP makes 39. The binary text is built with an explicit length because
  // it holds zero bytes, at which a plain C string would end.
  expectRefused({
      {"empty", {}, "no record description found"},
      {"only comments and blank lines", {"      * NOTHING", "", "       "},
       "no record description found"},
      {"only condition names", {"       88 ON VALUE 'Y'."}, "no record description found"},
      {"free format", {"01 CUST-REC.", "   05 A PIC X."},
       "line 1: column 7 holds 'T', which is no indicator"},
      {"binary garbage", {std::string("\x7f""ELF\x02\x01\x01\0\0\0", 10)},
       "line 1: column 7 holds X'01', which is no indicator"},
      {"bytes that are no text", {"       01 R.", std::string("          05 A PIC X \x01\xff.")},
       "line 2: cannot read X'01FF'"},
      {"a header", {"       WORKING-STORAGE SECTION.", "       01 R PIC X."},
       "line 1: 'WORKING-STORAGE' is not a level number"},
      {"missing period", {"       01 R.", "          05 A PIC X", "          05 B PIC X."},
       "line 3: the entry before level 05 has no period"},
      {"unknown clause", {"       01 R.", "          05 A PIC X DATE FORMAT YYYY."},
       "line 2: cannot read 'DATE'"},
      {"unknown usage", {"       01 R.", "          05 A USAGE IS POINTER."},
       "line 2: the usage 'POINTER' is not read"},
      {"national picture", {"       01 R.", "          05 A PIC N(4)."},
       "line 2: A: picture N(4) is not read"},
      {"binary edited picture", {"       01 R.", "          05 A PIC ZZ9 COMP."},
       "line 2: A: a binary or packed item needs a numeric picture"},
      {"literal not closed", {"       01 R.", "          05 A PIC X VALUE 'OPEN"},
       "line 2: a literal is not closed"},
      {"level out of range", {"       01 R.", "          50 A PIC X."},
       "line 2: level 50 is not the level of a data description entry"},
      {"level matching no other", {"       01 R.", "          05 A PIC X.", "        03 B PIC X."},
       "line 3: level 03 matches none of the levels before it"},
      {"redefines what is not before it",
       {"       01 R.", "          05 A PIC X(4).", "          05 B PIC X.",
        "          05 C REDEFINES A PIC X(2)."},
       "line 4: C cannot redefine A: it is not the item before it"},
      {"items after a varying table",
       {"       01 R.", "          05 N PIC 9.", "          05 T PIC X OCCURS 1 TO 5 DEPENDING N.",
        "          05 Z PIC X."},
       "line 4: Z follows a table whose number of occurrences varies (DEPENDING ON)"},
      {"OCCURS without a number", {"       01 R.", "          05 T PIC X OCCURS MANY."},
       "line 2: OCCURS is not followed by a number but by 'MANY'"},
      {"OCCURS TO without its highest number",
       {"       01 R.", "          05 T PIC X OCCURS 1", "              TO."},
       "line 3: TO is not followed by a number"},
      {"OCCURS TO no more than the lowest",
       {"       01 R.", "          05 N PIC 9.", "          05 T PIC X OCCURS 2",
        "              TO 2 DEPENDING ON N."},
       "line 4: OCCURS 2 TO 2: the highest number of occurrences must be greater than the lowest"},
      // Condition names and renames take no storage, but a period missing after them must
      // not hide the entries that follow.
      {"condition name without its period",
       {"       01 R.", "          05 A PIC X.", "             88 A-ON VALUE 'Y'",
        "          05 B PIC X."},
       "line 4: the entry before level 05 has no period"},
      {"renames without its period",
       {"       01 R.", "          05 A PIC X.", "       66 ALIAS RENAMES A", "       01 S PIC X."},
       "line 4: the entry before level 01 has no period"},
      {"constant without its period",
       {"       78 K-LIMIT VALUE 10", "       01 R.", "          05 A PIC X."},
       "line 2: the entry before level 01 has no period"},
      {"condition value that is no literal",
       {"       01 R.", "          05 A PIC X.", "             88 A-ON VALUE A-FLAG."},
       "line 3: VALUE is not followed by a literal"},
      {"condition name without a value",
       {"       01 R.", "          05 A PIC X.", "             88 A-ON."},
       "line 3: the condition name 'A-ON' has no VALUE"},
      {"binary of more than 18 digits",
       {"       01 R.", "          05 A PIC X.", "          05 B PIC S9(10)V9(9) COMP-5."},
       "line 3: B: a binary item has at most 18 digits"},
      {"binary of 18 digits and scaling positions",
       {"       01 R.", "          05 B PIC 9(18)PP COMP."}, nullptr},
      {"number of more than 38 digit positions",
       {"       01 R.", "          05 A PIC X.", "          05 D PIC 9(36)PPP COMP-3."},
       "line 3: D: a number has at most 38 digit positions"},
      {"the joining '&' without the literal after it",
       {"       01 R.", "          05 A PIC X(4) VALUE 'AB' &."},
       "line 2: & is not followed by a value"},
  });
}

}  // namespace
