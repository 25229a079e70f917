// The content text engine under fixed metrics: values, loops, call names, formats, pictures,
// measuring, wrapping, alignment and box sizes.
#include "ContentTestSupport.h"

#include "chart/LayoutContext.h"
#include "output/PictureService.h"

#include <charconv>
#include <chrono>

namespace {

std::string Mm(double value) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
  std::string text(buffer, end);
  return text == "-0.000" ? "0.000" : text;
}

// A run as "text" with ^ when it starts a line, @ for a picture run and _start-end for a
// call name.
std::string Value(const TRenderListEntry& run) {
  std::string text = "\"" + run.text + "\"";
  if (run.startsLine) text += "^";
  if (run.picture) text += "@";
  if (run.callNameStart) text += "_" + std::to_string(run.callNameStart) + "-" + std::to_string(run.callNameEnd);
  return text;
}
// A run with its place and size.
std::string Geometry(const TRenderListEntry& run) {
  return "\"" + run.text + "\" " + Mm(run.x) + "," + Mm(run.y) + " " + Mm(run.width) + "x" + Mm(run.height);
}

template <class Form>
std::string Runs(const TRenderList& list, Form form) {
  std::string text;
  for (std::size_t i = 0; i < list.Count(); ++i) text += (i ? " " : "") + form(*list.GetItem(i));
  return text;
}

class ContentEngineTest : public ContentTest {
 protected:
  ContentEngineTest() : contents(ContentIndividual, true, &context) {}

  TRenderContent& Line(AnsiView info, int size = 10, std::uint8_t alignment = AlignLeft) {
    TRenderContent& line = contents.Add(TRenderContent::Create(false, info, alignment));
    line.SetFontSize(size);
    return line;
  }
  // The runs before wrapping.
  std::string Built(TRep* rep) {
    TRenderList list;
    BuildRenderList(contents, &canvas, rep, kYScale, kXScale, list, false);
    return Runs(list, Value);
  }
  // Measures the rep's box; answers the runs' geometry and sets width and height.
  std::string Measured(TRep* rep, double widthLimit = 0, double heightLimit = 0, double fixedWidth = -1) {
    MeasureRep(contents, &canvas, rep, fixedWidth, height, width, heightLimit, widthLimit, false, kYScale, kXScale);
    return Runs(*rep->RenderList(), Geometry);
  }

  FixedMetrics canvas;
  TRecordingPictureService pictures;
  TLayoutContext context{&pictures, nullptr, {}, {}};
  TRenderContents contents;
  double width = 0, height = 0;
};

TEST_F(ContentEngineTest, AllLoopsRepeatTheirLinesPerItem) {
  TIndividual* person = Person("Hans", "Huber");
  AddEvent(person->events, EventBirth, "", "Aach");
  TEvent* second = AddEvent(person->events, EventBaptism, "", "Bern");
  AddEvent(person->events, EventDeath, "", "Chur");
  TIndividual* godfather = Person("Gott", "Pate");
  TIndividual* godmother = Person("Gotte", "Patin", SexFemale);
  for (TIndividual* witness : {godfather, godmother}) {
    second->NeedWitnesses();
    auto record = std::make_unique<TWitnessRecord>();
    record->witness = witness;
    record->owner = person;
    record->roleText = "Pate " + witness->FirstNames();
    second->Witnesses()->Add(std::move(record));
  }
  TIndiRep* rep = Rep(person);

  Line("EVENTS[ALL].LOCATION");
  Line("EVENTS[ALL].LOCATION");
  Line("LASTNAME");
  EXPECT_EQ(Built(rep), R"("Aach" "Aach" "Bern" "Bern" "Chur" "Chur" "Huber")");

  // A second level opens inside the first with the count of the current event; a level of
  // count 0 (the first and third event have no witnesses) runs once and gives no run.
  contents.Clear();
  Line("EVENTS[ALL].LOCATION");
  Line("EVENTS[ALL].ATTENDANTS[ALL].ROLE");
  Line("LASTNAME");
  EXPECT_EQ(Built(rep), R"("Aach" "Bern" "Pate Gott" "Pate Gotte" "Chur" "Huber")");

  // A loop with a line break at its start: no empty line begins the box, later items get one.
  contents.Clear();
  contents.AddNewLine().info = "EVENTS[ALL].<NEWLINE>";
  Line("EVENTS[ALL].LOCATION");
  EXPECT_EQ(Built(rep), R"("Aach" ""^ "Bern" ""^ "Chur")");

  // A person without events: the loop runs once with index 1 and shows nothing.
  contents.Clear();
  Line("EVENTS[ALL].LOCATION");
  Line("\"Ende\"");
  Line("LASTNAME");
  EXPECT_EQ(Built(Rep(Person("Leer", "Los"))), R"("Ende" "Los")");

  // Ten [ALL] in one line: levels beyond the eighth read as the first item; the build ends.
  contents.Clear();
  AnsiString deep = "EVENTS[ALL]";
  for (int i = 0; i < 9; ++i) deep += ".ATTENDANTS[ALL]";
  Line(deep + ".ROLE");
  Line("LASTNAME");
  EXPECT_EQ(Built(rep), R"("Huber")");
}

TEST_F(ContentEngineTest, ValuesSplitAtLineBreaksAndLoseTheirCallNameMarks) {
  struct Case {
    const char* first;
    const char* expected;
  };
  const Case cases[] = {
      {"Anna _Maria_ Rosa", R"("Anna Maria Rosa"_6-10)"},
      {"Hans_", R"("Hans")"},
      {"_Jo_", R"("Jo"_1-2)"},
      {"a\rb\r\nc", R"("a" "b"^ "c"^)"},
      {"", ""},
  };
  Line("FIRSTNAMES");
  for (const Case& c : cases) EXPECT_EQ(Built(Rep(Person(c.first, "X"))), c.expected) << c.first;

  // Literals, formulas and line-break lines.
  contents.Clear();
  Line("\"wort\"");
  contents.AddNewLine();
  Line("\"=UPPER(LASTNAME)&\"!\"\"");
  Line("\"=1/0+1\"");
  EXPECT_EQ(Built(Rep(Person("A", "Berg"))), R"("wort" ""^ "BERG!" "#ERROR Cannot add non-numeric values")");
}

TEST_F(ContentEngineTest, OnlyMediaThroughPicturesAndLiteralsArePictures) {
  TIndividual* person = Person("Eva", "Roth");
  person->events.AddNew(EventOccupation)->description = "@../x.png@";
  TMultimedia* medium = NewMultimedia();
  medium->format = "PNG";
  medium->fileName = "bild.png";
  person->AddMedium(medium);
  TIndiRep* rep = Rep(person);
  Line("OCCU.TYPE");
  TRenderContent& picture = Line("PICTURES[1].PICTURE");
  Line("\"@rahmen.png@\"");
  Line("\"=OCCU.TYPE\"");
  Line("NOTES[1].TEXT");
  EXPECT_EQ(Built(rep), R"("@../x.png@" "@bild.png@"@ "@rahmen.png@"@ "@../x.png@")");
  // A picture line gets a frame of its own of 40 x 40 mm; the run takes its size.
  ASSERT_TRUE(picture.ownFrame);
  EXPECT_EQ(picture.ownFrame->widthMode, 2);
  picture.ownFrame->width = 20;
  picture.ownFrame->height = 30;
  TRenderList list;
  BuildRenderList(contents, &canvas, rep, kYScale, kXScale, list, false);
  EXPECT_EQ(Geometry(*list.GetItem(1)), "\"@bild.png@\" 0.000,0.000 20.000x30.000");
  EXPECT_FALSE(IsPictureRef(*list.GetItem(0)));
  EXPECT_FALSE(IsPictureRef(*list.GetItem(3)));
  // Building and measuring open no file: pictures are the drawing's affair.
  Measured(rep);
  EXPECT_TRUE(pictures.opened.empty());
}

TEST_F(ContentEngineTest, Formats) {
  struct Case {
    const char* value;
    const char* format;
    AnsiString expected;
  };
  const Case cases[] = {
      {"0", "GENERATIONNAME", LangText(9005)},
      {"3", "GENERATIONNAME", LangText(9008)},
      {"-2", "GENERATIONNAME", LangText(9003)},
      {"4", "GENERATIONNAME", ReplaceAllText(LangText(9041), "%i", "4")},  // text 9009 is "-"
      {"7", "GENERATIONNAME", ReplaceAllText(LangText(9041), "%i", "7")},
      {"-7", "GENERATIONNAME", ReplaceAllText(LangText(9040), "%i", "7")},
      {"x", "GENERATIONNAME", LangText(9005)},
      {"3", "GENERATIONNUMBERED", "3. Generation"},
      {"1994", "ROMAN", "MCMXCIV"},
      {"90", "ROMAN", "XC"},
      {"0", "ROMAN", ""},
      {"-4", "ROMAN", ""},
      {"3", "LONGMONTH", "March"},
      {"12", "SHORTMONTH", "Dec"},
      {"13", "LONGMONTH", "13"},
      {"5", "NOSUCHFORMAT", "5"},
  };
  EXPECT_EQ(LangText(9009), "");  // the table's "-"
  for (const Case& c : cases) EXPECT_EQ(ApplyContentFormat(c.value, c.format), c.expected) << c.value << c.format;
  EXPECT_EQ(LangText(9041).find("%i") != AnsiString::npos, true);

  // A field value is trimmed before its format.
  TIndiRep* rep = Rep(Person("A", "B"));
  rep->generation = 3;
  Line("GENERATION").format = "GENERATIONNUMBERED";
  EXPECT_EQ(Built(rep), R"("3. Generation")");
}

TEST_F(ContentEngineTest, TextHelpers) {
  EXPECT_EQ(ReplaceAllText("a-b-c", "-", "--"), "a--b--c");  // a replacement holding the pattern
  EXPECT_EQ(ReplaceAllText("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAllText(std::string(10000, 'x') + "%i", "%i", "7").size(), 10001u);  // no cut at 4096
  EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
  EXPECT_EQ(ContentCaption(8218, 0, 0, "\"Literal\""), "\"Literal\"");
  EXPECT_EQ(ContentCaption(8218, 8218, 0, "\"Literal\""), "\"Literal\" -> \"Literal\"");
  EXPECT_EQ(ContentCaption(8218, 0, 0, "LASTNAME"), "LASTNAME");
  EXPECT_EQ(ContentCaption(9104, 0, 8216, "BIRT.DATE"), LangText(9104) + " -> " + LangText(8216));
  EXPECT_EQ(ContentCaption(0, 0, 0, "X"), "");
}

TEST_F(ContentEngineTest, RunsAreMeasuredWrappedAndAlignedIntoTheBox) {
  TIndiRep* rep = Rep(Person("Hans", "Huber"));
  Line("FIRSTNAMES");
  Line("LASTNAME");
  // 1 mm a character and blank, 3 mm a line; margins of 1 mm.
  EXPECT_EQ(Measured(rep), R"("Hans" 1.000,1.000 4.000x3.000 "Huber" 6.000,1.000 5.000x3.000)");
  EXPECT_EQ(width, 12.0);
  EXPECT_EQ(height, 5.0);
  EXPECT_EQ(Measured(rep, 0, 0, 30), R"("Hans" 1.000,1.000 4.000x3.000 "Huber" 6.000,1.000 5.000x3.000)");
  EXPECT_EQ(width, 30.0);

  // A run that fits into W + 0.2 stays on its line; 0.21 mm more breaks at the last blank.
  contents.Clear();
  Line("\"aaa bbb\"");
  EXPECT_EQ(Measured(rep, 8.8), R"("aaa bbb" 1.000,1.000 7.000x3.000)");
  EXPECT_EQ(Measured(rep, 8.79), R"("aaa" 1.000,1.000 3.000x3.000 "bbb" 1.000,4.000 3.000x3.000)");
  EXPECT_EQ(width, 5.0);
  EXPECT_EQ(height, 8.0);
  // Text that does not fit into the height is cut off.
  EXPECT_EQ(Measured(rep, 8.79, 5.2), R"("aaa" 1.000,1.000 3.000x3.000)");
  // A place written without blanks breaks after a comma, not inside a word; a word without
  // either still breaks where it must.
  contents.Clear();
  Line("\"Kew,Palace,England\"");
  EXPECT_EQ(Measured(rep, 14), R"("Kew,Palace," 1.000,1.000 11.000x3.000 "England" 1.000,4.000 7.000x3.000)");
  contents.Clear();
  Line("\"Kensington\"");
  EXPECT_EQ(Measured(rep, 8), R"("Kensin" 1.000,1.000 6.000x3.000 "gton" 1.000,4.000 4.000x3.000)");

  // Right, centred and tab alignment in a box of fixed width (W = 10): a line takes the
  // alignment of its first run with text, not of the empty run of the break before it; a
  // left tab behind the pen starts a new line.
  contents.Clear();
  Line("\"ab\"", 10, AlignRight);
  Line("\"cd\"", 10, AlignCentred);
  Line("\"ef\"", 10, AlignLeftTab).tabPosition = 5;
  contents.AddNewLine();
  Line("\"gh\"", 10, AlignCentred);
  Line("\"ij\"", 10, AlignRightTab).tabPosition = 9;
  contents.frame1.widthMode = 2;
  contents.frame1.width = 12;
  EXPECT_EQ(Measured(rep, 0, 0, 12),
            R"("ab" 6.000,1.000 2.000x3.000 "cd" 9.000,1.000 2.000x3.000 "ef" 6.000,4.000 2.000x3.000 )"
            R"("" 1.500,7.200 0.000x2.700 "gh" 1.500,7.000 2.000x3.000 "ij" 8.500,7.000 2.000x3.000)");
  contents.Clear();
  Line("\"gh\"", 10, AlignCentred);
  EXPECT_EQ(Measured(rep, 0, 0, 12), R"("gh" 5.000,1.000 2.000x3.000)");

  // An empty box measures 0 x 0 even with margins.
  contents.Clear();
  contents.frame1.widthMode = 0;
  Line("NOTES[1].TEXT");
  Line("\"\"");
  EXPECT_EQ(Measured(rep), "");
  EXPECT_EQ(width, 0.0);
  EXPECT_EQ(height, 0.0);
}

TEST_F(ContentEngineTest, RaisedAndLoweredFontsAndPrefixes) {
  TIndiRep* rep = Rep(Person("Hans", "Huber"));
  Line("\"a\"");
  Line("\"b\"", 12).font1.position = 2;
  Line("\"c\"", 12).font1.position = 1;
  TRenderList list;
  BuildRenderList(contents, &canvas, rep, kYScale, kXScale, list, false);
  // 12 points at 65 % is 7.8, rounded to 8: 0.8 mm a character, 2.4 mm a line, ascent 1.6.
  EXPECT_EQ(list.GetItem(1)->size, 8);
  EXPECT_EQ(Mm(list.GetItem(1)->baselineShift), "-0.840");
  EXPECT_EQ(Mm(list.GetItem(2)->baselineShift), "0.533");
  // On the baseline of the 10-point run (ascent 2): raised 2 - 1.6 - 0.84, lowered 2 - 1.6 + 0.533.
  EXPECT_EQ(Measured(rep),
            R"("a" 1.000,1.000 1.000x3.000 "b" 3.000,0.560 0.800x2.400 "c" 4.600,1.933 0.800x2.400)");

  // A prefix in its own face adds its width only; without a face it joins the text.
  contents.Clear();
  TRenderContent& own = Line("FIRSTNAMES");
  own.prefix = {true, "**", "Arial"};
  own.suffix = {true, "!", "Arial"};
  TRenderContent& joined = Line("LASTNAME");
  joined.prefix = {true, "<", ""};
  joined.suffix = {true, ">", ""};
  EXPECT_EQ(Measured(rep), R"("Hans" 1.000,1.000 7.000x3.000 "<Huber>" 9.000,1.000 7.000x3.000)");
  EXPECT_EQ(rep->RenderList()->GetItem(0)->prefixWidth, 2.0f);
  EXPECT_EQ(rep->RenderList()->GetItem(0)->suffixWidth, 1.0f);
}

TEST_F(ContentEngineTest, LongWordsAndWideIndentsKeepEveryCharacter) {
  TIndividual* person = Person(std::string(10000, 'w'), "Kurz");
  TIndiRep* rep = Rep(person);
  Line("FIRSTNAMES");
  Line("LASTNAME");
  contents.frame1.indent = 3;
  Measured(rep, 52);
  std::string joined;
  const TRenderList& runs = *rep->RenderList();
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    joined += runs.GetItem(i)->text;
    EXPECT_LE(runs.GetItem(i)->x + runs.GetItem(i)->width, 51.0f + 0.2f) << i;
  }
  EXPECT_EQ(joined, std::string(10000, 'w') + "Kurz");
  EXPECT_EQ(runs.GetItem(0)->text.size(), 50u);  // the first line from x = 0
  EXPECT_EQ(runs.GetItem(1)->text.size(), 47u);  // further lines from the indent

  // An indent wider than the box: every line still takes a character.
  contents.frame1.indent = 100;
  Measured(rep, 12);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < rep->RenderList()->Count(); ++i) characters += rep->RenderList()->GetItem(i)->text.size();
  EXPECT_EQ(characters, 10004u);
}

TEST_F(ContentEngineTest, ALongNoteWrapsInLinearTime) {
  AnsiString words;
  while (words.size() < 100000) words += "wort ";
  TIndividual* person = Person(words, "X");
  TIndiRep* rep = Rep(person);
  Line("FIRSTNAMES");
  const auto start = std::chrono::steady_clock::now();
  Measured(rep, 60);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(rep->RenderList()->Count(), 1000u);
  EXPECT_LT(seconds, 2.0);  // quadratic splitting takes far longer under the sanitizers
}

TEST_F(ContentEngineTest, ContentAtFindsRunsWithTheirEdges) {
  TIndiRep* rep = Rep(Person("Hans", "Huber"));
  Line("FIRSTNAMES");
  Line("LASTNAME");
  Measured(rep);
  rep->left = 100;
  rep->top = 50;
  EXPECT_EQ(contents.ContentAt(rep, 105, 52), contents.GetItem(0));  // right edge of "Hans"
  EXPECT_EQ(contents.ContentAt(rep, 106, 54), contents.GetItem(1));
  EXPECT_EQ(contents.ContentAt(rep, 105.5, 52), nullptr);  // between the runs
  EXPECT_EQ(contents.ContentAt(rep, 100.5, 52), nullptr);  // in the margin
  rep->ClearLayout();
  EXPECT_EQ(contents.ContentAt(rep, 105, 52), nullptr);
}

TEST_F(ContentEngineTest, FontsAndFramesFollowTheSex) {
  contents.Clear();
  TRenderContent& line = contents.Add(TRenderContent::Create(true, "LASTNAME", AlignLeft));
  line.font2->EditFont().face = "Times New Roman";
  line.font3->EditFont().face = "Courier New";
  TIndiRep* man = Rep(Person("A", "M", SexMale));
  TIndiRep* woman = Rep(Person("B", "F", SexFemale));
  TIndiRep* unknown = Rep(Person("C", "U", SexUnknown));
  TFamRep* family = Keep(std::make_unique<TFamRep>(Couple(nullptr, nullptr), nullptr, nullptr, nullptr, &output_,
                                                   &ownerList_, 0));
  EXPECT_EQ(line.FontForRep(man), &line.font1);
  EXPECT_EQ(line.FontForRep(woman), line.font2.get());
  EXPECT_EQ(line.FontForRep(unknown), line.font3.get());
  EXPECT_EQ(line.FontForRep(family), &line.font1);
  EXPECT_EQ(contents.FrameForRep(nullptr), &contents.frame1);
  EXPECT_EQ(contents.FrameForRep(woman), contents.frame2.get());
  EXPECT_EQ(contents.FrameForRep(unknown), contents.frame3.get());
  EXPECT_EQ(Built(woman), R"("F")");
  TRenderList list;
  BuildRenderList(contents, &canvas, woman, kYScale, kXScale, list, false);
  EXPECT_EQ(list.GetItem(0)->fontFace, "Times New Roman");

  // A line without fonts by sex has none for women: face "none", 1 x 1 mm, not measured.
  contents.Clear();
  Line("LASTNAME");
  TRenderList none;
  BuildRenderList(contents, &canvas, woman, kYScale, kXScale, none, false);
  EXPECT_EQ(none.GetItem(0)->fontFace, "none");
  EXPECT_EQ(Geometry(*none.GetItem(0)), "\"F\" 0.000,0.000 1.000x1.000");

  // The canvas font is set only when face, size or style change.
  contents.Clear();
  for (int i = 0; i < 20; ++i) Line("LASTNAME");
  const int before = canvas.FontChangeCount();
  Built(man);
  EXPECT_LE(canvas.FontChangeCount() - before, 1);
}

TEST_F(ContentEngineTest, MarginExpressionsAreEvaluatedForTheRep) {
  TIndiRep* rep = Rep(Person("Hans", "Huber"));
  Line("FIRSTNAMES");
  contents.frame1.marginTop.expression = "2+3";
  contents.frame1.marginLeft.expression = "1E30";  // not a 32-bit integer: 0
  contents.frame1.marginRight.expression = "LEN(LASTNAME)";
  EXPECT_EQ(contents.frame1.GetMarginTop(rep), 5);
  EXPECT_EQ(contents.frame1.GetMarginTop(nullptr), 1);
  EXPECT_EQ(contents.frame1.GetMarginLeft(rep), 0);
  EXPECT_EQ(contents.frame1.GetMarginRight(rep), 5);
  EXPECT_EQ(Measured(rep), R"("Hans" 0.000,5.000 4.000x3.000)");
  EXPECT_EQ(height, 9.0);  // 3 + evaluated top 5 + bottom 1
  EXPECT_EQ(width, 6.0);   // 4 + the integer margins 1 + 1
}

TEST_F(ContentEngineTest, EnsureRenderListFillsTheGivenBoxOnce) {
  TIndiRep* rep = Rep(Person("Hans", "Huber"));
  Line("\"aaa bbb\"");
  rep->width = 6;
  rep->height = 20;
  contents.EnsureRenderList(&canvas, rep, false, kYScale, kXScale);
  ASSERT_TRUE(rep->RenderList());
  EXPECT_EQ(Runs(*rep->RenderList(), Geometry), R"("aaa" 1.000,1.000 3.000x3.000 "bbb" 1.000,4.000 3.000x3.000)");
  TRenderList* first = rep->RenderList();
  rep->width = 60;
  contents.EnsureRenderList(&canvas, rep, false, kYScale, kXScale);
  EXPECT_EQ(rep->RenderList(), first);
}

TEST_F(ContentEngineTest, DumpOfARepAndItsRuns) {
  TIndiRep* rep = Rep(Person("J_\x9C" "rg_", "M\xFC" "ller"));
  Line("FIRSTNAMES");
  Measured(rep);
  rep->page = 2;
  EXPECT_EQ(DumpRep(*rep),
            "TIndiRep individual 0 page 2 rect -1.000 -1.000 6.000 5.000\n"
            "run 0 \"J\\x9Crg\" face \"Arial\" size 10 style 0 color 000000 x 1.000 y 1.000 w 4.000 h 3.000 ascent "
            "2.000 shift 0.000 blank 1.000 prefix 0.000 suffix 0.000 callname 2-4 starts 0 picture 0 line 0\n");
}

}  // namespace
