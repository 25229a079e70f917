// The content editor below its window: adding, moving and deleting lines and sort keys,
// prefixes, sizes, literals, the list texts and the panel rules.
#include "chartwindow/GraphContent_Lines.h"

#include "chart/RenderContent.h"
#include "model/IniFile.h"
#include "model/Language.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

std::vector<std::string> Infos(const TRenderContents& contents) {
  std::vector<std::string> infos;
  // A break is written with the same marker that Fill reads, so the lists given to Fill and the
  // lists expected afterwards look alike.
  for (const auto& line : contents.Lines()) infos.push_back(IsLineBreakRow(*line) ? "<break>" : line->info);
  return infos;
}

std::vector<std::string> Infos(const TSortList& list) {
  std::vector<std::string> infos;
  for (const auto& entry : list.Entries()) infos.push_back(entry->info);
  return infos;
}

// Contents of the given infos ("<break>" a line break).
void Fill(TRenderContents& contents, const std::vector<std::string>& infos) {
  for (const std::string& info : infos) {
    if (info == "<break>") {
      contents.AddNewLine();
    } else {
      // A leading quote marks a literal and gives it caption number 8218. Other infos get 0, which
      // is enough where a test compares only paths and order.
      contents.Add(TRenderContent::Create(true, info, AlignLeft, info[0] == '"' ? 8218 : 0));
    }
  }
}

// An "x" is a highlighted row and any other character is not, so ".x" gives {false, true}.
std::vector<bool> Rows(const std::string& marks) {
  std::vector<bool> rows;
  for (char c : marks) rows.push_back(c == 'x');
  return rows;
}

class GraphContentLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadLanguageFile(LanguageEnglish, {}); }
};

}  // namespace

TEST_F(GraphContentLinesTest, AddingFieldsBreaksAndLiterals) {
  TRenderContents persons(ContentIndividual, true);
  // No rows are highlighted yet, and an empty vector is a valid input: the insert place is then
  // the top.
  std::vector<bool> highlighted;
  // A field into empty contents: the field and a line break.
  EXPECT_EQ(AddFieldLine(persons, {"FIRSTNAMES", 5012}, ContentInsertPlace(highlighted), AlignCentred), 2u);
  EXPECT_EQ(Infos(persons), (std::vector<std::string>{"FIRSTNAMES", "<break>"}));
  const TRenderContent& first = *persons.GetItem(0);
  EXPECT_EQ(first.alignment, AlignCentred);
  EXPECT_TRUE(first.HasSexFonts());
  EXPECT_EQ(first.lng1, 5012);
  // The vector was empty and is brought to the new line count here, with the second row marked.
  // That is what sends the next field between the first name and the break.
  HighlightAfterAdding(highlighted, persons.Count());
  EXPECT_EQ(highlighted, Rows(".x"));

  // With the second row highlighted the next line goes before it; with none, at the top.
  AddFieldLine(persons, {"LASTNAME", 5011}, ContentInsertPlace(highlighted), AlignLeft);
  EXPECT_EQ(Infos(persons), (std::vector<std::string>{"FIRSTNAMES", "LASTNAME", "<break>"}));
  AddFieldLine(persons, {"<NEWLINE>", 8217}, ContentInsertPlace({}), AlignCentred);
  EXPECT_EQ(Infos(persons), (std::vector<std::string>{"<break>", "FIRSTNAMES", "LASTNAME", "<break>"}));
  // Centred was asked for, but a line break is made left-aligned whatever alignment is passed.
  EXPECT_EQ(persons.GetItem(0)->alignment, AlignLeft);

  // A picture field: 40 x 40 mm own frame of constant size, font 1 only.
  AddFieldLine(persons, {"PICTURES[1].PICTURE", 8221}, 99, AlignCentred);
  // The place 99 lies far beyond the end and is taken as the end, so the picture is the last line.
  const TRenderContent& picture = *persons.GetItem(persons.Count() - 1);
  ASSERT_TRUE(picture.ownFrame);
  EXPECT_EQ(picture.ownFrame->widthMode, 2);
  EXPECT_EQ(picture.ownFrame->heightMode, 2);
  EXPECT_EQ(picture.ownFrame->width, 40);
  EXPECT_EQ(picture.ownFrame->height, 40);
  // The contents do have fonts by sex, but a picture line is made without them.
  EXPECT_FALSE(picture.HasSexFonts());
  EXPECT_EQ(ContentLineRowText(picture), "first Picture (40 x 40 mm)");

  // A path with the newline flag is made as a layout file reads it: left, three fonts.
  TRenderContents families(ContentPartnership, false);
  AddFieldLine(families, {"PICTURES[ALL].<NEWLINE>", 5300, 8217}, 0, AlignCentred);
  // The loop's break counts as the first line of empty contents, so a plain break is added after
  // it as with a field.
  ASSERT_EQ(families.Count(), 2u);
  EXPECT_TRUE(families.GetItem(0)->newline);
  EXPECT_EQ(families.GetItem(0)->alignment, AlignLeft);
  EXPECT_TRUE(families.GetItem(0)->HasSexFonts());
  // The path begins with "PICTURES", yet a break inside that loop is no picture and gets no frame.
  EXPECT_FALSE(families.GetItem(0)->ownFrame);
  // Partnership fields have no fonts by sex.
  AddFieldLine(families, {"STATUS", 5047}, 0, AlignCentred);
  EXPECT_FALSE(families.GetItem(0)->HasSexFonts());

  // Literals: the path without "<USER>" and the answer quoted, quotes and "=" kept.
  EXPECT_EQ(LiteralLinePath("<USER>", "Born"), "\"Born\"");
  EXPECT_EQ(LiteralLinePath("EVENTS[ALL].<USER>", "Born"), "EVENTS[ALL].\"Born\"");
  // Quotes inside the answer are neither doubled nor escaped. The outermost pair marks the
  // literal, which is how it can be read back later in these tests.
  EXPECT_EQ(LiteralLinePath("<USER>", "say \"hi\""), "\"say \"hi\"\"");
  TRenderContents events(ContentEvent, false);
  EXPECT_EQ(AddLiteralLine(events, {"EVENTS[ALL].<USER>", 9100, 8218}, "=1+1", 0, AlignLeft), 2u);
  EXPECT_EQ(Infos(events), (std::vector<std::string>{"EVENTS[ALL].\"=1+1\"", "<break>"}));
  // The row text names the loop by its caption and then shows the quoted literal itself instead of
  // the caption for number 8218.
  EXPECT_EQ(ContentLineRowText(*events.GetItem(0)), LangText(9100) + " -> \"=1+1\"");
}

TEST_F(GraphContentLinesTest, MovingWalksAsTheEditorDoes) {
  // The marks give the highlighted rows before the move and "after" those expected afterwards,
  // because the highlight has to travel with its line.
  struct Case {
    const char* marks;
    bool up;
    std::vector<std::string> order;
    const char* after;
  };
  // Lines against the edge stay and the others move one place. In "xx.x." going up, a and b stay
  // while d passes c, giving a b d c e and "xxx..". In "..x.x" going down, e stays and c passes d.
  const Case cases[] = {
      {"xx...", true, {"a", "b", "c", "d", "e"}, "xx..."},   // a block at the top stays
      {"xx.x.", true, {"a", "b", "d", "c", "e"}, "xxx.."},
      {".xx..", true, {"b", "c", "a", "d", "e"}, "xx..."},
      {"....x", false, {"a", "b", "c", "d", "e"}, "....x"},
      {"..x.x", false, {"a", "b", "d", "c", "e"}, "...xx"},
      {"x....", false, {"b", "a", "c", "d", "e"}, ".x..."},
      {".....", true, {"a", "b", "c", "d", "e"}, "....."},
  };
  for (const Case& c : cases) {
    // Moving changes the contents in place, so every case starts from freshly filled ones.
    TRenderContents contents(ContentIndividual, true);
    Fill(contents, {"a", "b", "c", "d", "e"});
    std::vector<bool> highlighted = Rows(c.marks);
    c.up ? MoveContentLinesUp(contents, highlighted) : MoveContentLinesDown(contents, highlighted);
    EXPECT_EQ(Infos(contents), c.order) << c.marks << (c.up ? " up" : " down");
    EXPECT_EQ(highlighted, Rows(c.after)) << c.marks;

    TSortList list;
    for (const char* info : {"a", "b", "c", "d", "e"}) list.AddEntry(info, NullsFirst, false, "");
    // The first move has changed the marks, so they are set again. The sort keys then have to
    // follow the same table as the content lines.
    highlighted = Rows(c.marks);
    c.up ? MoveSortKeysUp(list, highlighted) : MoveSortKeysDown(list, highlighted);
    EXPECT_EQ(Infos(list), c.order) << c.marks << " sort keys";
  }
}

TEST_F(GraphContentLinesTest, DeletingAffixesSizesAndLiterals) {
  TRenderContents contents(ContentIndividual, true);
  Fill(contents, {"a", "b", "<break>", "\"x\"", "d"});
  std::vector<bool> highlighted = Rows(".xx..");
  // The removed lines are handed back in list order instead of being destroyed. The marks shrink
  // with the contents, from five to three, and none stays set.
  auto taken = TakeHighlightedLines(contents, highlighted);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0]->info, "b");
  EXPECT_EQ(Infos(contents), (std::vector<std::string>{"a", "\"x\"", "d"}));
  EXPECT_EQ(highlighted, Rows("..."));

  // "none" with three highlighted lines turns all three prefixes off.
  highlighted = Rows("xxx");
  const TPredefinedAffix* dagger = PredefinedAffix(-1002);
  // An unknown number gives nullptr, as -999 shows below, so the pointer is checked before it is
  // used.
  ASSERT_NE(dagger, nullptr);
  EXPECT_EQ(dagger->text, "\x86");
  EXPECT_EQ(dagger->fontFace, "");
  EXPECT_EQ(PredefinedAffix(-1008)->text, "\xD8");
  EXPECT_EQ(PredefinedAffix(-1008)->fontFace, "Wingdings");
  EXPECT_EQ(PredefinedAffix(-999), nullptr);
  // The affix is passed with its present flag false, yet the lines end up with it true: setting an
  // affix switches it on whatever the flag says.
  SetHighlightedAffix(contents, highlighted, false, TRenderPrefix{false, dagger->text, dagger->fontFace});
  for (const auto& line : contents.Lines()) EXPECT_TRUE(line->prefix.present);
  EXPECT_EQ(contents.GetItem(0)->prefix.text, "\x86");
  // The marks have a gap, so the middle line must come out without a suffix although both its
  // neighbours get one.
  SetHighlightedAffix(contents, Rows("x.x"), true, TRenderPrefix{true, "\xD8", "Wingdings"});
  EXPECT_TRUE(contents.GetItem(2)->suffix.present);
  EXPECT_FALSE(contents.GetItem(1)->suffix.present);
  SetHighlightedAffix(contents, highlighted, false, std::nullopt);
  for (const auto& line : contents.Lines()) EXPECT_FALSE(line->prefix.present);

  // Sizes reach only framed lines.
  AddFieldLine(contents, {"PICTURES[1].PICTURE", 8221}, 3, AlignLeft);
  AddFieldLine(contents, {"PICTURES[ALL].PICTURE", 5300, 8220}, 4, AlignLeft);
  // The result tells whether a framed line was reached. Here rows 3 and 4 are framed and change
  // while the three text lines are passed over; with just those three marked, the call below
  // returns false.
  EXPECT_TRUE(SetHighlightedFrameSize(contents, Rows("xxxxx"), false, 30));
  EXPECT_EQ(contents.GetItem(3)->ownFrame->width, 30);
  EXPECT_EQ(contents.GetItem(4)->ownFrame->width, 30);
  EXPECT_FALSE(SetHighlightedFrameSize(contents, Rows("xxx.."), true, 30));
  // Whole numbers from 0 to 100 are accepted, both ends included. An empty field means no value,
  // not 0, and trailing letters reject the whole text instead of being cut off.
  for (const auto& [text, value] : std::vector<std::pair<const char*, std::optional<int>>>{
           {"", std::nullopt}, {"30", 30}, {"0", 0}, {"100", 100}, {"101", std::nullopt}, {"-1", std::nullopt},
           {"3x", std::nullopt}}) {
    EXPECT_EQ(ParseFrameSizeField(text), value) << text;
  }

  // Literals.
  TRenderContent literal(false, "EVENTS[ALL].\"Born \"here\"\"", AlignLeft, 9100, 8218);
  // The literal runs from the first quote to the last, so the inner quotes around "here" belong to
  // the text.
  EXPECT_EQ(LiteralOfLine(literal), AnsiString("Born \"here\""));
  EXPECT_TRUE(SetLiteralOfLine(literal, "Died"));
  // The loop path in front of the literal is kept; only the quoted part is replaced.
  EXPECT_EQ(literal.info, "EVENTS[ALL].\"Died\"");
  TRenderContent field(false, "LASTNAME", AlignLeft, 5011);
  EXPECT_EQ(LiteralOfLine(field), std::nullopt);
  EXPECT_FALSE(SetLiteralOfLine(field, "x"));
  // Of the five highlighted lines just row 1 holds a literal, so the fields and pictures are left
  // out of the result.
  EXPECT_EQ(EditableLiteralRows(contents, Rows("xxxxx")), std::vector<std::size_t>{1});
}

TEST_F(GraphContentLinesTest, SortKeysTheirLevelsAndTexts) {
  TSortList list;
  AddSortKey(list, {"LASTNAME", 5011}, 0);
  // A date key is stored under "SORTDATE" and puts empty values last, while its two caption
  // numbers stay, so the row still reads as the date the user picked.
  TSortEntry& birth = AddSortKey(list, {"BIRT.DATE", 9104, 5410}, 1);
  EXPECT_EQ(birth.info, "BIRT.SORTDATE");
  EXPECT_EQ(birth.nullHandling, NullsLast);
  EXPECT_TRUE(birth.ascending);
  EXPECT_FALSE(birth.subheader);
  EXPECT_EQ(SortKeyRowText(birth), LangText(9104) + " -> " + LangText(5410));

  EXPECT_TRUE(SetFirstSortKeySubheader(list, true));
  EXPECT_EQ(list.GetItem(0)->subheaderLevel, 1);
  // A new first key takes the sub-header flag.
  AddSortKey(list, {"FIRSTNAMES", 5012}, 0);
  // The flag does not stay with the key that had it: on insertion at the top it passes to the new
  // first key, and the old one falls back to level 0, meaning no sub-header.
  EXPECT_EQ(Infos(list), (std::vector<std::string>{"FIRSTNAMES", "LASTNAME", "BIRT.SORTDATE"}));
  EXPECT_TRUE(list.GetItem(0)->subheader);
  EXPECT_EQ(list.GetItem(0)->subheaderLevel, 1);
  EXPECT_FALSE(list.GetItem(1)->subheader);
  EXPECT_EQ(list.GetItem(1)->subheaderLevel, 0);
  EXPECT_EQ(SortHeadersCaption(list), LangText(5012) + " " + LangText(5656));

  // Levels follow the keys when they move.
  list.GetItem(2)->subheader = true;
  // The flag was written directly on the entry, which computes no level. The moves below have to
  // number the levels again.
  std::vector<bool> highlighted = Rows("..x");
  MoveSortKeysUp(list, highlighted);
  // The first move has already shifted the mark to row 1, so the same key moves again and reaches
  // the top. Flags travel with their keys here, which gives levels 1 and 2.
  MoveSortKeysUp(list, highlighted);
  EXPECT_EQ(Infos(list), (std::vector<std::string>{"BIRT.SORTDATE", "FIRSTNAMES", "LASTNAME"}));
  EXPECT_EQ(list.GetItem(0)->subheaderLevel, 1);
  EXPECT_EQ(list.GetItem(1)->subheaderLevel, 2);

  SetHighlightedDescending(list, Rows(".x."), true);
  EXPECT_EQ(SortKeyRowText(*list.GetItem(1)), LangText(5012) + " (absteigend)");
  // A null contents pointer with a sort list selects the rules for sort keys, where prefixes and
  // suffixes do not apply.
  TContentPanelState panel = ContentPanelState(nullptr, &list, Rows(".x."));
  EXPECT_TRUE(panel.descendingVisible);
  EXPECT_TRUE(panel.descendingChecked);
  EXPECT_TRUE(panel.sortHeadersVisible);
  EXPECT_TRUE(panel.sortHeadersChecked);
  EXPECT_FALSE(panel.affixEnabled);

  highlighted = Rows("x.x");
  EXPECT_TRUE(DeleteHighlightedSortKeys(list, highlighted));
  EXPECT_EQ(Infos(list), std::vector<std::string>{"FIRSTNAMES"});
  // The key had level 2 behind the birth date. With that one gone it is numbered again and becomes
  // level 1.
  EXPECT_EQ(list.GetItem(0)->subheaderLevel, 1);
  highlighted = Rows("x");
  DeleteHighlightedSortKeys(list, highlighted);
  // With the last key deleted there is no first one to flag, so the call reports false, the
  // caption is empty and the switch is hidden.
  EXPECT_FALSE(SetFirstSortKeySubheader(list, true));
  EXPECT_EQ(SortHeadersCaption(list), "");
  EXPECT_FALSE(ContentPanelState(nullptr, &list, {}).sortHeadersVisible);
}

TEST_F(GraphContentLinesTest, PanelRules) {
  TRenderContents contents(ContentIndividual, true);
  Fill(contents, {"LASTNAME", "<break>", "\"lit\""});
  AddFieldLine(contents, {"PICTURES[1].PICTURE", 8221}, 3, AlignLeft);
  AddFieldLine(contents, {"PICTURES[ALL].PICTURE", 8220}, 4, AlignLeft);
  // Row 4 is narrowed so that the two pictures share a height but not a width. The rows are text,
  // break, literal, picture 40 x 40 and picture 20 x 40.
  contents.GetItem(4)->ownFrame->width = 20;
  struct Case {
    const char* marks;
    bool affixEnabled, affixVisible, sizeVisible;
    // A common size of 0 means that there is none, either because no size applies or because the
    // highlighted pictures differ.
    int width, height;
    bool up, down, edit;
  };
  // In "...xx" the widths 40 and 20 give 0 while the height stays 40. In "x..x." moving up is off
  // because the first row is highlighted, although MoveContentLinesUp could still lift the other
  // one.
  const Case cases[] = {
      {".....", false, true, false, 0, 0, false, false, false},
      {"x....", true, true, false, 0, 0, false, true, false},
      {".x...", false, true, false, 0, 0, true, true, false},  // a break alone
      {"..x..", true, true, false, 0, 0, true, true, true},
      {"...x.", false, false, true, 40, 40, true, true, false},
      {"...xx", false, false, true, 0, 40, true, false, false},  // widths differ
      {".x.x.", false, false, true, 40, 40, true, true, false},  // a break does not hide the size
      {"x..x.", true, true, false, 0, 0, false, true, false},   // an unframed text line does
  };
  for (const Case& c : cases) {
    const TContentPanelState panel = ContentPanelState(&contents, nullptr, Rows(c.marks));
    EXPECT_EQ(panel.affixEnabled, c.affixEnabled) << c.marks;
    EXPECT_EQ(panel.affixVisible, c.affixVisible) << c.marks;
    EXPECT_EQ(panel.sizeVisible, c.sizeVisible) << c.marks;
    EXPECT_EQ(panel.commonWidth, c.width) << c.marks;
    EXPECT_EQ(panel.commonHeight, c.height) << c.marks;
    EXPECT_EQ(panel.moveUpEnabled, c.up) << c.marks;
    EXPECT_EQ(panel.moveDownEnabled, c.down) << c.marks;
    EXPECT_EQ(panel.editEnabled, c.edit) << c.marks;
    EXPECT_FALSE(panel.descendingVisible) << c.marks;
  }
}

TEST_F(GraphContentLinesTest, EditedLinesReadBackFromALayoutFileAsMade) {
  TLayoutContext context;
  // The folder does not exist, so reading the standard layout must not depend on layout files
  // found there.
  context.layoutsFolder = "/nonexistent/zelm-layouts";
  context.log = [](AnsiView) {};
  // The settings keep working with the address of the context, so it is declared before them and
  // outlives both.
  TRenderSettings edited(&context);
  ASSERT_TRUE(edited.ReadLayoutForChartType("Standard", 1));
  for (std::size_t kind : {TRenderSettings::KindIndi, TRenderSettings::KindPartnership, TRenderSettings::KindEvent}) {
    TRenderContents& contents = edited.Contents(kind);
    // The standard layout brings its own lines. They are cleared so that the insert places below
    // refer to known rows.
    contents.Lines().clear();
    const bool persons = kind == TRenderSettings::KindIndi;
    AddFieldLine(contents, {persons ? "FIRSTNAMES" : "STATUS", 5012}, 0, AlignCentred);
    // The text holds quotes and an equals sign, characters an INI file uses itself, so a careless
    // write or read would cut it short.
    AddLiteralLine(contents, {"<USER>", 8218}, "say \"hi\" = x", 1, AlignCentred);
    AddFieldLine(contents, {"EVENTS[ALL].<NEWLINE>", 9100, 8217}, 2, AlignCentred);
    AddFieldLine(contents, {"<NEWLINE>", 8217}, 3, AlignCentred);
    std::vector<bool> highlighted = Rows("xx");
    SetHighlightedAffix(contents, highlighted, false, TRenderPrefix{true, "\xD8", "Wingdings"});
    // The spaces around "in" are part of the suffix and must survive the file, where surrounding
    // blanks are easily trimmed.
    SetHighlightedAffix(contents, Rows(".x"), true, TRenderPrefix{true, " in ", ""});
  }
  edited.sortList.Clear();
  TContentNodeLine key{"BIRT.DATE", 9104, 5410};
  // Both keys are inserted at place 0, so the last name, added second, ends up first and takes the
  // sub-header flag.
  AddSortKey(edited.sortList, key, 0);
  AddSortKey(edited.sortList, {"LASTNAME", 5011}, 0);
  SetFirstSortKeySubheader(edited.sortList, true);

  TIniFile file;
  edited.WriteLayout(file, "Trees", "AncestorsTree");
  // Reading into separate settings makes sure that whatever matches has come through the file and
  // was not left over from editing.
  TRenderSettings back(&context);
  ASSERT_TRUE(back.ReadLayout("Mine", "Trees", &file, "AncestorsTree"));
  // The lines read back as they were made; a break without a path reads back with caption
  // number 8218, which captions it the same.
  for (std::size_t kind : {TRenderSettings::KindIndi, TRenderSettings::KindPartnership, TRenderSettings::KindEvent}) {
    const TRenderContents& made = edited.Contents(kind);
    const TRenderContents& read = back.Contents(kind);
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(read.Count(), made.Count()) << kind;
    for (std::size_t i = 0; i < made.Count(); ++i) {
      const TRenderContent& a = *made.GetItem(i);
      const TRenderContent& b = *read.GetItem(i);
      EXPECT_EQ(b.info, a.info) << kind << " " << i;
      EXPECT_EQ(b.newline, a.newline) << a.info;
      EXPECT_EQ(b.alignment, a.alignment) << a.info;
      EXPECT_EQ(b.HasSexFonts(), a.HasSexFonts()) << a.info;
      EXPECT_EQ(b.prefix, a.prefix) << a.info;
      EXPECT_EQ(b.suffix, a.suffix) << a.info;
      // The visible text is compared for every line, including breaks without a path, whose
      // caption numbers may differ and are left out of the check that follows.
      EXPECT_EQ(ContentLineRowText(b), ContentLineRowText(a)) << a.info;
      if (!a.info.empty()) EXPECT_EQ(std::make_tuple(b.lng1, b.lng2, b.lng3), std::make_tuple(a.lng1, a.lng2, a.lng3));
    }
  }
  ASSERT_EQ(back.sortList.Count(), 2u);
  EXPECT_EQ(back.sortList.GetItem(0)->info, "LASTNAME");
  EXPECT_TRUE(back.sortList.GetItem(0)->subheader);
  EXPECT_EQ(back.sortList.GetItem(0)->subheaderLevel, 1);
  EXPECT_EQ(back.sortList.GetItem(1)->info, "BIRT.SORTDATE");
  // How empty values sort was set when the date key was added, so it has to come back from the
  // file too.
  EXPECT_EQ(back.sortList.GetItem(1)->nullHandling, NullsLast);
}
