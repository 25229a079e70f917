#include "output/qt/LinkText.h"
#include "TestApp.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide (bold 12, so a measuring that ignores the style shows), lines
// 16 pixels high.
class FixedMetrics final : public LinkTextMetrics {
 public:
  int TextWidth(const QString& text, bool bold, bool) const override {
    return static_cast<int>(text.size()) * (bold ? 12 : 10);
  }
  int LineHeight() const override { return 16; }
};

std::vector<QString> Texts(const LinkTextLayout& layout) {
  std::vector<QString> texts;
  for (const LinkTextPiece& p : layout.pieces) texts.push_back(p.text);
  return texts;
}

const FixedMetrics kMetrics;

}  // namespace

TEST(LinkText, Tokens) {
  struct Case {
    QString text;
    QString plain, target, rest;
  } cases[] = {
      {"Check <A HREF=\"x\">this</A> now", "Check ", "", "<A HREF=\"x\">this</A> now"},
      {"<A HREF=\"x\">this</A> now", "this", "x", " now"},
      {"<a HREF=\"http://e.org/?a=1\">e</a>", "e", "http://e.org/?a=1", ""},
      {"<A HREF=\"x\" TITLE=\"t\">y</A>", "y", "x", ""},  // the target ends at its quote
      {"<A HREF=\"x\">open link", "open link", "x", ""},  // no closing tag
      {"<B>bold</B>", "", "", "bold</B>"},                 // other tags are dropped one by one
      {"</B> after", "", "", " after"},
      {"<B", "", "", ""},
      {"plain", "plain", "", ""},
  };
  for (const Case& c : cases) {
    QString text = c.text;
    QString plain;
    QString target;
    NextLinkToken(text, plain, target);
    EXPECT_EQ(plain, c.plain) << c.text.toStdString();
    EXPECT_EQ(target, c.target) << c.text.toStdString();
    EXPECT_EQ(text, c.rest) << c.text.toStdString();
  }
}

TEST(LinkText, RunsStylesAndLinks) {
  const QStringList lines{"Check <A HREF=\"x\">this</A> now"};
  LinkTextLayout layout = LayoutLinkText(kMetrics, lines, 0, 400, 100, true, false);
  ASSERT_EQ(layout.pieces.size(), 3u);
  EXPECT_EQ(Texts(layout), (std::vector<QString>{"Check ", "this", " now"}));
  EXPECT_TRUE(layout.pieces[0].bold);
  EXPECT_EQ(layout.pieces[0].color, QColor(Qt::black));
  EXPECT_TRUE(layout.pieces[1].underline);
  EXPECT_FALSE(layout.pieces[1].bold);
  EXPECT_EQ(layout.pieces[1].color, QColor(Qt::blue));
  EXPECT_EQ(layout.pieces[1].x, 72);  // after the bold run, measured bold
  EXPECT_FALSE(layout.pieces[2].bold || layout.pieces[2].underline);
  EXPECT_EQ(layout.pieces[2].color, QColor(Qt::black));
  ASSERT_EQ(layout.links.size(), 1u);
  EXPECT_EQ(layout.links[0].target, "x");
  EXPECT_EQ(layout.links[0].startLine, 0);
  EXPECT_EQ(layout.links[0].startX, 72);
  EXPECT_EQ(layout.links[0].endX, 112);

  layout = LayoutLinkText(kMetrics, lines, 0, 400, 100, true, true);
  for (const LinkTextPiece& p : layout.pieces) EXPECT_EQ(p.color, QColor(Qt::white));

  // A bold tag disappears with its closing tag; the text between stays.
  layout = LayoutLinkText(kMetrics, {"a <B>b</B> c"}, 0, 400, 100, true, false);
  EXPECT_EQ(Texts(layout), (std::vector<QString>{"a ", "b", " c"}));
}

TEST(LinkText, WrappingAndHitTests) {
  // "go to " (bold) fills 72 of 110 pixels; the link "the place" wraps after "the" onto a
  // continuation line at the indent 20.
  const QStringList lines{"go to <A HREF=\"t\">the place</A>"};
  const LinkTextLayout layout = LayoutLinkText(kMetrics, lines, 20, 110, 100, true, false);
  EXPECT_EQ(Texts(layout), (std::vector<QString>{"go to ", "the", "place"}));
  EXPECT_EQ(layout.pieces[2].line, 1);
  EXPECT_EQ(layout.pieces[2].x, 20);
  ASSERT_EQ(layout.links.size(), 1u);
  const TLink& link = layout.links[0];
  EXPECT_EQ(link.startLine, 0);
  EXPECT_EQ(link.startX, 72);
  EXPECT_EQ(link.endLine, 1);
  EXPECT_EQ(link.endX, 70);
  EXPECT_EQ(GetLinkAt(layout.links, 16, 90, 5), "t");    // first line, right of its start
  EXPECT_EQ(GetLinkAt(layout.links, 16, 60, 5), "");     // first line, left of its start
  EXPECT_EQ(GetLinkAt(layout.links, 16, 30, 20), "t");   // second line, left of its end
  EXPECT_EQ(GetLinkAt(layout.links, 16, 80, 20), "");    // second line, right of its end
  EXPECT_EQ(GetLinkAt(layout.links, 16, 30, 40), "");    // below
  EXPECT_EQ(GetLinkAt(layout.links, 16, 30, -3), "");    // above
  EXPECT_EQ(MeasureLinkText(kMetrics, QRect(0, 0, 110, 10), 20, lines), 32);
  // 100 pixels: "the" no longer fits after "go to " and moves on as a whole.
  EXPECT_EQ(Texts(LayoutLinkText(kMetrics, lines, 20, 100, 100, true, false)),
            (std::vector<QString>{"go to ", "the", "place"}));
  EXPECT_EQ(MeasureLinkText(kMetrics, QRect(0, 0, 100, 10), 20, lines), 48);

  // A word wider than the rectangle is cut into pieces that fit, on continuation lines too
  // (bold, 12 pixels a character: 72 at 0, 68 at the indent).
  const LinkTextLayout cut = LayoutLinkText(kMetrics, {"abcdefghijklmnop"}, 20, 75, 1000, true, false);
  EXPECT_EQ(Texts(cut), (std::vector<QString>{"abcdef", "ghij", "klmn", "op"}));

  // Room for two lines only: the third input line is neither drawn nor linked.
  const LinkTextLayout two =
      LayoutLinkText(kMetrics, {"one", "two", "<A HREF=\"z\">three</A>"}, 0, 100, 40, true, false);
  EXPECT_EQ(Texts(two), (std::vector<QString>{"one", "two"}));
  EXPECT_TRUE(two.links.empty());
  EXPECT_EQ(MeasureLinkText(kMetrics, QRect(0, 0, 100, 40), 0, {"one", "two", "<A HREF=\"z\">three</A>"}), 48);
}

TEST(LinkText, NarrowRectanglesAndWideIndentsEnd) {
  // Narrower than one character: one character per line.
  LinkTextLayout layout = LayoutLinkText(kMetrics, {"ab cd"}, 0, 5, 1000, true, false);
  EXPECT_EQ(Texts(layout), (std::vector<QString>{"a", "b", "c", "d"}));
  EXPECT_EQ(MeasureLinkText(kMetrics, QRect(0, 0, 5, 0), 0, {"ab cd"}), 4 * 16);
  // An indent as wide as the rectangle.
  layout = LayoutLinkText(kMetrics, {"abcdefghijkl mn"}, 100, 100, 1000, true, false);
  EXPECT_EQ(Texts(layout), (std::vector<QString>{"abcdefgh", "i", "j", "k", "l", "m", "n"}));
  // Zero width, measured without a height limit.
  EXPECT_EQ(MeasureLinkText(kMetrics, QRect(0, 0, 0, 0), 0, {"xyz"}), 3 * 16);
}

TEST(LinkText, DrawsOnAPainter) {
  TestApp();
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  std::vector<TLink> links;
  {
    QPainter painter(&image);
    DrawLinkText(painter, links, false, {"See <A HREF=\"https://e.org\">here</A>"}, 0, QRect(10, 10, 180, 40));
  }
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].target, "https://e.org");
  // The link text is drawn in blue where its place was recorded.
  int blue = 0;
  for (int x = 10 + links[0].startX; x < 10 + links[0].endX; ++x) {
    for (int y = 10; y < 30; ++y) blue += qBlue(image.pixel(x, y)) > 150 && qRed(image.pixel(x, y)) < 100;
  }
  EXPECT_GT(blue, 5);
}
