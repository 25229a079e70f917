// The colour picker: a click in the palette reports the colour, the default entry reports
// itself apart and keeps the colour, "more colours" reports the dialog's choice or nothing when
// it is cancelled; a value set by the program reports nothing and ends the mixed state.
#include "app/controls/KorpColorPicker.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder {
  std::vector<QColor> changes;
  int defaults = 0;
  explicit Recorder(TKorpColorPicker& picker) {
    QObject::connect(&picker, &TKorpColorPicker::OnChange, [this](const QColor& c) { changes.push_back(c); });
    QObject::connect(&picker, &TKorpColorPicker::OnDefaultSelect, [this] { ++defaults; });
  }
};

TEST(KorpColorPickerTest, PaletteCellsDefaultAndMoreColours) {
  TestApplication();
  TKorpColorPicker picker;
  picker.SetDefaultCaption(QStringLiteral("Transparent"));
  picker.SetSelectionColor(Qt::white);
  Recorder recorder(picker);
  EXPECT_TRUE(recorder.changes.empty());

  picker.show();
  picker.click();
  ASSERT_NE(picker.Palette(), nullptr);
  auto* red = picker.Palette()->findChild<QToolButton*>(QStringLiteral("Color16"));
  ASSERT_NE(red, nullptr);
  red->click();
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(recorder.changes[0].rgb(), QColor(255, 0, 0).rgb());
  EXPECT_EQ(picker.SelectionColor().rgb(), QColor(255, 0, 0).rgb());

  picker.SetMixed(true);
  picker.DropDown();
  ASSERT_NE(picker.Palette(), nullptr);
  picker.Palette()->findChild<QPushButton*>(QStringLiteral("DefaultEntry"))->click();
  EXPECT_EQ(recorder.defaults, 1);
  EXPECT_EQ(recorder.changes.size(), 1u);

  QColor answer;
  picker.runColorDialog = [&](const QColor&) { return answer; };
  picker.DropDown();
  picker.Palette()->findChild<QPushButton*>(QStringLiteral("MoreColors"))->click();
  EXPECT_EQ(recorder.changes.size(), 1u);  // cancelled
  answer = QColor(0x12, 0x34, 0x56);
  picker.DropDown();
  picker.Palette()->findChild<QPushButton*>(QStringLiteral("MoreColors"))->click();
  ASSERT_EQ(recorder.changes.size(), 2u);
  EXPECT_EQ(recorder.changes[1], answer);
  EXPECT_FALSE(picker.Mixed());
}

TEST(KorpColorPickerTest, WithoutDefaultCaptionThePaletteHasNoDefaultEntry) {
  TestApplication();
  TKorpColorPicker picker;
  picker.show();
  picker.DropDown();
  ASSERT_NE(picker.Palette(), nullptr);
  EXPECT_EQ(picker.Palette()->findChild<QPushButton*>(QStringLiteral("DefaultEntry")), nullptr);
  EXPECT_EQ(picker.Palette()->findChildren<QToolButton*>().size(), 40);
}

}  // namespace
