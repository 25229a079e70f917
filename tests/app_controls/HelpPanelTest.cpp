#include "app/controls/HelpPanel.h"
#include "app/controls/HelpPanel_Markup.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// A run as text: [b][i]{target}text and "|" for a paragraph end.
QString Described(const std::vector<THelpRun>& runs) {
  QString out;
  for (const THelpRun& run : runs) {
    if (run.bold) out += QStringLiteral("[b]");
    if (run.italic) out += QStringLiteral("[i]");
    if (run.sizeStep != 0) out += QStringLiteral("[%1]").arg(run.sizeStep);
    if (!run.link.isEmpty()) out += u'{' + run.link + u'}';
    out += run.text;
    if (run.paragraphEnd) out += u'|';
    out += u' ';
  }
  return out.trimmed();
}

TEST(HelpMarkup, RendersAndWritesBack) {
  struct Case {
    const char* markup;
    const char* runs;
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
      {"x<CENTER>c</CENTER><LI>l</LI><DIV ALIGN=RIGHT>r</DIV>", "x| c| l| r|", "x<br>c<br>l<br>r<br>"},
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
    const std::vector<THelpRun> runs = RenderHelpMarkup(QString::fromLatin1(c.markup));
    EXPECT_EQ(Described(runs), QString::fromLatin1(c.runs));
    EXPECT_EQ(WriteHelpMarkup(runs), QString::fromLatin1(c.written));
  }
}

TEST(HelpMarkup, TopicReferencesShowTheTitleTheHandlerGives) {
  const THelpTopicTitle titles = [](int topic) { return topic == 12 ? QStringLiteral("Sources") : QString(); };
  EXPECT_EQ(Described(RenderHelpMarkup(QStringLiteral("see <12>, <3>"), titles)), QStringLiteral("see Sources,"));
}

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
  timer.start();
  const std::vector<THelpRun> runs = RenderHelpMarkup(markup);
  EXPECT_LT(timer.elapsed(), 1000);
  ASSERT_FALSE(runs.empty());
  EXPECT_TRUE(runs.back().bold);
}

struct WithApplication : ::testing::Test {
  WithApplication() { TestApplication(); }
};

struct HelpPanelFixture : WithApplication {
  THelpPanel panel;
  void TypeAt(int position, const QString& text) {
    QTextCursor cursor = panel.Body()->textCursor();
    cursor.setPosition(position);
    panel.Body()->setTextCursor(cursor);
    QTest::keyClicks(panel.Body(), text);
  }
};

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
  panel.SetBrowseOnly(true);
  EXPECT_EQ(panel.Body()->focusPolicy(), Qt::NoFocus);
  panel.SetContent(QStringLiteral("T"), QStringLiteral("<A HREF=\"UID7\">Link</A>"));
  QString clicked;
  panel.OnHyperlink = [&](const QString& target) { clicked = target; };
  panel.resize(300, 200);
  panel.show();
  const QRect first = panel.Body()->cursorRect(QTextCursor(panel.Body()->document()));
  const QPoint at = first.center() + QPoint(8, 0);
  QTest::mousePress(panel.Body()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(panel.Body()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(clicked, QStringLiteral("UID7"));
}

TEST_F(HelpPanelFixture, TopicsShowAndSaveThroughTheirHandlers) {
  panel.SetTopicID(7);
  EXPECT_EQ(panel.Caption(), QStringLiteral("<Topic 7>"));
  EXPECT_EQ(panel.Body()->toPlainText(), QStringLiteral("<Text 7>"));

  std::vector<QString> saved;
  panel.OnTopicRequest = [](int id, QString& caption, QString& text) {
    caption = QStringLiteral("Topic %1").arg(id);
    text = QStringLiteral("Body <B>%1</B> <A HREF=\"12\">next</A>").arg(id);
  };
  panel.OnTopicSave = [&](int id, const QString& text, const QString& caption) {
    saved.push_back(QStringLiteral("%1|%2|%3").arg(id).arg(caption, text));
  };
  panel.SetTopicID(3);
  EXPECT_TRUE(saved.empty());  // topic 7 was not edited
  TypeAt(0, QStringLiteral("X"));
  panel.SetTopicID(4);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], QStringLiteral("3|Topic 3|XBody <B>3</B> next"));
  panel.SetTopicID(5);
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_EQ(panel.TopicID(), 5);
}

TEST_F(HelpPanelFixture, LinksWithoutHandlerShowTopicsOrGoToTheAddressOpener) {
  std::vector<QString> opened;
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

}  // namespace
