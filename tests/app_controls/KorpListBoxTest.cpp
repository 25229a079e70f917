// The list box's empty-list text, hot keys and hint, and the one-line rich edit's forced
// attributes and joined lines.
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpListView.h"
#include "app/controls/RichEditLine.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/UnderlineMarkedText.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <string>

namespace {

// Grey here means three equal channels from 81 to 179, so plain black and white do not count. The
// edges of smoothed black letters can fall into that range, so the area passed in should keep
// clear of ordinary text.
bool HasGreyPixel(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() == c.green() && c.green() == c.blue() && c.red() > 80 && c.red() < 180) return true;
    }
  return false;
}

TEST(KorpListBoxTest, EmptyTextIsPaintedGreyInTheMiddleUntilTheFirstItem) {
  TestApplication();
  TKorpListBox box;
  box.resize(200, 120);
  box.SetNoItemsText(QStringLiteral("no notes - click on + to add a note"));
  box.show();
  QImage image = box.viewport()->grab().toImage();
  const QRect middle(0, image.height() / 3, image.width(), image.height() / 3);
  EXPECT_TRUE(HasGreyPixel(image, middle));
  // The top rows have to be free, or a text that starts at the top and runs down into the middle
  // would pass.
  EXPECT_FALSE(HasGreyPixel(image, QRect(0, 0, image.width(), 8)));
  box.addItem(QStringLiteral("x"));
  image = box.viewport()->grab().toImage();
  // The new item stands in the first row, above the middle third, so its own letters do not
  // disturb the check.
  EXPECT_FALSE(HasGreyPixel(image, middle));
}

TEST(KorpListBoxTest, HotKeysFireOnReleaseWithoutOtherModifiers) {
  TestApplication();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expected;  // 1 add, 2 delete, 3 edit, 0 none
  };
  // The keypad modifier makes no difference, so the plus and minus keys of both key blocks count.
  // Shift stops a hot key, and Ctrl is needed for Return and Enter but stops Insert.
  const Case cases[] = {
      {Qt::Key_Plus, Qt::NoModifier, 1},       {Qt::Key_Equal, Qt::NoModifier, 1},
      {Qt::Key_Insert, Qt::NoModifier, 1},     {Qt::Key_Plus, Qt::KeypadModifier, 1},
      {Qt::Key_Minus, Qt::NoModifier, 2},      {Qt::Key_Delete, Qt::NoModifier, 2},
      {Qt::Key_Minus, Qt::KeypadModifier, 2},  {Qt::Key_Return, Qt::ControlModifier, 3},
      {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 3},
      {Qt::Key_Delete, Qt::ShiftModifier, 0},  {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, 0},
      {Qt::Key_Return, Qt::NoModifier, 0},     {Qt::Key_Insert, Qt::ControlModifier, 0},
  };
  TKorpListBox box;
  int fired = 0;
  box.OnHotkeyAdd = [&] { fired = 1; };
  box.OnHotkeyDelete = [&] { fired = 2; };
  box.OnHotkeyEdit = [&] { fired = 3; };
  box.show();
  for (const Case& c : cases) {
    // Cleared for each case, or a row that expects 0 would see the number left by the row before.
    fired = 0;
    QTest::keyPress(&box, c.key, c.modifiers);
    EXPECT_EQ(fired, 0) << "on press, key " << c.key;
    QTest::keyRelease(&box, c.key, c.modifiers);
    EXPECT_EQ(fired, c.expected) << "key " << c.key << " modifiers " << c.modifiers.toInt();
  }
}

TEST(KorpListBoxTest, HintOnlyForItemsWiderThanTheBox) {
  TestApplication();
  TKorpListBox box;
  box.resize(120, 100);
  box.addItem(QStringLiteral("short"));
  box.addItem(QStringLiteral("a very long entry that cannot fit into this narrow box at all"));
  box.show();
  const QPoint onShort = box.visualItemRect(box.item(0)).center();
  const QPoint onLong = box.visualItemRect(box.item(1)).center();
  // Sends the move straight to the viewport with no button held, so the result does not hang on
  // where the real pointer is. The item rectangles above are in viewport coordinates too.
  auto moveTo = [&](QPoint point) {
    QMouseEvent move(QEvent::MouseMove, point, box.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
  };
  moveTo(onShort);
  EXPECT_EQ(box.HintItem(), -1);
  moveTo(onLong);
  EXPECT_EQ(box.HintItem(), 1);
  // Two rows do not fill the box, so there is no item five pixels above its lower edge. Coming
  // from the long entry, this move shows that the hint is taken back, with -1 for none.
  moveTo(QPoint(10, box.viewport()->height() - 5));
  EXPECT_EQ(box.HintItem(), -1);
}

// The long list asks for the texts of the rows it shows only, and keeps the current row as
// the list box does.
TEST(KorpListViewTest, MakesTheTextsOfTheShownRowsOnly) {
  TestApplication();
  TKorpListView list;
  list.resize(200, 120);
  list.SetNoItemsText(QStringLiteral("nobody"));
  list.show();
  QImage image = list.viewport()->grab().toImage();
  EXPECT_TRUE(HasGreyPixel(image, QRect(0, image.height() / 3, image.width(), image.height() / 3)));
  int asked = 0;
  constexpr int rows = 1000000;
  // The function is called when a text is needed and counts its calls. Asking for every row would
  // give a million, while the limit of 1000 below leaves room for asking for the shown rows
  // several times.
  list.SetRows(rows, [&asked](int row) {
    ++asked;
    return QStringLiteral("row %1").arg(row);
  });
  // Pending layout and paint work has to run before the count means anything.
  QApplication::processEvents();
  list.viewport()->grab();
  EXPECT_EQ(list.count(), rows);
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 1000);
  // Clearing the current row before the spy is attached makes the jump to the last row a real
  // change and the only one recorded.
  list.setCurrentRow(-1);
  EXPECT_EQ(list.currentRow(), -1);
  QSignalSpy changes(&list, &TKorpListView::currentRowChanged);
  list.setCurrentRow(rows - 1);
  EXPECT_EQ(list.currentRow(), rows - 1);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).toInt(), rows - 1);
  EXPECT_EQ(list.RowText(5), QStringLiteral("row 5"));
  list.RemoveRow(0);
  EXPECT_EQ(list.count(), rows - 1);
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.currentRow(), -1);
  // Row 0 no longer exists, and asking for its text gives an empty string.
  EXPECT_EQ(list.RowText(0), QString());
}

TEST(KorpListViewTest, HotKeysAndHintAsTheListBox) {
  TestApplication();
  TKorpListView list;
  list.resize(120, 100);
  const QStringList texts{QStringLiteral("short"),
                          QStringLiteral("a very long entry that cannot fit into this narrow box")};
  list.SetRows(2, [&texts](int row) { return texts[row]; });
  int fired = 0;
  list.OnHotkeyDelete = [&] { fired = 2; };
  list.show();
  QTest::keyPress(&list, Qt::Key_Delete);
  QTest::keyRelease(&list, Qt::Key_Delete);
  EXPECT_EQ(fired, 2);
  auto moveTo = [&](QPoint point) {
    QMouseEvent move(QEvent::MouseMove, point, list.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
  };
  // Rows are found through their model index here, as the texts come from a function and not from
  // item objects.
  moveTo(list.visualRect(list.model()->index(0, 0)).center());
  EXPECT_EQ(list.HintItem(), -1);
  moveTo(list.visualRect(list.model()->index(1, 0)).center());
  EXPECT_EQ(list.HintItem(), 1);
  // The hint is the viewport's tool tip and holds the whole text of the row.
  EXPECT_EQ(list.viewport()->toolTip(), texts[1]);
}

class RichEditLineTest : public ::testing::Test {
 protected:
  RichEditLineTest() {
    // Underline is not in this set, so it is the format that a paste can bring in.
    edit_.ForcedAttributes = caBold | caColor | caFace | caItalic | caSize | caStrikeOut;
    edit_.MaxLength = 120;
    edit_.resize(300, 24);
    edit_.show();
  }
  // The clipboard takes ownership of the data, so it is not deleted here and each paste needs a
  // new object.
  void Paste(const QString& html) {
    auto* data = new QMimeData;
    data->setHtml(html);
    QApplication::clipboard()->setMimeData(data);
    edit_.paste();
  }
  // The application before the field.
  QApplication& application_ = TestApplication();
  // Members are initialised in the order of their declaration, so this one has to stay below the
  // application.
  TRichEditLine edit_;
};

TEST_F(RichEditLineTest, PastedFormatsGiveWayToTheFieldsOwnExceptUnderline) {
  Paste(QStringLiteral("<span style=\"font-weight:700; color:#ff0000; font-size:30pt; font-family:Serif\">Big</span>"
                       "<u>Under</u>"));
  const QFont own = edit_.font();
  ASSERT_EQ(edit_.toPlainText(), QStringLiteral("BigUnder"));
  QTextBlock block = edit_.document()->firstBlock();
  bool sawUnderline = false;
  // A fragment is a stretch of text with one format. "Big" and "Under" come separately because
  // only one of them is underlined.
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextCharFormat format = it.fragment().charFormat();
    EXPECT_LT(format.fontWeight(), QFont::Bold) << it.fragment().text().toStdString();
    EXPECT_EQ(format.foreground().color(), edit_.palette().color(QPalette::Text));
    EXPECT_DOUBLE_EQ(format.fontPointSize(), own.pointSizeF());
    if (it.fragment().text().contains(QStringLiteral("Under"))) {
      EXPECT_TRUE(format.fontUnderline());
      sawUnderline = true;
    } else {
      EXPECT_FALSE(format.fontUnderline());
    }
  }
  // Without this the loop would pass even if no fragment had held the underlined word.
  EXPECT_TRUE(sawUnderline);
}

TEST_F(RichEditLineTest, PastedLinesAreJoinedAndTheLengthHeld) {
  Paste(QStringLiteral("<p>first</p><p>second</p>"));
  // The two paragraphs are joined with no blank between them.
  EXPECT_EQ(edit_.toPlainText(), QStringLiteral("firstsecond"));
  EXPECT_EQ(edit_.document()->blockCount(), 1);
  edit_.clear();
  // Inserted by the program and not typed, yet cut from 150 characters to the 120 of MaxLength.
  edit_.insertPlainText(QString(150, QLatin1Char('a')));
  EXPECT_EQ(edit_.toPlainText().size(), 120);
}

TEST_F(RichEditLineTest, CallNameMarksRoundTrip) {
  // The underscores become an underline on "Maria" and leave the shown text. The mark belongs to
  // the letters and not to fixed positions: six characters typed in front move "Maria" from 5 to
  // 11, and it is still the part between the underscores.
  ShowUnderlineMarkedText("Anna _Maria_", &edit_);
  EXPECT_EQ(edit_.toPlainText(), QStringLiteral("Anna Maria"));
  QTextCursor cursor = edit_.textCursor();
  cursor.setPosition(0);
  edit_.setTextCursor(cursor);
  edit_.setFocus();
  QTest::keyClicks(&edit_, "Luise ");
  EXPECT_EQ(edit_.toPlainText(), QStringLiteral("Luise Anna Maria"));
  EXPECT_EQ(GetUnderlineMarkedText(&edit_), "Luise Anna _Maria_");
}

TEST_F(RichEditLineTest, ChangeNoticeOncePerChange) {
  int notices = 0;
  edit_.OnChange = [&] { ++notices; };
  // This paste brings bold text and a second paragraph, so the field has to reset the format and
  // join the lines. Those corrections must not send notices of their own.
  Paste(QStringLiteral("<b>a</b><p>b</p>"));
  EXPECT_EQ(notices, 1);
}

}  // namespace
