/*
 * Tests the mapping functions against the shared map kMap, mostly through tables of cases whose
 * text is printed on failure. Many tests put the write on a Screen and check what the user would
 * see. The receive tests need a symbolic map to be rendered and applied before typing, or build
 * the Inbound by hand where a screen could not produce it. The cases depend on the layout of kMap,
 * such as NAME with 8 characters at row 4, column 24 and CODE with 4 at row 5.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bms/mapping.h"
#include "bms/screen.h"
#include "cics/eib.h"
#include "test_map.h"

namespace bms {
namespace {

using cics::Resp;
using testing::kMap;

// Any from in the options is replaced by the symbolic map. The check is an EXPECT because an
// ASSERT needs a function that returns void.
Outbound send(const SymbolicMap& symbolic, cics::SendMapOptions options = {.erase = true}) {
  options.from = symbolic.bytes();
  Rendering r = renderMap(kMap, options);
  EXPECT_EQ(r.resp, Resp::Normal);
  return r.write;
}

// Looks up by data position, while the write holds attribute positions: NAME at row 4, column 24
// of an 80-column screen has its data at 344 and its attribute at 343. The result refers into
// `out`, which must outlive it.
const OutField& fieldAt(const Outbound& out, int dataPosition) {
  for (const OutField& f : out.fields)
    if (f.position + 1 == dataPosition) return f;
  // Static, so that the reference stays valid after the return. The odd data makes a comparison
  // fail readably when the field was not sent.
  static const OutField none{-1, '\0', "absent"};
  return none;
}

TEST(SendMap, NullSymbolicMapSendsEveryFieldAsTheMapDefinesIt) {
  const SymbolicMap symbolic(kMap);
  const Outbound out = send(symbolic);
  // Constants are counted too, since SEND MAP without DATAONLY sends them as fields.
  ASSERT_EQ(out.fields.size(), std::size(testing::kFields));
  for (const FieldDef& f : testing::kFields) {
    const OutField& o = fieldAt(out, f.position);
    EXPECT_EQ(o.attribute, f.attribute) << f.name;
    EXPECT_EQ(o.data, f.initial) << f.name;
  }
  Screen screen;
  screen.apply(out);
  EXPECT_EQ(screen.text(0, 30, 13), "R E C L E N S");
  EXPECT_EQ(screen.text(5, 24, 4), "0000");
}

TEST(SendMap, ControlBits) {
  // Shares the fields of kMap, so one symbolic map serves both definitions; only the map's own
  // keyboard control differs.
  static constexpr MapDef kLocking{"LOCKING", testing::kFields, kRows, kColumns, false};
  const SymbolicMap symbolic(kMap);
  struct Case {
    const MapDef& map;
    cics::SendMapOptions options;
    bool erase, freekb, alarm, print;
  };
  const Case cases[] = {
      {kMap, {.erase = true}, true, true, false, false},  // the map frees the keyboard
      {kLocking, {}, false, false, false, false},
      {kLocking, {.freekb = true, .alarm = true, .print = true}, false, true, true, true},
  };
  for (const Case& c : cases) {
    // The cases are const, so FROM is filled in on a copy.
    cics::SendMapOptions options = c.options;
    options.from = symbolic.bytes();
    const Outbound out = renderMap(c.map, options).write;
    EXPECT_EQ(out.erase, c.erase);
    EXPECT_EQ(out.freekb, c.freekb);
    EXPECT_EQ(out.alarm, c.alarm);
    EXPECT_EQ(out.print, c.print);
  }
}

TEST(SendMap, SymbolicAttributeAndDataOverrideTheMapsOwn) {
  struct Case {
    char attribute;
    std::string data;
    char sentAttribute;
    std::string shown;  // on the screen, at the field
  };
  // Attribute and data are overridden independently: the last case changes the attribute and still
  // shows the map's 0000.
  const Case cases[] = {
      {'\0', std::string(4, '\0'), '&', "0000"},  // all X'00': the map's own
      {'R', "12", 'R', "12  "},                   // short data: the rest blank-padded
      {'\0', std::string("1\0\0" "2", 4), '&', "1  2"},  // X'00' shows as blank
      {'-', std::string(4, '\0'), '-', "0000"},
  };
  for (const Case& c : cases) {
    SymbolicMap symbolic(kMap);
    symbolic.setAttribute("CODE", c.attribute);
    // Data of the field's full four bytes is copied as it is, nulls included; shorter data goes
    // through setText, which pads it.
    if (c.data.size() == 4)
      std::copy(c.data.begin(), c.data.end(), symbolic.data("CODE").begin());
    else
      symbolic.setText("CODE", c.data);
    const Outbound out = send(symbolic);
    EXPECT_EQ(fieldAt(out, kMap.fields[2].position).attribute, c.sentAttribute);
    Screen screen;
    screen.apply(out);
    EXPECT_EQ(screen.text(5, 24, 4), c.shown);
    EXPECT_EQ(screen.attributeAt(5, 24), c.sentAttribute);
  }
}

TEST(SendMap, RefusesWhatItCannotSend) {
  SymbolicMap symbolic(kMap);
  // One byte less than the symbolic length, the nearest size that must be refused.
  const std::vector<char> shortMap(symbolic.size() - 1, '\0');
  SymbolicMap badAttribute(kMap);
  badAttribute.setAttribute("NAME", 'x');
  struct Case {
    const char* what;
    cics::SendMapOptions options;
    Resp resp;
  };
  // kScreenSize is the first position past the end, so it tests the upper limit of the cursor. The
  // MAPONLY case gives no FROM at all and must still succeed.
  const Case cases[] = {
      {"FROM shorter than the map", {.from = shortMap}, Resp::LengErr},
      {"LENGTH shorter than the map", {.from = symbolic.bytes(), .length = 20}, Resp::LengErr},
      {"LENGTH beyond FROM", {.from = shortMap, .length = symbolic.size()}, Resp::LengErr},
      {"attribute not among the 24", {.from = badAttribute.bytes()}, Resp::InvReq},
      {"cursor off the screen", {.from = symbolic.bytes(), .cursor = kScreenSize}, Resp::InvReq},
      {"MAPONLY needs no symbolic map", {.maponly = true}, Resp::Normal},
      {"LENGTH of the map", {.from = symbolic.bytes(), .length = symbolic.size()}, Resp::Normal},
  };
  for (const Case& c : cases) EXPECT_EQ(renderMap(kMap, c.options).resp, c.resp) << c.what;
}

TEST(SendMap, Cursor) {
  // Neither attribute lets the user type, so no field can serve as the default cursor position and
  // 0 is left.
  static constexpr FieldDef kProtectedOnly[] = {{"A", at(1, 1), 4, '-'}, {"B", at(2, 1), 4, '0'}};
  static constexpr MapDef kNoInput{"NOINPUT", kProtectedOnly};
  struct Case {
    const char* what;
    const MapDef& map;
    std::vector<const char*> minusOne;  // fields whose symbolic length is -1
    cics::SendMapOptions options;
    std::optional<int> cursor;
  };
  // The first case also marks NAME, to show that an explicit position wins. The case with two
  // marks lists MSG before CODE, yet CODE is expected: the order in the map decides, not the order
  // of marking.
  const Case cases[] = {
      {"a position", kMap, {"NAME"}, {.cursor = at(7, 7)}, at(7, 7)},
      {"symbolic", kMap, {"MSG"}, {.cursorSymbolic = true}, at(22, 1)},
      {"symbolic: the first such field", kMap, {"MSG", "CODE"}, {.cursorSymbolic = true},
       at(5, 24)},
      {"symbolic, none marked: first unprotected", kMap, {}, {.cursorSymbolic = true},
       at(4, 24)},
      {"symbolic, no input field", kNoInput, {}, {.cursorSymbolic = true}, 0},
      {"no CURSOR", kMap, {"NAME"}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Built from the case's own map, because kNoInput has other field names and another length.
    SymbolicMap symbolic(c.map);
    for (const char* name : c.minusOne) symbolic.setCursor(name);
    cics::SendMapOptions options = c.options;
    options.from = symbolic.bytes();
    const Rendering r = renderMap(c.map, options);
    ASSERT_EQ(r.resp, Resp::Normal) << c.what;
    EXPECT_EQ(r.write.cursor, c.cursor) << c.what;
  }
}

TEST(SendMap, DataonlySendsOnlyWhatTheProgramSet) {
  SymbolicMap symbolic(kMap);
  symbolic.setText("NAME", "JOE");
  symbolic.setAttribute("MSG", 'Y');
  Rendering r = renderMap(kMap, {.from = symbolic.bytes(), .dataonly = true});
  ASSERT_EQ(r.resp, Resp::Normal);
  // NAME goes out for its data and MSG for its attribute; the untouched fields and the constants
  // are left out.
  ASSERT_EQ(r.write.fields.size(), 2u);
  EXPECT_EQ(fieldAt(r.write, at(4, 24)).data, "JOE     ");
  EXPECT_EQ(fieldAt(r.write, at(22, 1)).attribute, 'Y');
  // Empty rather than blanks, so the text on the screen stays while its attribute changes.
  EXPECT_EQ(fieldAt(r.write, at(22, 1)).data, "");
}

TEST(SendMap, PrinterPageTakesTheMapsSize) {
  // Fills the page to its last position: the data starts at 21 * 131 + 1 = 2752, and 2752 + 130 =
  // 2882 = 22 * 131, the largest sum checkMap accepts.
  static constexpr FieldDef kLines[] = {{"LAST", at(21, 0 + 1, 131), 130, '-'}};
  static constexpr MapDef kPage{"PAGE", kLines, 22, 131};
  SymbolicMap symbolic(kPage);
  symbolic.setText("LAST", "END OF PAGE");
  // The erase is needed: the Screen below starts at the default size and takes the page's size
  // only from an erasing write.
  const Rendering r = renderMap(kPage, {.from = symbolic.bytes(), .erase = true, .print = true});
  ASSERT_EQ(r.resp, Resp::Normal);
  Screen page;
  page.apply(r.write);
  ASSERT_EQ(page.rows(), 22);
  // One blank for the attribute position, 11 characters of text and 119 blanks make the 131
  // columns.
  EXPECT_EQ(page.line(21), " END OF PAGE" + std::string(119, ' '));
}

// ---- RECEIVE MAP -------------------------------------------------------------------

struct Terminal {
  // Starts out showing the symbolic map as an erasing SEND MAP displays it, ready for typing.
  Screen screen;
  explicit Terminal(const SymbolicMap& symbolic) { screen.apply(send(symbolic)); }
};

TEST(ReceiveMap, ModifiedFieldsBlankPaddedOthersNull) {
  SymbolicMap symbolic(kMap);
  Terminal terminal(symbolic);
  ASSERT_EQ(terminal.screen.type(at(4, 24), "JOE"), Typing::Accepted);
  // Set after the map went to the screen, so these values exist only in the program's storage and
  // receiveMap has to overwrite them.
  symbolic.setText("MSG", "left from before");
  symbolic.setAttribute("NAME", 'I');

  ASSERT_EQ(receiveMap(kMap, terminal.screen.readModified(cics::aid::kEnter), symbolic.bytes()),
            Resp::Normal);
  EXPECT_EQ(symbolic.text("NAME"), "JOE     ");
  EXPECT_EQ(symbolic.length("NAME"), 3);
  EXPECT_EQ(symbolic.attribute("NAME"), '\0');
  // The map's own modified-data tag sends FLAG back untouched: a null shows as nothing.
  EXPECT_EQ(symbolic.text("FLAG"), " ");
  // Length 0 alone does not tell whether a field was sent: FLAG was, and holds a blank, while the
  // fields checked below were not, and hold nulls.
  EXPECT_EQ(symbolic.length("FLAG"), 0);
  // CODE shows 0000 on the screen but its tag is not set, so not even its initial value comes
  // back.
  for (const char* untouched : {"CODE", "MSG"}) {
    EXPECT_EQ(symbolic.length(untouched), 0) << untouched;
    const std::string_view data = symbolic.text(untouched);
    EXPECT_EQ(data.find_first_not_of('\0'), std::string_view::npos) << untouched;
  }
}

TEST(ReceiveMap, InputLongerThanTheFieldIsCut) {
  SymbolicMap symbolic(kMap);
  // Built by hand because Screen::type would refuse six characters in a field of four.
  const Inbound in{cics::aid::kEnter, 0, {{at(5, 24), "123456"}, {at(4, 24), ""}}};
  ASSERT_EQ(receiveMap(kMap, in, symbolic.bytes()), Resp::Normal);
  EXPECT_EQ(symbolic.text("CODE"), "1234");
  // The length counts what was stored after the cut, 4, not the 6 characters that arrived.
  EXPECT_EQ(symbolic.length("CODE"), 4);
  EXPECT_EQ(symbolic.text("NAME"), "        ");  // erased: modified, nothing typed
  EXPECT_EQ(symbolic.length("NAME"), 0);
}

TEST(ReceiveMap, NothingOfTheMapLeavesTheSymbolicMapAsItWas) {
  struct Case {
    const char* what;
    Inbound in;
    Resp resp;
  };
  // The unformatted case reports position 0, which no field of a sound map can have, since its
  // attribute would have to stand at -1.
  const Case cases[] = {
      {"no modified field", {cics::aid::kEnter, 0, {}}, Resp::MapFail},
      {"unformatted screen", {cics::aid::kEnter, 0, {{0, "RL01"}}}, Resp::MapFail},
      {"a field of another map", {cics::aid::kPf3, 0, {{at(9, 9), "X"}}}, Resp::MapFail},
  };
  for (const Case& c : cases) {
    SymbolicMap symbolic(kMap);
    symbolic.setText("NAME", "KEPT");
    symbolic.setLength("NAME", 4);
    // A successful receive would reset this attribute, so the comparison below also notices a
    // change outside the data.
    symbolic.setAttribute("MSG", 'Y');
    // A real copy: bytes() is a view of the storage that receiveMap is given.
    const std::vector<char> before(symbolic.bytes().begin(), symbolic.bytes().end());
    EXPECT_EQ(receiveMap(kMap, c.in, symbolic.bytes()), c.resp) << c.what;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), symbolic.bytes().begin())) << c.what;
  }
  // The input does match NAME, so this shows that the size is tested before anything is stored;
  // the fill character would reveal a write.
  std::vector<char> tooShort(symbolicLength(kMap) - 1, 'x');
  EXPECT_EQ(receiveMap(kMap, {cics::aid::kEnter, 0, {{at(4, 24), "JOE"}}}, tooShort),
            Resp::LengErr);
  EXPECT_EQ(tooShort, std::vector<char>(tooShort.size(), 'x'));
}

// ---- SEND TEXT ---------------------------------------------------------------------

TEST(SendText, LaysTheTextOnAnUnformattedScreen) {
  // 27 characters and 52 blanks make exactly 79, so LENGTH 79 takes the whole area and the 80 at
  // the end exceeds it by one.
  const std::string message = "START 'RECLENS' WITH 'RLNS'" + std::string(52, ' ');
  const Rendering r =
      renderText({.from = message, .length = 79, .erase = true, .freekb = true});
  ASSERT_EQ(r.resp, Resp::Normal);
  EXPECT_TRUE(r.write.erase && r.write.freekb && !r.write.print);
  Screen screen;
  SymbolicMap symbolic(kMap);
  // Puts a formatted map on the screen first, so that the erase has fields and text to remove.
  screen.apply(send(symbolic));
  screen.apply(r.write);
  EXPECT_FALSE(screen.formatted());
  // The 80th column was never written; its null shows as a blank.
  EXPECT_EQ(screen.line(0), message + ' ');
  EXPECT_EQ(screen.line(4), std::string(80, ' '));
  EXPECT_EQ(renderText({.from = message, .length = 80}).resp, Resp::LengErr);
}

// ---- map definitions ---------------------------------------------------------------

TEST(CheckMap, FindsUnsoundDefinitions) {
  struct Case {
    const char* what;
    std::vector<FieldDef> fields;
    const char* fault;  // a part of the message; nullptr: sound
  };
  // Each unsound case breaks one rule, because checkMap reports just the first fault. Past the
  // end: row 23, column 78 is position 1918, and 1918 + 4 = 1922 is more than 1920.
  const Case cases[] = {
      {"sound", {testing::kFields, testing::kFields + std::size(testing::kFields)}, nullptr},
      {"no room for the attribute", {{"A", 0, 4, '-'}}, "not on the screen"},
      {"past the end", {{"A", at(23, 78), 4, '-'}}, "not on the screen"},
      {"attribute", {{"A", 1, 4, 'x'}}, "no valid attribute"},
      {"initial value", {{"A", 1, 2, '-', "ABC"}}, "initial value too long"},
      {"same name", {{"A", 1, 2, '-'}, {"A", 10, 2, '-'}}, "defined twice"},
      {"overlap", {{"A", 1, 4, '-'}, {"", 5, 2, '-'}}, "overlaps"},
      {"touching is fine", {{"A", 1, 4, '-'}, {"B", 6, 2, '-'}}, nullptr},
  };
  for (const Case& c : cases) {
    // The temporary map only views c.fields, which lives through the call.
    const std::string fault = checkMap({"M", c.fields});
    if (c.fault == nullptr)
      EXPECT_EQ(fault, "") << c.what;
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
  }
}

}  // namespace
}  // namespace bms
