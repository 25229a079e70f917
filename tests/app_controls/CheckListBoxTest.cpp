// The check list box: header items, items enabled one by one, toggling and the empty text.
#include "app/controls/KorpCheckListBox.h"

#include "ControlsTestSupport.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

// Each test gets its own visible box with a fixed palette and font, fills it through the box's own
// calls, then checks it in two ways: by the pixel colours of a grabbed viewport, and by the states
// left after real clicks and key presses. The base class makes the application before the box
// member is constructed, which a QWidget needs.
class CheckListBoxTest : public TControlsTest {
 protected:
  CheckListBoxTest() {
    ControlsTestApp();
    box.setPalette(TestPalette());
    // Without smoothing, text pixels have exactly the pen's colour, so the tests can compare whole
    // sets of colours.
    box.setFont(SharpFont());
    box.resize(200, 150);
    box.show();
  }

  // The viewport as it shows, its items laid out.
  QImage Shot() {
    // Lays the items out at once, then lets pending events run, so the grab shows the items just
    // added.
    box.doItemsLayout();
    QApplication::processEvents();
    return box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // The colours of the pixels of a row's text part that are not the fill.
  std::set<QRgb> TextColours(int row, QColor fill) {
    const QImage image = Shot();
    // Starts one pixel past the check column and leaves out a pixel at the other edges, so that
    // only text and fill are counted.
    const QRect rect = box.visualItemRect(box.item(row)).adjusted(box.CheckWidth() + 1, 1, -1, -1);
    // Repeated colours collapse: text in one pen colour gives one element, whatever its glyphs
    // look like.
    std::set<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (image.pixelColor(x, y) != fill) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
  }

  TKorpCheckListBox box;
};

TEST_F(CheckListBoxTest, HeaderItemsHaveNoCheckBoxAndStayUntouched) {
  box.SetHeaderColor(QColor(0x00, 0x00, 0xA0));
  box.SetHeaderBackgroundColor(QColor(0xFF, 0xF0, 0xC0));
  const int header = box.AddHeader(QStringLiteral("Header"));
  const int item = box.AddItem(QStringLiteral("Item"));
  EXPECT_TRUE(box.Header(header));
  EXPECT_FALSE(box.Header(item));

  // Taken before any click, so both rows are compared in their untouched state.
  const QImage image = Shot();
  const QRect headerRect = box.visualItemRect(box.item(header));
  // The header row is the header background, its text begins where a check box would be.
  EXPECT_EQ(image.pixelColor(headerRect.right() - 3, headerRect.center().y()),
            QColor(0xFF, 0xF0, 0xC0));
  std::set<QRgb> headerColumn;
  for (int y = headerRect.top(); y <= headerRect.bottom(); ++y)
    for (int x = headerRect.left(); x < headerRect.left() + box.CheckWidth(); ++x)
      headerColumn.insert(image.pixel(x, y) & 0xFFFFFF);
  // Both colours must occur: the fill alone would mean the text starts further right, a third
  // colour that something else is drawn there.
  EXPECT_EQ(headerColumn, (std::set<QRgb>{0xFFF0C0, 0x0000A0}));
  EXPECT_EQ(TextColours(header, QColor(0xFF, 0xF0, 0xC0)), (std::set<QRgb>{0x0000A0}));
  // An item has its check box there.
  const QRect itemRect = box.visualItemRect(box.item(item));
  std::set<QRgb> column;
  for (int x = itemRect.left(); x < itemRect.left() + box.CheckWidth(); ++x)
    column.insert(image.pixel(x, itemRect.center().y()) & 0xFFFFFF);
  EXPECT_GT(column.size(), 1u);

  // Neither a click on its check column nor Space changes a header.
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                    QPoint(headerRect.left() + 5, headerRect.center().y()));
  // Space acts on the current row, so the header has to be current for the key to test it.
  box.setCurrentRow(header);
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_EQ(box.State(header), Qt::Unchecked);
  // The header holds no check state at all, and State() still answers unchecked for it.
  EXPECT_FALSE(box.item(header)->data(Qt::CheckStateRole).isValid());
  // An item toggles by both.
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                    QPoint(itemRect.left() + 5, itemRect.center().y()));
  EXPECT_TRUE(box.Checked(item));
  box.setCurrentRow(item);
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_FALSE(box.Checked(item));
  // A click on its text only selects it.
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                    QPoint(itemRect.left() + 60, itemRect.center().y()));
  EXPECT_FALSE(box.Checked(item));
}

TEST_F(CheckListBoxTest, DisabledItemsAreGreyAndCannotBeTicked) {
  const int on = box.AddItem(QStringLiteral("MMMM"));
  const int off = box.AddItem(QStringLiteral("MMMM"));
  box.SetItemEnabled(off, false);
  // A selected row could be painted in highlight colours, and the comparison with a white fill
  // would then fail.
  box.clearSelection();
  box.setCurrentRow(-1);
  EXPECT_EQ(TextColours(on, Qt::white), (std::set<QRgb>{0x000000}));
  // 0x909090 is the disabled text colour of TestPalette().
  EXPECT_EQ(TextColours(off, Qt::white), (std::set<QRgb>{0x909090}));
  box.Toggle(off);
  EXPECT_FALSE(box.Checked(off));
  box.Toggle(on);
  EXPECT_TRUE(box.Checked(on));
  // With the grey state allowed, the ticked item goes first to unchecked and only the next toggle
  // makes it partially checked.
  box.SetAllowGrayed(true);
  box.Toggle(on);
  EXPECT_FALSE(box.Checked(on));
  EXPECT_EQ(box.State(on), Qt::Unchecked);
  box.Toggle(on);
  EXPECT_EQ(box.State(on), Qt::PartiallyChecked);
}

TEST_F(CheckListBoxTest, OwnerPaintsTheItems) {
  box.AddItem(QStringLiteral("x"));
  box.clearSelection();
  std::vector<int> painted;
  box.SetOnDrawItem([&](QPainter& painter, const QRect& rect, int row) {
    painted.push_back(row);
    painter.fillRect(rect, QColor(0x10, 0x80, 0x10));
  });
  const QImage image = Shot();
  // Stops the test here if nothing was painted, as front() needs an element.
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.front(), 0);
  const QRect rect = box.visualItemRect(box.item(0));
  EXPECT_EQ(image.pixelColor(rect.right() - 3, rect.center().y()), QColor(0x10, 0x80, 0x10));
}

TEST_F(CheckListBoxTest, EmptyTextGoesWithTheFirstItem) {
  const auto greyPixels = [&] {
    const QImage image = Shot();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == 0x909090;
    // Counts the pixels in the disabled text colour over the whole viewport.
    return count;
  };
  EXPECT_EQ(greyPixels(), 0);
  box.SetNoItemsText(QStringLiteral("No entries yet: add one with the button below"));
  // A loose bound, since the exact count depends on the font's glyphs.
  EXPECT_GT(greyPixels(), 20);
  box.AddItem(QStringLiteral("first"));
  EXPECT_EQ(greyPixels(), 0);
}

}  // namespace
