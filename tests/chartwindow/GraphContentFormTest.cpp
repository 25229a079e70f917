// The content editor and the symbol dialog on their own, over a contents and a sort list.
#include "chartwindow/GraphContent.h"
#include "chartwindow/GraphContent_Symbol.h"

#include "app/Questions.h"
#include "app/controls/KorpSpeedButton.h"
#include "chart/GraphOutput.h"
#include "chart/RenderSettings.h"
#include "ChartWindowTestSupport.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "output/FontSubstitution.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Breadth first, expanding groups on the way down (the tree of related persons never ends).
QTreeWidgetItem* FindPath(TGraphContentForm& form, AnsiView path) {
  // The walk starts at the invisible root, so depth 0 is the root itself and depths 1 to 3 are
  // rows of the tree. A path nested deeper than three rows is not found and gives nullptr.
  std::vector<QTreeWidgetItem*> level{form.ContentTree->invisibleRootItem()};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<QTreeWidgetItem*> next;
    for (QTreeWidgetItem* item : level) {
      // The root and other items may have no node, and a node may have no line, so both pointers
      // are tested before the path is compared. The shallowest match wins, because a whole level
      // is looked at before the next one.
      if (const TFieldNode* node = form.NodeOf(item); node && node->Line() && node->Line()->path == path) return item;
      // Expanding has to come before the children are counted, since a group may build its rows on
      // being opened. Counting first would miss them.
      if (depth > 0) item->setExpanded(true);
      for (int i = 0; i < item->childCount(); ++i) next.push_back(item->child(i));
    }
    level = std::move(next);
  }
  return nullptr;
}

// ASSERT macros need a void function and leave just this helper, not the test that called it, so a
// caller goes on after a failure here.
void AddPath(TGraphContentForm& form, AnsiView path) {
  QTreeWidgetItem* item = FindPath(form, path);
  ASSERT_NE(item, nullptr) << std::string(path);
  form.ContentTree->setCurrentItem(item);
  // The handler is called directly and would run even with a disabled button, so the enabled state
  // is checked separately. It depends on the current item set just before.
  ASSERT_TRUE(form.AddButton->isEnabled());
  form.AddButtonClick();
}

std::vector<AnsiString> Paths(const TRenderContents& contents) {
  std::vector<AnsiString> out;
  // A line break without a path has empty info and is written as "<NL>". One inside a loop, such
  // as "EVENTS[ALL].<NEWLINE>", keeps its path, so expected lists can tell the two apart.
  for (const auto& line : contents.Lines()) out.push_back(line->newline && line->info.empty() ? "<NL>" : line->info);
  return out;
}

class GraphContentFormTest : public ::testing::Test {
 protected:
  // Qt widgets may be built only once a QApplication exists, so this runs before a test body
  // creates its form. The language comes next because tree captions and row texts are taken from
  // it.
  void SetUp() override {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
  }
  TRecordingOutput output;
  TRenderContents contents{ContentIndividual, true};
  TScriptedQuestions questions;
  // Declared after the questions it is built from. Members are destroyed in reverse order, so the
  // scope ends while the scripted answers still exist.
  ScopedQuestions scope{questions};
};

TEST_F(GraphContentFormTest, ContentModeAddsMovesSetsPrefixesAndDeletes) {
  TGraphContentForm form;
  // The form takes its data through plain members, which are set before show. Edits go straight
  // into the fixture's contents, which is why the test can read results there without closing the
  // form.
  form.contents = &contents;
  form.kind = ContentIndividual;
  form.output = &output;
  form.show();
  EXPECT_TRUE(form.showunused->isVisible());

  // A field added to empty contents comes with a line break; the second row is highlighted.
  AddPath(form, "FIRSTNAMES");
  EXPECT_EQ(Paths(contents), (std::vector<AnsiString>{"FIRSTNAMES", "<NL>"}));
  // The highlight lands on the line break, so a further field would go in front of it and stay on
  // the same printed line.
  EXPECT_EQ(form.Highlighted(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(output.layoutModified);

  // A literal goes to the first highlighted row; a cancelled question adds nothing.
  questions.textAnswers = {QStringLiteral("Born"), std::nullopt};
  // Each addition of "<USER>" uses up one scripted answer: the first gives "Born", stored with its
  // quotes, and the second is the cancelled question.
  AddPath(form, "<USER>");
  AddPath(form, "<USER>");
  EXPECT_EQ(Paths(contents), (std::vector<AnsiString>{"FIRSTNAMES", "\"Born\"", "<NL>"}));
  ASSERT_EQ(form.ContentList->count(), 3);

  // The literal moves up; at the top it stays.
  form.SetHighlighted({false, true, false});
  EXPECT_TRUE(form.ContentEditButton->isEnabled());
  form.ContentMoveUpClick();
  // The row is already at the top when this second call comes. Calling the handler directly skips
  // the disabled button, so the handler itself has to leave the order alone.
  form.ContentMoveUpClick();
  EXPECT_EQ(Paths(contents), (std::vector<AnsiString>{"\"Born\"", "FIRSTNAMES", "<NL>"}));
  EXPECT_EQ(form.Highlighted(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(form.ContentMoveUp->isEnabled());

  // The predefined dagger and "none" on two highlighted lines.
  form.SetHighlighted({true, true, false});
  // The second argument picks the side: false sets the prefix, true the suffix. Both highlighted
  // lines are changed by one call.
  form.SetPredefinedAffix(-1002, false);
  EXPECT_TRUE(contents.GetItem(0)->prefix.present);
  EXPECT_EQ(contents.GetItem(1)->prefix.text, AnsiString("\x86"));
  form.SetPredefinedAffix(-1001, true);
  EXPECT_EQ(contents.GetItem(1)->suffix.fontFace, AnsiString("Wingdings"));
  // Clearing the prefixes must leave the other side alone, so the suffix set just before is still
  // present on the second line.
  form.NoAffixClick(false);
  EXPECT_FALSE(contents.GetItem(0)->prefix.present);
  EXPECT_FALSE(contents.GetItem(1)->prefix.present);
  EXPECT_TRUE(contents.GetItem(1)->suffix.present);

  // Editing the literal, then deleting it.
  form.SetHighlighted({true, false, false});
  questions.textAnswers = {QStringLiteral("Geboren")};
  // The question is answered with bare text, and the quotes are put back around it when it is
  // stored. The highlight stays on row 0, which the deletion below relies on.
  form.ContentEditButtonClick();
  EXPECT_EQ(contents.GetItem(0)->info, AnsiString("\"Geboren\""));
  form.SpeedButton2Click();
  EXPECT_EQ(Paths(contents), (std::vector<AnsiString>{"FIRSTNAMES", "<NL>"}));
  EXPECT_EQ(form.ContentList->count(), 2);

  // The menus hold "none", "User Defined String", a separator and the eleven predefined items.
  EXPECT_EQ(form.PrefixMenu->actions().size(), 14);
  EXPECT_EQ(form.SuffixMenu->actions().size(), 14);
}

TEST_F(GraphContentFormTest, PicturesGetTheirSizeFields) {
  TGraphContentForm form;
  form.contents = &contents;
  form.kind = ContentIndividual;
  form.output = &output;
  form.show();
  AddPath(form, "PICTURES[1].PICTURE");
  ASSERT_EQ(Paths(contents).front(), AnsiString("PICTURES[1].PICTURE"));
  form.SetHighlighted({true, false});
  EXPECT_FALSE(form.WidthSetup->isHidden());
  // A new picture line starts at 40 x 40 mm, and the field shows that value as soon as the row is
  // highlighted alone.
  EXPECT_EQ(form.WidthSetup->value(), 40);
  EXPECT_FALSE(form.PrefixButton->isEnabled());
  // setValue emits valueChanged just as typing does, so no button press is needed. The height is
  // untouched, hence "25 x 40 mm" in the row text.
  form.WidthSetup->setValue(25);
  ASSERT_NE(contents.GetItem(0)->ownFrame, nullptr);
  EXPECT_TRUE(form.ContentList->item(0)->text().contains("25 x 40 mm"));
  // A text line highlighted with it hides the size fields.
  form.SetHighlighted({false, false});
  // With nothing highlighted the field goes to the top, so the rows are now text, picture, break.
  // The marks below therefore cover the text and the picture.
  AddPath(form, "FIRSTNAMES");
  form.SetHighlighted({true, true, false});
  EXPECT_TRUE(form.WidthSetup->isHidden());
  EXPECT_TRUE(form.PrefixButton->isEnabled());
}

TEST_F(GraphContentFormTest, SortModeAddsSortDatesAndDescendingKeys) {
  TSortList sortList;
  TGraphContentForm form;
  // Mode 2 makes the form edit the sort list, so no contents are given to it.
  form.mode = 2;
  form.sortList = &sortList;
  form.kind = ContentIndividual;
  form.output = &output;
  form.show();
  // The sub-header switch belongs to the first key and stays hidden while the list is empty. It
  // appears once a key has been added.
  EXPECT_TRUE(form.SortHeaders->isHidden());
  AddPath(form, "LASTNAME");
  AddPath(form, "BIRT.DATE");
  // Unlike contents, an empty sort list gets no extra line with its first key, so two additions
  // give exactly two entries. The date went in ahead of the last name and is stored under its
  // sortable path.
  ASSERT_EQ(sortList.Count(), 2u);
  EXPECT_EQ(sortList.GetItem(0)->info, AnsiString("BIRT.SORTDATE"));
  EXPECT_FALSE(form.SortHeaders->isHidden());
  form.SetHighlighted({true, false});
  EXPECT_FALSE(form.CheckBoxDescending->isHidden());
  form.CheckBoxDescending->click();
  EXPECT_TRUE(form.ContentList->item(0)->text().endsWith(" (absteigend)"));
  form.SortHeaders->click();
  EXPECT_TRUE(sortList.GetItem(0)->subheader);
}

TEST(GraphSymbolFormTest, FaceOnlyWithADifferentFont) {
  TestApplication();
  TGraphSymbolForm form;
  // The text and face members carry values both ways: they are read when the dialog opens and
  // written back when it is accepted.
  form.text = QStringLiteral("+");
  form.face = QStringLiteral("Wingdings");
  form.show();
  EXPECT_TRUE(form.DifferentFont->isChecked());
  EXPECT_EQ(form.FontName->currentText(), QStringLiteral("Wingdings"));
  EXPECT_GT(form.FontName->count(), 1);
  form.TextEdit->setText(QStringLiteral("#"));
  // Unticking the box is enough to drop the face: the dialog returns an empty one even though the
  // font list had "Wingdings" chosen.
  form.DifferentFont->setChecked(false);
  EXPECT_FALSE(form.FontName->isEnabled());
  form.Button1->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.text, QStringLiteral("#"));
  EXPECT_TRUE(form.face.isEmpty());
}

TEST(GraphSymbolFormTest, TheEditShowsWhatTheSymbolFacePrintsAndOkGivesTheCodes) {
  TestApplication();
  const TSymbolEncoding symbols = SubstituteFont("Wingdings").symbols;
  // Without a symbol encoding there would be no mapping to look at, so the test stops here instead
  // of passing on plain text.
  ASSERT_NE(symbols, TSymbolEncoding::None);
  auto printed = [&](char code) {
    // The cast to unsigned char keeps codes above 127 from turning negative. The result is a full
    // code point, which fromUcs4 can store as two UTF-16 units if it needs them.
    const char32_t character = FaceCharacter(symbols, static_cast<unsigned char>(code));
    return QString::fromUcs4(&character, 1);
  };
  // If the star printed as itself, the checks below could not tell a shown symbol from a raw code.
  ASSERT_NE(printed('*'), QStringLiteral("*"));
  TGraphSymbolForm form;
  form.text = QStringLiteral("*");
  form.face = QStringLiteral("Wingdings");
  form.show();
  EXPECT_EQ(form.TextEdit->text(), printed('*'));
  // A typed code shows as its symbol at once.
  form.TextEdit->end(false);
  // Key events go through the edit as real typing does. The cursor was put at the end first, so
  // the new code follows the star.
  QTest::keyClicks(form.TextEdit, QStringLiteral("J"));
  EXPECT_EQ(form.TextEdit->text(), printed('*') + printed('J'));
  // Without the face the codes show as they are.
  form.DifferentFont->setChecked(false);
  EXPECT_EQ(form.TextEdit->text(), QStringLiteral("*J"));
  form.DifferentFont->setChecked(true);
  EXPECT_EQ(form.TextEdit->text(), printed('*') + printed('J'));
  form.Button1->click();
  // The dialog hands back the codes, not the symbol characters it displays, since the face turns
  // codes into symbols when printing.
  EXPECT_EQ(form.text, QStringLiteral("*J"));
  EXPECT_EQ(form.face, QStringLiteral("Wingdings"));
}

}  // namespace

// A line break is a thin row, not one of text height, at the top level and inside a loop (whose
// hint names the loop); the field tree sorts its captions without regard to case, lower-case
// ones among the others.
TEST_F(GraphContentFormTest, LineBreakRowsAreThinAndTheTreeSortsCaptionsIgnoringCase) {
  // These lines are put in directly so that the contents are not empty when the first field is
  // added. That addition then brings no line break of its own.
  contents.Lines().push_back(TRenderContent::Create(true, "EVENTS[ALL].<NEWLINE>", AlignLeft, 9100, 8217, 0));
  contents.Lines().push_back(TRenderContent::Create(true, "EVENTS[ALL].DATE", AlignLeft, 9100, 5410, 0));
  TGraphContentForm form;
  form.contents = &contents;
  form.kind = ContentIndividual;
  form.output = &output;
  form.show();
  AddPath(form, "FIRSTNAMES");
  ASSERT_EQ(Paths(contents),
            (std::vector<AnsiString>{"FIRSTNAMES", "EVENTS[ALL].<NEWLINE>", "EVENTS[ALL].DATE"}));
  // The new break goes in front of the highlighted row, which places it at row 2 between the
  // loop's break and its date.
  form.SetHighlighted({false, false, true});
  AddPath(form, "<NEWLINE>");
  ASSERT_EQ(Paths(contents),
            (std::vector<AnsiString>{"FIRSTNAMES", "EVENTS[ALL].<NEWLINE>", "<NL>", "EVENTS[ALL].DATE"}));
  // Pending events are handled first so that the list has laid out its rows before their heights
  // are measured.
  QApplication::processEvents();
  auto rowHeight = [&](int row) { return form.ContentList->visualItemRect(form.ContentList->item(row)).height(); };
  const int textRow = rowHeight(0);
  EXPECT_EQ(rowHeight(3), textRow);
  EXPECT_LT(rowHeight(2), textRow / 2);
  EXPECT_EQ(rowHeight(1), rowHeight(2));
  EXPECT_EQ(form.ContentList->item(1)->toolTip(), AnsiToQString(LangText(9100) + " -> " + LangText(8217)));
  EXPECT_TRUE(form.ContentList->item(2)->toolTip().isEmpty());
  QStringList captions;
  for (int i = 0; i < form.ContentTree->topLevelItemCount(); ++i) captions << form.ContentTree->topLevelItem(i)->text(0);
  // With too few captions the loop below would check little or nothing and still pass.
  ASSERT_GT(captions.size(), 3);
  for (int i = 1; i < captions.size(); ++i)
    EXPECT_LE(captions[i - 1].compare(captions[i], Qt::CaseInsensitive), 0) << captions[i - 1].toStdString() << " / "
                                                                            << captions[i].toStdString();
}

// The field tree offers to open only what has something inside: a field shows no expand arrow,
// a group shows one until it is opened and then only when it holds rows.
TEST_F(GraphContentFormTest, OnlyGroupsWithRowsShowAnExpandArrow) {
  TGraphContentForm form;
  form.contents = &contents;
  form.kind = ContentIndividual;
  form.output = &output;
  form.show();
  // Mirrors Qt's rule for the arrow: ShowIndicator draws it even without children, the childless
  // policy needs at least one child, and DontShowIndicator never draws it.
  auto showsArrow = [](const QTreeWidgetItem* item) {
    return item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ||
           (item->childIndicatorPolicy() == QTreeWidgetItem::DontShowIndicatorWhenChildless && item->childCount() > 0);
  };
  int fields = 0, opened = 0;
  std::vector<QTreeWidgetItem*> level{form.ContentTree->invisibleRootItem()};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<QTreeWidgetItem*> next;
    for (QTreeWidgetItem* item : level) {
      const TFieldNode* node = form.NodeOf(item);
      // A plain field is one with no rows under it and none waiting to be built. A field that can
      // still unfold is treated like a group below.
      if (depth > 0 && node && node->IsField() && item->childCount() == 0 && !node->HasChildrenToBuild()) {
        ++fields;
        EXPECT_FALSE(showsArrow(item)) << item->text(0).toStdString();
      }
      if (depth > 0 && showsArrow(item)) {
        item->setExpanded(true);
        ++opened;
        // Checked after opening, because building the rows changes the child count. A group that
        // turns out empty must lose its arrow.
        EXPECT_EQ(showsArrow(item), item->childCount() > 0) << "opened " << item->text(0).toStdString();
      }
      for (int i = 0; i < item->childCount(); ++i) next.push_back(item->child(i));
    }
    level = std::move(next);
  }
  // Lower bounds make sure that the walk really met fields and groups, as the checks inside the
  // loop would pass on an empty tree.
  EXPECT_GT(fields, 20);
  EXPECT_GT(opened, 5);
}
