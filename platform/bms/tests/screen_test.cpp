/*
 * Drives a screen the way a program and its user would: output is applied, keys are typed, and an
 * attention key reads the changed fields back. Each screen case builds its own screen, mostly from
 * one shared formatted row, so no typing or cursor position leaks between cases. The attribute in
 * front of a field decides what may be typed there, and accepted typing sets its modified-data
 * tag, which decides what the next read returns. The last case checks the attribute table itself.
 */
#include <gtest/gtest.h>

#include "bms/attributes.h"
#include "bms/screen.h"
#include "cics/eib.h"

namespace bms {
namespace {

// Row 1: an unprotected field of 5 at column 1, a numeric one of 3 at column 10, a
// protected one at 20, an autoskip one at 30, a dark input field at 40.
Outbound formattedScreen() {
  Outbound out{.erase = true};
  // An attribute takes up a cell and its data starts in the next one, so the field with its
  // attribute at column 0 has columns 1 to 5, ended by the attribute at 6. The last entry, at 50,
  // closes the dark field after ten cells.
  out.fields = {{at(1, 0), ' ', "ABCDE"}, {at(1, 6), '-', ""},  {at(1, 9), '&', ""},
                {at(1, 13), '0', ""},     {at(1, 19), '-', "PROT"}, {at(1, 29), '0', "SKIP"},
                {at(1, 39), '<', ""},     {at(1, 50), '-', ""}};
  return out;
}

TEST(Screen, TypingRules) {
  struct Case {
    const char* what;
    int position;
    const char* text;
    Typing result;
  };
  // Six characters for five cells are refused whole, not cut. kScreenSize is already off the
  // screen, since positions count from 0.
  const Case cases[] = {
      {"unprotected", at(1, 1), "XY", Typing::Accepted},
      {"fills the field", at(1, 1), "VWXYZ", Typing::Accepted},
      {"one past the field", at(1, 1), "UVWXYZ", Typing::TooLong},
      {"attribute position", at(1, 0), "X", Typing::Protected},
      {"protected", at(1, 20), "X", Typing::Protected},
      {"autoskip", at(1, 30), "X", Typing::Protected},
      {"numeric digits", at(1, 10), "1.5", Typing::Accepted},
      {"numeric letter", at(1, 10), "1A", Typing::NumericOnly},
      {"off the screen", kScreenSize, "X", Typing::OffScreen},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.apply(formattedScreen());
    const std::string before = screen.image();
    EXPECT_EQ(screen.type(c.position, c.text), c.result) << c.what;
    if (c.result != Typing::Accepted) {
      EXPECT_EQ(screen.image(), before) << c.what << ": a refused key changed the screen";
      EXPECT_TRUE(screen.readModified(cics::aid::kEnter).fields.empty()) << c.what;
    }
  }
}

TEST(Screen, ReadModifiedSendsTypedFieldsWithoutNulls) {
  Screen screen;
  screen.apply(formattedScreen());
  // The later field is typed first, yet the read returns the fields in screen order.
  ASSERT_EQ(screen.type(at(1, 10), "7"), Typing::Accepted);
  ASSERT_EQ(screen.type(at(1, 3), "x"), Typing::Accepted);
  EXPECT_EQ(screen.attributeAt(1, 10), 'J');  // '&' with its modified-data tag
  EXPECT_EQ(screen.attributeAt(1, 2), 'A');
  EXPECT_EQ(screen.attributeAt(1, 20), '-');

  const Inbound in = screen.readModified(cics::aid::kEnter);
  EXPECT_EQ(in.aid, cics::aid::kEnter);
  EXPECT_EQ(in.cursor, at(1, 4));
  ASSERT_EQ(in.fields.size(), 2u);
  EXPECT_EQ(in.fields[0].position, at(1, 1));
  // The whole field comes back, not just the typed character: x replaced the C in column 3.
  EXPECT_EQ(in.fields[0].data, "ABxDE");
  EXPECT_EQ(in.fields[1].position, at(1, 10));
  EXPECT_EQ(in.fields[1].data, "7");
  EXPECT_TRUE(screen.keyboardLocked());

  // resetMdt drops the tags of both typed fields, so an Enter with nothing typed since returns no
  // fields.
  Outbound reset{.resetMdt = true, .freekb = true};
  screen.apply(reset);
  EXPECT_FALSE(screen.keyboardLocked());
  EXPECT_TRUE(screen.readModified(cics::aid::kEnter).fields.empty());
}

TEST(Screen, ShortReadsAndTheUnformattedScreen) {
  Screen screen;
  screen.apply(formattedScreen());
  ASSERT_EQ(screen.type(at(1, 1), "X"), Typing::Accepted);
  screen.setCursor(at(1, 2));
  // A field is tagged and the cursor is away from 0, yet the PA keys report neither.
  for (std::uint8_t pa : {cics::aid::kPa1, cics::aid::kPa2, cics::aid::kPa3}) {
    const Inbound in = screen.readModified(pa);
    EXPECT_TRUE(in.fields.empty());
    EXPECT_EQ(in.cursor, 0);
  }
  EXPECT_TRUE(screen.formatted());

  EXPECT_TRUE(screen.readModified(cics::aid::kClear).fields.empty());
  EXPECT_FALSE(screen.formatted());
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(screen.line(row), std::string(80, ' '));
  EXPECT_EQ(screen.cursor(), 0);
  EXPECT_TRUE(screen.readModified(cics::aid::kEnter).fields.empty());

  // A transaction id typed on the clear screen comes back as one field at position 0.
  ASSERT_EQ(screen.type("RL01"), Typing::Accepted);
  // Columns 4 and 5 stay null and are not sent, so the X from column 6 directly follows RL01.
  ASSERT_EQ(screen.type(at(0, 6), "X"), Typing::Accepted);
  const Inbound in = screen.readModified(cics::aid::kEnter);
  ASSERT_EQ(in.fields.size(), 1u);
  EXPECT_EQ(in.fields[0].position, 0);
  EXPECT_EQ(in.fields[0].data, "RL01X");
}

TEST(Screen, LineShowsWhatTheUserSees) {
  Screen screen;
  Outbound out = formattedScreen();
  // The explicit length keeps the embedded null, where a plain literal would end; the line shows
  // it as a blank.
  out.fields[0].data = std::string("A\0C", 3);
  out.fields[6].data = "SECRET";
  screen.apply(out);
  EXPECT_EQ(screen.line(1).substr(0, 8), " A C    ");
  EXPECT_EQ(screen.text(1, 20, 4), "PROT");
  EXPECT_EQ(screen.text(1, 40, 6), "      ");  // dark
  EXPECT_EQ(screen.attributeAt(1, 39), '<');    // the attribute position is its field's
  EXPECT_EQ(screen.attributeAt(0, 5), '-');     // wraps round from the last field
}

TEST(Screen, FullFieldSkipsPastAnAutoskipField) {
  Screen screen;
  screen.apply(formattedScreen());
  // Three digits fill columns 10 to 12, and the cursor then passes the fields at 14, 20 and 30,
  // none of which takes input.
  ASSERT_EQ(screen.type(at(1, 10), "123"), Typing::Accepted);
  EXPECT_EQ(screen.cursor(), at(1, 40));  // the next input field after the autoskip one
  screen.setCursor(at(1, 2));
  screen.tab();
  EXPECT_EQ(screen.cursor(), at(1, 10));
}

TEST(Screen, EraseEofCountsAsModified) {
  Screen screen;
  screen.apply(formattedScreen());
  // Clears columns 3 to 5; the nulls left there are not sent, which leaves AB.
  ASSERT_EQ(screen.eraseEof(at(1, 3)), Typing::Accepted);
  EXPECT_EQ(screen.eraseEof(at(1, 20)), Typing::Protected);
  const Inbound in = screen.readModified(cics::aid::kEnter);
  ASSERT_EQ(in.fields.size(), 1u);
  EXPECT_EQ(in.fields[0].data, "AB");
}

TEST(Attributes, TableAgreesWithTheirMeaning) {
  EXPECT_EQ(std::size(kAttributes), 24u);
  for (const Attribute& a : kAttributes) {
    // Looking up an entry's bits must give back its own character, so two entries with the same
    // bits would fail here.
    EXPECT_EQ(attributeFromBits(a.bits).character, a.character);
    EXPECT_EQ(withModified(withModified(a.character, true), a.modified()), a.character);
  }
  const Attribute& autoskipDarkTagged = *findAttribute('\'');
  EXPECT_TRUE(autoskipDarkTagged.autoskip() && autoskipDarkTagged.modified());
  EXPECT_EQ(autoskipDarkTagged.intensity(), Intensity::Dark);
  EXPECT_EQ(findAttribute('Y')->intensity(), Intensity::Bright);
  EXPECT_TRUE(findAttribute('Y')->isProtected() && !findAttribute('Y')->numeric());
  EXPECT_EQ(findAttribute('x'), nullptr);
  EXPECT_EQ(findAttribute('\0'), nullptr);
}

}  // namespace
}  // namespace bms
