// The layout model: kinds, lines, fonts, frames and sort keys.
#include "LayoutTestSupport.h"

// Checks the starting values and small rules of the layout model, from the settings down to single
// fonts. TRenderSettings holds one TRenderContents per kind, a contents object holds frames and
// lines, and a line holds up to three fonts. Most tests build these objects directly and need no
// files. The picture test uses the LayoutTest fixture, because it has to see whether a picture was
// opened again.
TEST(LayoutModel, NewLayoutHasSixteenEmptyKinds) {
  TRenderSettings settings;
  for (std::size_t k = 0; k < TRenderSettings::KindCount; ++k) {
    const TRenderContents& contents = settings.Contents(k);
    EXPECT_EQ(contents.Count(), 0u) << k;
    // Persons and events can have frames that differ by sex; the other kinds have one frame for
    // all.
    const bool bySex = k == TRenderSettings::KindIndi || k == TRenderSettings::KindIndi2 || k == TRenderSettings::KindEvent;
    EXPECT_EQ(contents.HasSexFrames(), bySex) << TRenderSettings::KindPrefixes[k];
    EXPECT_EQ(contents.frame1.GetMarginTop(), 1);
    EXPECT_EQ(contents.frame1.width, 40);
  }
  EXPECT_EQ(settings.Contents(TRenderSettings::KindSubheader3).contentKind, ContentSubheader);
  EXPECT_EQ(settings.Contents(TRenderSettings::KindToc).contentKind, ContentPagePart);
  EXPECT_EQ(settings.Contents(TRenderSettings::KindTask).contentKind, ContentTask);
  EXPECT_EQ(settings.outlineIndent, 12);
  EXPECT_EQ(settings.overlap, 5.0);
  EXPECT_EQ(settings.sortList.Count(), 0u);
  EXPECT_EQ(settings.connector.lineWidth, 0);
  EXPECT_EQ(settings.connector.LineColor(LineMarriageUnsecured), TLayoutColor::Black());
}

TEST(LayoutModel, ColoursAreHeldRedLowAndWrittenRedFirst) {
  // FromRRGGBB swaps the outer bytes: 0x0000FF is held as 0xFF0000. Code that uses the value
  // directly must expect red in the low byte.
  const TLayoutColor blue = TLayoutColor::FromRRGGBB(0x0000FF);
  EXPECT_EQ(blue.value, 0xFF0000u);  // blue in the high byte in memory
  EXPECT_EQ(ColorToHex(blue), "0000FF");
  EXPECT_EQ(ColorToHex(TLayoutColor::FromRRGGBB(0x618EC0)), "618EC0");
  EXPECT_EQ(HexToColor("618ec0"), TLayoutColor::FromRRGGBB(0x618EC0));
  EXPECT_EQ(HexToColor("zz00FF"), TLayoutColor::FromRRGGBB(0x0000FF));  // a wrong digit counts 0
  // A short text is read from the left, so "FF" fills red, and the missing green and blue count 0.
  EXPECT_EQ(HexToColor("FF"), TLayoutColor::FromRRGGBB(0xFF0000));
  EXPECT_EQ(ByteToHex(0x0A), "0A");
  // Both cases of a letter are accepted, and a character that is no hex digit gives 0 and no
  // error. "1F" is 1 * 16 + 15 = 31.
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('g'), 0);
  EXPECT_EQ(HexToInt("1F"), 31);
  // A new frame's gradient colour is blue, not red.
  EXPECT_EQ(TRenderFrame().gradientColor, blue);
}

TEST(LayoutModel, ResetKeepsShadowExpressionsAndModes) {
  // The fields get values other than their defaults first, so that a kept field can be told from a
  // reset one.
  TRenderFrame frame;
  frame.shadow = true;
  frame.shadowAlpha = 0.25f;
  frame.marginTop.expression = "=1+1";
  frame.widthMode = 2;
  frame.width = 55;
  frame.shading = true;
  frame.line = false;
  frame.SetMargins(4, 5, 6, 7);
  frame.fillCondition = "BIRT.DATE";
  // Puts the margin numbers back to 1, switches the line on and clears the fill condition. The
  // expression of a margin outlives its number, and width, mode, shading and shadow stay as set.
  frame.Reset();
  EXPECT_TRUE(frame.shadow);
  EXPECT_EQ(frame.shadowAlpha, 0.25f);
  EXPECT_EQ(frame.marginTop.expression, "=1+1");
  EXPECT_EQ(frame.widthMode, 2);
  EXPECT_EQ(frame.width, 55);
  EXPECT_TRUE(frame.shading);
  EXPECT_TRUE(frame.line);
  EXPECT_EQ(frame.GetMarginLeft(), 1);
  EXPECT_TRUE(frame.fillCondition.empty());
}

TEST(LayoutModel, SetMarginsTakesTopRightBottomLeftAndKeepsExpressions) {
  TRenderFrame frame;
  frame.marginLeft.expression = "x";
  // Four different numbers, so that two swapped sides would show.
  frame.SetMargins(1, 2, 3, 4);
  EXPECT_EQ(frame.GetMarginTop(), 1);
  EXPECT_EQ(frame.GetMarginRight(), 2);
  EXPECT_EQ(frame.GetMarginBottom(), 3);
  EXPECT_EQ(frame.GetMarginLeft(), 4);
  EXPECT_EQ(frame.marginLeft.expression, "x");
}

TEST(LayoutModel, HasDrawing) {
  TRenderFrame frame;
  EXPECT_TRUE(frame.HasDrawing());
  // With fill and line off, a fill condition or a picture is enough on its own to make the frame
  // draw.
  frame.fill = frame.line = false;
  EXPECT_FALSE(frame.HasDrawing());
  frame.fillCondition = "NOTES";
  EXPECT_TRUE(frame.HasDrawing());
  frame.fillCondition.clear();
  frame.hasPicture = true;
  EXPECT_TRUE(frame.HasDrawing());
}

TEST_F(LayoutTest, SettingTheCurrentPictureNameKeepsTheLoadedPicture) {
  WriteFile("a.png", "x");
  // The file itself holds just an "x"; the bitmap comes from this prepared answer.
  pictures.Answer(folder / "a.png", TPicture::FromBitmap(Bitmap(3, 2, PixelFormat::Argb32)));
  TRenderFrame frame(&context);
  frame.SetPictureFileName("a.png");
  ASSERT_TRUE(frame.Picture().IsBitmap());
  // This copy shares its data with the frame's picture, which lets the test recognise the same
  // picture later.
  const TPicture first = frame.Picture();
  // A marker value: loading the picture again would not leave it standing.
  frame.shadedCopyCount = 4;
  frame.SetPictureFileName("a.png");
  EXPECT_TRUE(frame.Picture().SharesDataWith(first));
  EXPECT_EQ(frame.shadedCopyCount, 4);  // nothing was loaded again
  // One entry for two calls with the same name, so the second call did not open the file.
  EXPECT_EQ(pictures.opened.size(), 1u);
  frame.SetPictureFileName("");
  EXPECT_TRUE(frame.Picture().IsEmpty());
}

TEST(LayoutModel, ContentLineCreate) {
  // The first argument asks for separate fonts by sex. The "<NEWLINE>" inside the text is enough
  // to set the newline flag.
  TRenderContent two(true, "BIRT.DATE<NEWLINE>DEAT.DATE", AlignCentred, 1, 2, 3);
  EXPECT_TRUE(two.newline);
  EXPECT_TRUE(two.HasSexFonts());
  EXPECT_EQ(two.tabPosition, 12.0f);
  EXPECT_EQ(two.font1.Font(), TLayoutFont());
  TRenderContent one(false, "BIRT.DATE", AlignLeft);
  EXPECT_FALSE(one.newline);
  EXPECT_FALSE(one.HasSexFonts());
  // A line without fonts by sex has no second font, so callers must expect a null pointer here.
  EXPECT_EQ(one.Font(2), nullptr);
  auto lineBreak = TRenderContent::CreateNewLine();
  EXPECT_TRUE(lineBreak->newline);
  EXPECT_TRUE(lineBreak->info.empty());
  EXPECT_TRUE(lineBreak->HasSexFonts());
  EXPECT_EQ(lineBreak->alignment, AlignLeft);
}

TEST(LayoutModel, SetFontStepsLeaveWhatTheyAreNotGiven) {
  TRenderContent line(true, "LASTNAME", AlignLeft);
  line.SetFont("Tahoma", 12, 1, FontBold, TLayoutColor::FromRRGGBB(0x123456));
  // An empty face, size 0 and no colour mean "leave as it is". The style is replaced and not
  // combined, so bold gives way to italic, and the upper case setting goes back to 0.
  line.SetFont("", 0, 0, FontItalic, std::nullopt);
  // One call reaches all three fonts of the line.
  for (int n = 1; n <= 3; ++n) {
    const TRenderFont& font = *line.Font(n);
    EXPECT_EQ(font.Font().face, "Tahoma");
    EXPECT_EQ(font.Font().size, 12);
    EXPECT_EQ(font.Font().color, TLayoutColor::FromRRGGBB(0x123456));
    EXPECT_EQ(font.Font().style, FontItalic);
    EXPECT_EQ(font.upperCase, 0);
  }
}

TEST(LayoutModel, SharedFontsGetTheirOwnCopyWhenEdited) {
  TRenderFont first;
  TRenderFont second;
  second.ShareFontWith(first);
  EXPECT_TRUE(second.SharesFontWith(first));
  // EditFont separates a shared font before handing it out for change, so the 20 does not reach
  // the first font, which keeps its 9. Reading through Font leaves the sharing alone.
  second.EditFont().size = 20;
  EXPECT_FALSE(second.SharesFontWith(first));
  EXPECT_EQ(first.Font().size, 9);
  EXPECT_EQ(second.Font().size, 20);
}

TEST(LayoutModel, FontNamesAndColours) {
  TRenderContent line(true, "X", AlignLeft);
  line.font1.EditFont().style = FontBold;
  line.font2->EditFont().style = FontBold | FontItalic;
  line.font3->EditFont().color = TLayoutColor::FromRRGGBB(0xA00000);
  // The prefix brings a face of its own, which has to be listed beside the faces of the line's
  // fonts.
  line.prefix = {true, "\xD8", "Wingdings"};
  std::vector<AnsiString> names;
  // With true the names carry the style, so the three fonts give three Arial names. With false
  // below, only the bare faces remain, each once.
  line.EnumFontNames(names, true);
  // The prefix face also in each style its runs are written in.
  EXPECT_EQ(names, (std::vector<AnsiString>{"Arial-Bold", "Arial-BoldItalic", "Arial", "Wingdings", "Wingdings-Bold",
                                            "Wingdings-BoldItalic"}));
  // The list is handed in to be filled, so it is emptied before the next call.
  names.clear();
  line.EnumFontNames(names, false);
  EXPECT_EQ(names, (std::vector<AnsiString>{"Arial", "Wingdings"}));
  std::vector<AnsiString> colors;
  line.EnumColors(colors);
  // The first two fonts are both black, which is listed once.
  EXPECT_EQ(colors, (std::vector<AnsiString>{"000000", "A00000"}));
  TLayoutFont italic;
  italic.style = FontItalic;
  EXPECT_EQ(TRenderContent::PdfFontName(italic), "Arial-Italic");
}

TEST(LayoutModel, SortKeyLevels) {
  TSortList list;
  list.AddEntry("A", 0, true, "");
  list.AddEntry("B", 1, false, "");
  list.AddEntry("C", 2, true, "LONGMONTH", 1, 2, 3);
  EXPECT_EQ(list.GetItem(0)->subheaderLevel, 1);
  EXPECT_EQ(list.GetItem(1)->subheaderLevel, 0);
  // B has level 0 and uses up no number, so C is the second level and not the third.
  EXPECT_EQ(list.GetItem(2)->subheaderLevel, 2);
  EXPECT_TRUE(list.GetItem(2)->ascending);
  list.GetItem(0)->groupValue = "Smith";
  list.GetItem(2)->groupValue = "May";
  // Empties the remembered group values, while the entries themselves stay in the list.
  list.ResetGroupValues();
  EXPECT_TRUE(list.GetItem(0)->groupValue.empty());
  EXPECT_TRUE(list.GetItem(2)->groupValue.empty());
}

TEST(LayoutModel, ClearResetsFramesAndKeepsKindNameAndPageFlag) {
  TRenderContents contents(ContentIndividual, true);
  contents.displayName = "Persons";
  contents.newPagePerBox = true;
  // Changes a default on the second frame, to show that Clear resets more than the first one.
  contents.frame2->line = false;
  // Gives Clear a line to remove; otherwise the count of 0 would prove nothing.
  contents.AddNewLine();
  contents.Clear();
  EXPECT_EQ(contents.Count(), 0u);
  EXPECT_TRUE(contents.frame2->line);
  EXPECT_EQ(contents.displayName, "Persons");
  EXPECT_TRUE(contents.newPagePerBox);
}
