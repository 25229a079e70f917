/*
 * Checks the help markup conversion in both directions and the panel that shows it.
 * RenderHelpMarkup turns markup into runs, WriteHelpMarkup turns runs back into markup, and
 * Described flattens runs into one string for comparing. The panel tests put markup in with
 * SetContent or SetTopicID, work on body and caption with key and mouse events, and read the
 * result with Text, Caption and the callbacks. The application object has to exist before a panel
 * is built, and typing has an effect only after the panel has left its read-only default mode.
 */
#include "app/controls/HelpPanel.h"
#include "app/controls/HelpPanel_Markup.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// A run as text: [c], [r] or [*] for a centred, right-aligned or bulleted paragraph, then
// [b][i]{target}text and "|" for a paragraph end.
QString Described(const std::vector<THelpRun>& runs) {
  QString out;
  for (const THelpRun& run : runs) {
    if (run.paragraph == THelpParagraph::Centred) out += QStringLiteral("[c]");
    if (run.paragraph == THelpParagraph::Right) out += QStringLiteral("[r]");
    if (run.paragraph == THelpParagraph::Bullet) out += QStringLiteral("[*]");
    if (run.bold) out += QStringLiteral("[b]");
    if (run.italic) out += QStringLiteral("[i]");
    if (run.sizeStep != 0) out += QStringLiteral("[%1]").arg(run.sizeStep);
    if (!run.link.isEmpty()) out += u'{' + run.link + u'}';
    out += run.text;
    if (run.paragraphEnd) out += u'|';
    // One blank follows each run, which makes the borders between runs visible: "Anna |" is a run
    // "Anna" and then an empty run that ends the paragraph, while "a|" is one run that does both.
    out += u' ';
  }
  // This also drops blanks at the outer ends of the text, so a comparison cannot see those.
  return out.trimmed();
}

TEST(HelpMarkup, RendersAndWritesBack) {
  struct Case {
    const char* markup;
    const char* runs;
    // Differs from the markup where the writer has one form for several inputs: a heading becomes
    // bold with line breaks, an open list item gets its end tag, the small size is dropped. ">" is
    // not escaped, so "&gt;" comes back as ">".
    const char* written;
  } cases[] = {
      {"plain <B>bold</B> <A HREF=\"UID12\">Anna</A><BR>next", "plain  [b]bold   {UID12}Anna | next",
       "plain <B>bold</B> <A HREF=\"UID12\">Anna</A><br>next"},
      {"&lt;<B>x</B>&gt;", "< [b]x >", "&lt;<B>x</B>>"},
      {"Smith & Sons; 1850", "Smith & Sons; 1850", "Smith &amp; Sons; 1850"},
      {"a &amp; b", "a & b", "a &amp; b"},
      {"<P ALIGN=X>p</P>", "<P ALIGN=X>p</P>", "&lt;P ALIGN=X>p&lt;/P>"},
      {"a<H1>Head</H1>b", "a| [b][2]Head | b", "a<br><B>Head</B><br>b"},
      {"<H1>Head</H1>\r\nb", "[b][2]Head | b", "<B>Head</B><br>b"},
      {"x<SMALL>s</SMALL>", "x [-1]s", "xs"},
      {"x<CENTER>c</CENTER><LI>l</LI><DIV ALIGN=RIGHT>r</DIV>", "x| [c]c| [*]l| [r]r|",
       "x<CENTER>c</CENTER><LI>l</LI><DIV ALIGN=RIGHT>r</DIV>"},
      {"<CENTER>a<br>b</CENTER>after", "[c]a| [c]b| after", "<CENTER>a<br>b</CENTER>after"},
      {"<CENTER><B>T</B></CENTER>\r\nx", "[c][b]T [c]| | x", "<CENTER><B>T</B></CENTER><br>x"},
      {"<LI>one</LI><LI>two</LI>", "[*]one| [*]two|", "<LI>one</LI><LI>two</LI>"},
      {"<LI>one<LI>two<br>plain", "[*]one| [*]two| plain", "<LI>one</LI><LI>two</LI>plain"},
      {"<div align=\"right\">r</div>", "[r]r|", "<DIV ALIGN=RIGHT>r</DIV>"},
      {"a<DIV>d</DIV>b", "a| d| b", "a<br>d<br>b"},
      {"<CENTER>a<br><br></CENTER>", "[c]a| [c]|", "<CENTER>a<br><br></CENTER>"},
      {"see <12> and <99999999999>", "see 12 and <99999999999>", "see 12 and &lt;99999999999>"},
      {"<FOCUS>", "{1}<FOCUS>", "<FOCUS>"},
      {"<A HREF=\"http://x.org\">http://x.org</A>", "{http://x.org}http://x.org", "http://x.org"},
      {"<Text 7>", "<Text 7>", "&lt;Text 7>"},
      {"<BODY>bold", "[b]bold", "<B>bold</B>"},
      {"<I>it</I>\r\nline", "[i]it | line", "<I>it</I><br>line"},
      {"<a href=\"x\">y</a>", "{href=\"x\"}y", "<A HREF=\"href=\"x\"\">y</A>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    // Without a title handler <12> shows its bare number and is written back as 12. 99999999999 is
    // beyond the 32-bit range, and that tag stays visible as text.
    const std::vector<THelpRun> runs = RenderHelpMarkup(QString::fromLatin1(c.markup));
    EXPECT_EQ(Described(runs), QString::fromLatin1(c.runs));
    EXPECT_EQ(WriteHelpMarkup(runs), QString::fromLatin1(c.written));
  }
}

TEST(HelpMarkup, TopicReferencesShowTheTitleTheHandlerGives) {
  // <12> turns into Sources, and <3> into nothing because its title is empty. The single blanks in
  // the expected text show that the title joins the run around it, as Described would put a second
  // blank between two runs.
  const THelpTopicTitle titles = [](int topic) { return topic == 12 ? QStringLiteral("Sources") : QString(); };
  EXPECT_EQ(Described(RenderHelpMarkup(QStringLiteral("see <12>, <3>"), titles)), QStringLiteral("see Sources,"));
}

// Builds the run by hand, since a typed "<B>" is text and not a tag. If the writer left the
// ampersand of "a &lt; b" as it is, the text would read back as "a < b".
TEST(HelpMarkup, TypedTextReadsBackAsTyped) {
  for (const char* typed : {"<B>", "Smith & Sons; 1850", "a &lt; b", "x < y & z"}) {
    THelpRun run;
    run.text = QString::fromLatin1(typed);
    const QString written = WriteHelpMarkup({run});
    EXPECT_EQ(Described(RenderHelpMarkup(written)), QString::fromLatin1(typed)) << written.toStdString();
  }
}

TEST(HelpMarkup, DeepNestingRendersQuickly) {
  QString markup;
  for (int i = 0; i < 100000; ++i) markup += QStringLiteral("<B>x");
  QElapsedTimer timer;
  // Started after the string is built, so the limit covers the rendering alone.
  timer.start();
  const std::vector<THelpRun> runs = RenderHelpMarkup(markup);
  // A walk that went back over the open tags for each new one would take minutes here; the
  // limit leaves room for the sanitizer build on a busy machine.
  EXPECT_LT(timer.elapsed(), 5000);
  ASSERT_FALSE(runs.empty());
  EXPECT_TRUE(runs.back().bold);
}

// A base class is constructed before the members of a class derived from it, so the application
// exists by the time the fixture below builds its panel. Qt needs it before the first widget.
struct WithApplication : ::testing::Test {
  WithApplication() { TestApplication(); }
};

struct HelpPanelFixture : WithApplication {
  THelpPanel panel;
  HelpPanelFixture() { panel.SetBrowserMode(bmEditBoth); }
  // Positions count the characters of the shown text, with one for each paragraph end, and not
  // those of the markup. Moving the cursor also drops a selection, so the keys replace nothing.
  void TypeAt(int position, const QString& text) {
    QTextCursor cursor = panel.Body()->textCursor();
    cursor.setPosition(position);
    panel.Body()->setTextCursor(cursor);
    QTest::keyClicks(panel.Body(), text);
  }
};

// The positions refer to "ab Anna", with the link on "Anna". After the "x" the link covers
// characters 4 to 7, so position 6 lies inside and the "n" joins it. The link then ends at 9, and
// a "z" typed right there stays outside.
TEST_F(HelpPanelFixture, LinksMoveWithTheTextAndDoNotGrowBehindTheirEnd) {
  panel.SetContent(QStringLiteral("T"), QStringLiteral("ab <A HREF=\"UID1\">Anna</A>"));
  EXPECT_FALSE(panel.Modified());
  TypeAt(0, QStringLiteral("x"));
  EXPECT_EQ(panel.Text(), QStringLiteral("xab <A HREF=\"UID1\">Anna</A>"));
  TypeAt(6, QStringLiteral("n"));
  EXPECT_EQ(panel.Text(), QStringLiteral("xab <A HREF=\"UID1\">Annna</A>"));
  TypeAt(9, QStringLiteral("z"));
  EXPECT_EQ(panel.Text(), QStringLiteral("xab <A HREF=\"UID1\">Annna</A>z"));
  EXPECT_TRUE(panel.Modified());
}

TEST_F(HelpPanelFixture, CentredRightAlignedAndBulletedParagraphsShowAndWriteBackUnchanged) {
  const QString markup = QStringLiteral("x<CENTER>c</CENTER><LI>l</LI><DIV ALIGN=RIGHT>r</DIV>");
  panel.SetContent(QStringLiteral("T"), markup);
  const QTextDocument* document = panel.Body()->document();
  const struct {
    const char* text;
    Qt::Alignment alignment;
    bool bullet;
  } blocks[] = {{"x", Qt::AlignLeft, false}, {"c", Qt::AlignHCenter, false}, {"l", Qt::AlignLeft, true},
                {"r", Qt::AlignRight, false}};
  QTextBlock block = document->begin();
  for (const auto& expected : blocks) {
    SCOPED_TRACE(expected.text);
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.text(), QString::fromLatin1(expected.text));
    // The mask takes off vertical alignment flags, which would make equal horizontal alignments
    // compare as different.
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, expected.alignment);
    EXPECT_EQ(block.textList() != nullptr, expected.bullet);
    block = block.next();
  }
  EXPECT_EQ(panel.Text(), markup);
  // Typing in the centred paragraph keeps it centred.
  TypeAt(3, QStringLiteral("e"));
  // Position 3 is just behind "c": the "x" takes 0, its paragraph end 1 and the "c" 2.
  EXPECT_EQ(panel.Text(), QStringLiteral("x<CENTER>ce</CENTER><LI>l</LI><DIV ALIGN=RIGHT>r</DIV>"));
}

// Without a selection the shortcuts switch the format of the text typed next. The second Ctrl+B
// has to end the bold before Ctrl+I, or "c" would come out bold and italic.
TEST_F(HelpPanelFixture, ControlBAndIFormatWhatIsTyped) {
  panel.SetContent(QString(), QString());
  QTest::keyClicks(panel.Body(), QStringLiteral("a"));
  QTest::keyClick(panel.Body(), Qt::Key_B, Qt::ControlModifier);
  QTest::keyClicks(panel.Body(), QStringLiteral("b"));
  QTest::keyClick(panel.Body(), Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(panel.Body(), Qt::Key_I, Qt::ControlModifier);
  QTest::keyClicks(panel.Body(), QStringLiteral("c"));
  EXPECT_EQ(panel.Text(), QStringLiteral("a<B>b</B><I>c</I>"));
}

TEST_F(HelpPanelFixture, BrowseOnlyBodyTakesNoFocusAndClicksLinks) {
  panel.SetBrowserMode(bmBrowseOnly);
  EXPECT_EQ(panel.Body()->focusPolicy(), Qt::NoFocus);
  panel.SetContent(QStringLiteral("T"), QStringLiteral("<A HREF=\"UID7\">Link</A>"));
  QString clicked;
  panel.OnHyperlink = [&](const QString& target) { clicked = target; };
  panel.resize(300, 200);
  panel.show();
  // The rectangle of a cursor at position 0 is the thin caret before the first letter, so a point
  // a few pixels to its right is on the link text. The size is set first because it decides the
  // layout.
  const QRect first = panel.Body()->cursorRect(QTextCursor(panel.Body()->document()));
  const QPoint at = first.center() + QPoint(8, 0);
  QTest::mousePress(panel.Body()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(panel.Body()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(clicked, QStringLiteral("UID7"));
}

TEST_F(HelpPanelFixture, TopicsShowAndSaveThroughTheirHandlers) {
  // No request handler is set yet, so the panel fills in placeholders with the number. The angle
  // brackets of "<Text 7>" show as text.
  panel.SetTopicID(7);
  EXPECT_EQ(panel.Caption(), QStringLiteral("<Topic 7>"));
  EXPECT_EQ(panel.Body()->toPlainText(), QStringLiteral("<Text 7>"));

  std::vector<QString> saved;
  panel.OnTopicRequest = [](int id, QString& caption, QString& text) {
    caption = QStringLiteral("Topic %1").arg(id);
    text = QStringLiteral("Body <B>%1</B> <A HREF=\"12\">next</A>").arg(id);
  };
  // The arguments are text, then caption, the reverse of the request handler. Both are strings, so
  // the compiler will not notice a swap.
  panel.OnTopicSave = [&](int id, const QString& text, const QString& caption) {
    saved.push_back(QStringLiteral("%1|%2|%3").arg(id).arg(caption, text));
  };
  panel.SetTopicID(3);
  EXPECT_TRUE(saved.empty());  // topic 7 was not edited
  TypeAt(0, QStringLiteral("X"));
  panel.SetTopicID(4);
  ASSERT_EQ(saved.size(), 1u);
  // The save reports topic 3, the one being left. The link to the bare number 12 is saved as its
  // text "next" only.
  EXPECT_EQ(saved[0], QStringLiteral("3|Topic 3|XBody <B>3</B> next"));
  panel.SetTopicID(5);
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_EQ(panel.TopicID(), 5);
}

TEST_F(HelpPanelFixture, LinksWithoutHandlerShowTopicsOrGoToTheAddressOpener) {
  std::vector<QString> opened;
  // The opener belongs to no single panel, and the lambda keeps a reference to the local list. It
  // has to be taken out again at the end of the test, or a later link click would write to a list
  // that is gone.
  SetHelpPanelAddressOpener([&](const QString& address) {
    opened.push_back(address);
    return true;
  });
  panel.OnTopicRequest = [](int id, QString& caption, QString& text) {
    caption = QStringLiteral("T%1").arg(id);
    text = id == 1 ? QStringLiteral("<A HREF=\"12\">go</A>") : QStringLiteral("<A HREF=\"https://example.org/\">web</A>");
  };
  std::vector<QString> over;
  panel.OnMouseOverLink = [&](const QString& target) { over.push_back(target); };
  panel.resize(300, 200);
  panel.show();
  auto clickFirstCharacter = [&] {
    const QPoint at = panel.Body()->cursorRect(QTextCursor(panel.Body()->document())).center() + QPoint(6, 0);
    // Two moves within the same link, so that a report for each move would show up as a double
    // entry.
    QTest::mouseMove(panel.Body()->viewport(), at);
    QTest::mouseMove(panel.Body()->viewport(), at + QPoint(1, 0));
    EXPECT_EQ(panel.Body()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(panel.Body()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(panel.Body()->viewport(), Qt::LeftButton, {}, at);
  };
  panel.SetTopicID(1);
  clickFirstCharacter();
  EXPECT_EQ(panel.TopicID(), 12);
  EXPECT_EQ(panel.Caption(), QStringLiteral("T12"));
  clickFirstCharacter();
  EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("https://example.org/")}));
  // Once per change of link, not once per move.
  EXPECT_EQ(over, (std::vector<QString>{QStringLiteral("12"), QStringLiteral("https://example.org/")}));
  SetHelpPanelAddressOpener({});
}

TEST_F(WithApplication, BrowserModesSetWhatCanBeEdited) {
  struct Case {
    TBrowserMode mode;
    // titleEditable says that a click opens the caption's edit field, not that the caption can be
    // changed: bmReadOnly and bmEditText open it with titleReadOnly set. bmEditText shows an arrow
    // over the label although a click opens the field.
    bool bodyReadOnly, titleReadOnly, bodyTakesFocus, labelTextCursor, titleEditable;
  } cases[] = {
      {bmBrowseOnly, true, true, false, false, false},  {bmReadOnly, true, true, true, true, true},
      {bmEditTitle, false, false, true, true, true},    {bmEditText, false, true, true, false, true},
      {bmEditBoth, false, false, true, true, true},
  };
  EXPECT_EQ(THelpPanel().BrowserMode(), bmReadOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    THelpPanel panel;
    panel.SetBrowserMode(c.mode);
    panel.SetContent(QStringLiteral("Title"), QStringLiteral("body"));
    panel.resize(240, 160);
    panel.show();
    EXPECT_EQ(panel.Body()->isReadOnly(), c.bodyReadOnly);
    EXPECT_EQ(panel.TitleEdit()->isReadOnly(), c.titleReadOnly);
    EXPECT_EQ(panel.Body()->focusPolicy() != Qt::NoFocus, c.bodyTakesFocus);
    EXPECT_EQ(panel.TitleLabel()->cursor().shape(), c.labelTextCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
    // A click on the caption opens its edit field, except in browse-only mode.
    QTest::mouseClick(panel.TitleLabel(), Qt::LeftButton);
    EXPECT_EQ(panel.EditMode() == emEditTitle, c.titleEditable);
    EXPECT_EQ(panel.TitleEdit()->isVisible(), c.titleEditable);
    EXPECT_EQ(panel.TitleLabel()->isVisible(), !c.titleEditable);
    EXPECT_EQ(panel.Bevel()->isVisible(), c.titleEditable);
    // Typing in the caption reaches the label and the modified flag only where it is writable.
    QTest::keyClicks(panel.TitleEdit(), QStringLiteral("X"));
    // In bmEditText the field opens but refuses the X, so the caption stays "Title" and the flag
    // stays clear. "TitleX" also means that the caret stands behind the caption when the field
    // opens.
    EXPECT_EQ(panel.Caption() == QStringLiteral("TitleX"), !c.titleReadOnly && c.titleEditable);
    EXPECT_EQ(panel.Modified(), !c.titleReadOnly && c.titleEditable);
  }
}

TEST_F(HelpPanelFixture, EditModesFollowTheFocusAndReportThemselves) {
  std::vector<TEditMode> modes;
  int titleChanges = 0;
  panel.OnEditing = [&](TEditMode mode) { modes.push_back(mode); };
  panel.OnTitleChange = [&] { ++titleChanges; };
  panel.SetContent(QStringLiteral("Old"), QStringLiteral("body"));
  // The panel is not shown yet, so isVisible would be false here in any case. isVisibleTo asks
  // whether the bevel would show together with the panel.
  EXPECT_FALSE(panel.Bevel()->isVisibleTo(&panel));
  panel.resize(240, 160);
  panel.show();
  panel.activateWindow();
  // The edit modes follow the focus, and widgets get their focus events only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  panel.Body()->clearFocus();
  modes.clear();
  QTest::mouseClick(panel.TitleLabel(), Qt::LeftButton);
  // With "Old" selected, the "N" replaces it and "e" and "w" follow, one title change for each
  // key. The handler was in place before SetContent, so the count of 3 also shows that setting the
  // content reports none.
  panel.TitleEdit()->selectAll();
  QTest::keyClicks(panel.TitleEdit(), QStringLiteral("New"));
  EXPECT_EQ(panel.TitleLabel()->text(), QStringLiteral("New"));
  EXPECT_EQ(titleChanges, 3);
  QTest::keyClick(panel.TitleEdit(), Qt::Key_Return);  // Enter goes on to the body
  EXPECT_TRUE(panel.Body()->hasFocus());
  EXPECT_EQ(panel.EditMode(), emEditText);
  EXPECT_TRUE(panel.Bevel()->isVisible());
  EXPECT_TRUE(panel.TitleLabel()->isVisible());
  panel.Body()->clearFocus();
  // Enter first takes the focus from the caption, which reports emNotEditing, and then gives it to
  // the body. A handler therefore sees emNotEditing even between two fields.
  EXPECT_EQ(modes, (std::vector<TEditMode>{emEditTitle, emNotEditing, emEditText, emNotEditing}));
  EXPECT_FALSE(panel.Bevel()->isVisible());
  EXPECT_EQ(panel.Caption(), QStringLiteral("New"));
}

TEST_F(HelpPanelFixture, InsertModeSelectionAttributesCloseButtonAndDrop) {
  panel.SetContent(QString(), QStringLiteral("abcd"));
  // The Insert key switches to overwriting and back.
  EXPECT_TRUE(panel.InsertMode());
  QTest::keyClick(panel.Body(), Qt::Key_Insert);
  EXPECT_FALSE(panel.InsertMode());
  // The caret is at 0, so the X takes the place of the "a". The Y inserted later goes in behind
  // it, at position 1.
  QTest::keyClicks(panel.Body(), QStringLiteral("X"));
  EXPECT_EQ(panel.Body()->toPlainText(), QStringLiteral("Xbcd"));
  panel.SetInsertMode(true);
  QTest::keyClicks(panel.Body(), QStringLiteral("Y"));
  EXPECT_EQ(panel.Body()->toPlainText(), QStringLiteral("XYbcd"));

  // Bold and italic set through the selection's attributes are written back.
  QTextCursor cursor = panel.Body()->textCursor();
  cursor.setPosition(2);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  panel.Body()->setTextCursor(cursor);
  QTextCharFormat format;
  format.setFontWeight(QFont::Bold);
  format.setFontItalic(true);
  panel.SetSelAttributes(format);
  EXPECT_EQ(panel.SelAttributes().fontWeight(), QFont::Bold);
  EXPECT_EQ(panel.Text(), QStringLiteral("XY<I><B>bc</B></I>d"));
  // A read-only body keeps its attributes.
  panel.SetBrowserMode(bmReadOnly);
  // An empty format names no weight, so it could leave the bold alone even if it were applied. The
  // second format names the normal weight and would remove the bold.
  panel.SetSelAttributes(QTextCharFormat());
  format = QTextCharFormat();
  format.setFontWeight(QFont::Normal);
  panel.SetSelAttributes(format);
  EXPECT_EQ(panel.SelAttributes().fontWeight(), QFont::Bold);

  EXPECT_FALSE(panel.CloseButton()->isVisibleTo(&panel));
  int closes = 0;
  panel.OnCloseButton = [&] { ++closes; };
  panel.SetShowCloseButton(true);
  EXPECT_TRUE(panel.CloseButton()->isVisibleTo(&panel));
  EXPECT_EQ(panel.CloseButton()->size(), QSize(16, 16));
  panel.CloseButton()->click();
  EXPECT_EQ(closes, 1);

  // A drop on the panel is taken and changes nothing.
  EXPECT_FALSE(panel.acceptDrops());
  panel.SetOLEDrop(true);
  EXPECT_TRUE(panel.acceptDrops());
  // The events hold only a pointer to the data, so it has to outlive both of them.
  QMimeData data;
  data.setText(QStringLiteral("dropped"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&panel, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&panel, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(panel.Body()->toPlainText(), QStringLiteral("XYbcd"));
  panel.SetOLEDrop(false);
  EXPECT_FALSE(panel.acceptDrops());
}

}  // namespace
