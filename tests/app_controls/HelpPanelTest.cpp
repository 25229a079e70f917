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
      {"<P ALIGN=X>p</P>", "| p|", "<br>p<br>"},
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

}  // namespace
