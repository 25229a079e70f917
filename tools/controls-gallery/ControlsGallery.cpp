// controls-gallery: every own control of app/controls in its states, one page per section.
//   controls-gallery              shows the gallery
//   controls-gallery --grab DIR   writes one picture per section into DIR and ends
// Works offscreen (QT_QPA_PLATFORM=offscreen) and under xvfb-run.
#include "app/Images.h"
#include "app/controls/ColorButton.h"
#include "app/controls/KorpColorPicker.h"
#include "app/controls/GlyphButton.h"
#include "app/controls/KorpCheckListBox.h"
#include "app/controls/KorpControlBar.h"
#include "app/controls/KorpSpeedButton.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/KorpWizardLink.h"
#include "app/controls/SizeGrip.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <vector>

namespace {

// Builds a tabbed window that shows custom controls side by side in their different states, and
// either leaves it open or saves each page as a picture. Each section function returns a finished
// page, which main adds as a tab. States that need mouse input are not set while building: MakeHot
// and MakePressed queue the work in AfterShow, and main runs that queue after every page has been
// shown once. The queue and the icon lists are shared by all sections and live until the program
// ends.
TImageLists& Images() {
  // The lists are loaded on the first call and reused afterwards. The first call comes from a
  // section function, so it happens after main has created the QApplication.
  static TImageLists images = [] {
    TImageLists lists;
    LoadImages(lists, false);
    return lists;
  }();
  return images;
}

// Takes the picture from the 16 pixel button list. With withDisabled, a second picture with its
// source in the deactivated list is passed along, so the button has a separate look for its
// disabled state.
QImage Glyph(int number, bool withDisabled) {
  TImageLists& images = Images();
  if (withDisabled)
    return MakeGlyphBitmap(number, {&images.ButtonImages, 16},
                           {{&images.ButtonImagesDeactivated, 16}});
  return MakeGlyphBitmap(number, {&images.ButtonImages, 16});
}

// A black, white and grey test glyph on olive, the colour of its bottom-left pixel.
QImage PlainGlyph() {
  QImage glyph(16, 16, QImage::Format_RGB32);
  // The squares below start at 3 and the largest is 10 wide, which leaves a border of 3 pixels;
  // the bottom-left pixel therefore stays olive.
  glyph.fill(QColor(128, 128, 0));
  QPainter painter(&glyph);
  painter.fillRect(3, 3, 10, 10, Qt::black);
  painter.fillRect(5, 5, 6, 6, Qt::white);
  painter.fillRect(7, 7, 2, 2, QColor(128, 128, 128));
  return glyph;
}

QLabel* Caption(const QString& text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Work to do once the gallery shows (hot and pressed looks need a shown widget).
std::vector<std::function<void()>>& AfterShow() {
  // Returned by reference, so that the section functions add to the same list that main later
  // runs.
  static std::vector<std::function<void()>> work;
  return work;
}

// Queues a simulated mouse entry for the widget. The lambda keeps the bare pointer, so the widget
// must still exist when main runs the queue.
void MakeHot(QWidget* widget) {
  AfterShow().push_back([widget] {
    // Measured when the work runs, not when it is queued, because the layout may have changed the
    // size by then. A 40 x 30 button gets the point (20, 15).
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent enter(at, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
    // No button is reported as held, so the move reads as hovering and not as dragging.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  });
}

// Queues a left press at the widget's centre, with the same demand on its lifetime as MakeHot. No
// release is ever sent, so the button stays pressed for the picture.
void MakePressed(QWidget* widget) {
  AfterShow().push_back([widget] {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // The left button appears twice: first as the one that caused the event, then as the one held
    // down during it.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
  });
}

// Fills one grid: row 0 has the column captions, rows 1 and 2 the raised and flat buttons, row 3
// the group and the glyph layouts, row 4 a button with default alignment and the plain test glyph.
// A new state needs an entry in columns and a case in the switch with the same index.
QWidget* SpeedButtons() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const QStringList columns = {QStringLiteral("up"),
                               QStringLiteral("hot"),
                               QStringLiteral("down"),
                               QStringLiteral("exclusive"),
                               QStringLiteral("disabled, 1 glyph"),
                               QStringLiteral("disabled, 2 glyphs"),
                               QStringLiteral("caption"),
                               QStringLiteral("arrow")};
  // Shifted by one because grid column 0 holds the row captions.
  for (int c = 0; c < columns.size(); ++c) grid->addWidget(Caption(columns[c]), 0, c + 1);
  for (int row = 0; row < 2; ++row) {
    const bool flat = row == 1;
    grid->addWidget(Caption(flat ? QStringLiteral("flat") : QStringLiteral("raised")), row + 1, 0);
    for (int c = 0; c < columns.size(); ++c) {
      auto* button = new TKorpSpeedButton;
      // Columns 6 and 7 carry text and need the extra width.
      button->setFixedSize(c >= 6 ? 90 : 40, 30);
      button->SetFlat(flat);
      button->SetAlignment(baCenter);
      // Only column 5 gets the second glyph. Columns 4 and 5 are both disabled below, so the two
      // ways of showing a disabled button stand next to each other.
      button->SetGlyph(Glyph(16, c == 5));
      switch (c) {
        case 1:
          MakeHot(button);
          break;
        case 2:
          MakePressed(button);
          break;
        case 3:
          // The raised row uses group 100 and the flat row 101, so the two buttons that are down
          // do not belong to the same group.
          button->SetGroupIndex(100 + row);
          button->SetDown(true);
          break;
        case 4:
        case 5:
          button->setEnabled(false);
          break;
        case 6:
          button->setText(QStringLiteral("&Add"));
          break;
        case 7:
          button->setText(QStringLiteral("Prefix"));
          // Takes away the glyph that every column was given above, leaving text and arrow.
          button->SetGlyph({});
          button->SetHasDropdownArrow(true);
          break;
        default:
          break;
      }
      grid->addWidget(button, row + 1, c + 1);
    }
  }
  // A group of three, one down, and the four layouts.
  auto* group = new QWidget;
  // The three are placed by hand, without a layout: 28 wide at steps of 30 leaves gaps of 2
  // pixels, and the last one ends at 88, inside the fixed width of 90.
  for (int i = 0; i < 3; ++i) {
    auto* button = new TKorpSpeedButton(group);
    button->setGeometry(i * 30, 0, 28, 28);
    button->SetGroupIndex(7);
    button->SetGlyph(Glyph(40 + i, true));
    if (i == 1) button->SetDown(true);
  }
  group->setFixedSize(90, 30);
  grid->addWidget(Caption(QStringLiteral("grouped")), 3, 0);
  grid->addWidget(group, 3, 1, 1, 2);
  const std::pair<TButtonLayout, const char*> layouts[] = {{blGlyphLeft, "Left"},
                                                           {blGlyphRight, "Right"},
                                                           {blGlyphTop, "Top"},
                                                           {blGlyphBottom, "Bottom"}};
  // The group spans columns 1 and 2, so the four layout samples take columns 3 to 6.
  int column = 3;
  for (const auto& [layout, name] : layouts) {
    auto* button = new TKorpSpeedButton;
    // Left and right put glyph and text side by side and get 80 pixels; above one another they
    // need only 60.
    button->setFixedSize(layout == blGlyphTop || layout == blGlyphBottom ? 60 : 80, 44);
    button->SetGlyph(Glyph(17, true));
    button->setText(QString::fromLatin1(name));
    button->SetLayout(layout);
    button->SetAlignment(baCenter);
    grid->addWidget(button, 3, column++);
  }
  // A one-glyph test picture of black, white and grey on its transparent colour, up and
  // disabled.
  for (int i = 0; i < 2; ++i) {
    auto* button = new TKorpSpeedButton;
    button->setFixedSize(40, 30);
    button->SetGlyph(PlainGlyph());
    button->setEnabled(i == 0);
    grid->addWidget(button, 4, 5 + i);
  }
  // SetAlignment is not called here, so the button shows the control's default placement in a
  // width that leaves room to see it.
  auto* justified = new TKorpSpeedButton;
  justified->setFixedSize(120, 26);
  justified->SetGlyph(Glyph(20, true));
  justified->setText(QStringLiteral("Left justified"));
  grid->addWidget(justified, 4, 1, 1, 3);
  // Row 5 and column 9 are the first unused ones. They take up the spare room, which would
  // otherwise spread the buttons apart.
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(9, 1);
  return page;
}

// Row 0 shows one gradient at six angles, row 1 solid fills with the flat and disabled looks, row
// 2 the pressed look and two colour pickers.
QWidget* Gradients() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const int angles[] = {0, 45, 90, 135, 180, -45};
  int column = 0;
  for (int angle : angles) {
    auto* button = new TColorButton;
    button->setFixedSize(90, 60);
    button->SetFillGradient(true);
    // These numbers hold red in the lowest byte, as the names below show (0x00FFFF is yellow,
    // 0x800000 navy). The gradient therefore joins red to a light blue with blue FF, green D8 and
    // red A0.
    button->SetFillColor(0x0000FF);
    button->SetFillGradientColor(0xFFD8A0);
    button->SetFillGradientAngle(static_cast<float>(angle));
    button->SetCaptionAutoColor(true);
    // 0xB0 is the degree sign.
    button->setText(QString::number(angle) + QChar(0xB0));
    grid->addWidget(button, 0, column++);
  }
  // The first two greys differ by a single step around the middle of the range, so their automatic
  // caption colours can be compared.
  const std::pair<std::uint32_t, const char*> solids[] = {
      {0x808080, "$808080"}, {0x7F7F7F, "$7F7F7F"}, {0x00FFFF, "yellow"}, {0x800000, "navy"}};
  // Starts again at the left: the solid fills take columns 0 to 3, then flat and disabled continue
  // in 4 and 5.
  column = 0;
  for (const auto& [colour, name] : solids) {
    auto* button = new TColorButton;
    button->setFixedSize(90, 30);
    button->SetFillColor(colour);
    button->SetCaptionAutoColor(true);
    button->setText(QString::fromLatin1(name));
    grid->addWidget(button, 1, column++);
  }
  auto* flat = new TColorButton;
  flat->setFixedSize(90, 30);
  flat->SetFlat(true);
  flat->SetFillColor(0x40C040);
  flat->setText(QStringLiteral("flat"));
  grid->addWidget(flat, 1, column++);
  auto* disabled = new TColorButton;
  disabled->setFixedSize(90, 30);
  disabled->SetFillColor(0x40C040);
  disabled->setText(QStringLiteral("disabled"));
  disabled->setEnabled(false);
  grid->addWidget(disabled, 1, column++);
  auto* down = new TColorButton;
  down->setFixedSize(90, 30);
  down->SetDown(true);
  down->SetFillColor(0xC08040);
  down->SetCaptionAutoColor(true);
  down->setText(QStringLiteral("down"));
  grid->addWidget(down, 2, 0);
  // Colour pickers: a colour with a default entry, and the mixed state.
  auto* picker = new TKorpColorPicker;
  // QColor takes red, green and blue in that order, unlike the packed numbers given to the buttons
  // above.
  picker->SetSelectionColor(QColor(0xC4, 0x67, 0x62));
  picker->SetDefaultCaption(QStringLiteral("Transparent"));
  grid->addWidget(picker, 2, 1);
  auto* mixed = new TKorpColorPicker;
  mixed->SetMixed(true);
  grid->addWidget(mixed, 2, 2);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(6, 1);
  return page;
}

QWidget* SizeGrips() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  // The invalid QColor stands for "leave the palette alone", so the first box keeps its normal
  // background.
  const std::pair<QColor, const char*> backgrounds[] = {{QColor(), "on the face"},
                                                        {QColor(0x40, 0x80, 0xC0), "on blue"},
                                                        {QColor(0xF0, 0xE0, 0xB0), "on sand"}};
  for (const auto& [colour, name] : backgrounds) {
    auto* box = new QGroupBox(QString::fromLatin1(name));
    box->setFixedSize(160, 110);
    if (colour.isValid()) {
      QPalette palette = box->palette();
      palette.setColor(QPalette::Window, colour);
      box->setPalette(palette);
      // Without this the box would not paint the palette's window colour itself, and the grip
      // would not stand on the coloured ground.
      box->setAutoFillBackground(true);
    }
    auto* grip = new TSizeGrip(box);
    // Only the sand box gets an enlarged grip. The size is set before MoveToCorner, so that the
    // corner position is worked out from the final size.
    if (colour == QColor(0xF0, 0xE0, 0xB0)) grip->resize(32, 32);
    grip->MoveToCorner();
    row->addWidget(box, 0, Qt::AlignTop);
  }
  row->addStretch(1);
  return page;
}

// Shows four links: three share one strip of pictures and differ in state, the fourth has a single
// picture.
QWidget* WizardLinks() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  // Three cells of 24 x 24 side by side on a magenta ground.
  QImage strip(72, 24, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  {
    // The painter lives in its own block, so that it has finished with the strip before the links
    // receive it.
    QPainter painter(&strip);
    const QColor colours[] = {QColor(0x30, 0x70, 0xC0), QColor(0xA0, 0xA0, 0xA0),
                              QColor(0xE0, 0x60, 0x20)};
    for (int i = 0; i < 3; ++i) {
      painter.setBrush(colours[i]);
      painter.setPen(Qt::NoPen);
      // The circles start at 3, 27 and 51 and are 18 wide, which leaves 3 pixels of magenta on
      // each side of a cell.
      painter.drawEllipse(24 * i + 3, 3, 18, 18);
    }
  }
  const char* names[] = {"Normal", "Hot", "Disabled", "One image"};
  for (int i = 0; i < 4; ++i) {
    auto* link = new TKorpWizardLink;
    // The last link gets one 24 pixel picture in place of the strip.
    link->SetGlyph(i == 3 ? DrawImage(16, 24).toImage() : strip);
    link->SetCaption(QStringLiteral("&") + QString::fromLatin1(names[i]) + QStringLiteral(" link"));
    link->SetDescription(
        QStringLiteral("The description line sits below the title and wraps when it is "
                       "longer than the link is wide, so the link grows."));
    if (i == 1) MakeHot(link);
    if (i == 2) link->setEnabled(false);
    column->addWidget(link);
  }
  column->addStretch(1);
  page->setMinimumWidth(420);
  return page;
}

// Three boxes: one with headers and mixed item states, one without entries, one whose rows are
// painted by a callback.
QWidget* CheckListBoxes() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  auto* box = new TKorpCheckListBox;
  box->AddHeader(QStringLiteral("Persons"));
  box->AddItem(QStringLiteral("Anna Becker"));
  // AddItem answers a handle to the new entry, which goes straight into the call that sets its
  // state.
  box->SetChecked(box->AddItem(QStringLiteral("Carl Dorn")), true);
  box->SetItemEnabled(box->AddItem(QStringLiteral("Emil Fink (disabled)")), false);
  box->AddHeader(QStringLiteral("Families"));
  // Grayed states are allowed before the partly checked entry is made; the earlier entries use
  // only checked and unchecked.
  box->SetAllowGrayed(true);
  box->SetState(box->AddItem(QStringLiteral("Becker - Dorn")), Qt::PartiallyChecked);
  box->setCurrentRow(1);
  row->addWidget(box);
  // Nothing may be added to this box, as it is there to show the text for an empty list.
  auto* empty = new TKorpCheckListBox;
  empty->SetNoItemsText(QStringLiteral("There are no entries yet. Add one with the button below."));
  row->addWidget(empty);
  auto* painted = new TKorpCheckListBox;
  painted->AddItem(QStringLiteral("owner painted"));
  painted->AddItem(QStringLiteral("second"));
  // The callback paints the row's background and text itself. It writes the row number and not the
  // item's text, so a picture showing "row 0" proves that the callback was used.
  painted->SetOnDrawItem([](QPainter& painter, const QRect& rect, int itemRow) {
    painter.fillRect(rect.adjusted(1, 1, -1, -1),
                     itemRow == 0 ? QColor(0xE0, 0xF0, 0xE0) : QColor(0xF0, 0xE0, 0xE0));
    painter.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter,
                     QStringLiteral("row %1").arg(itemRow));
  });
  row->addWidget(painted);
  return page;
}

// Stacks a horizontal splitter with three panes above a vertical one with two; equal stretch
// factors share the height between them.
QWidget* Splitters() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* horizontal = new TKorpSplitterPanes(Qt::Horizontal);
  const QColor colours[] = {QColor(0xF0, 0xE0, 0xD0), QColor(0xD0, 0xE0, 0xF0),
                            QColor(0xE0, 0xF0, 0xD0)};
  for (int i = 0; i < 3; ++i) {
    auto* pane = new QLabel(QStringLiteral("pane %1").arg(i + 1));
    pane->setAlignment(Qt::AlignCenter);
    // A label does not fill its background by default, so the pane colour set below would not show
    // without this.
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, colours[i]);
    pane->setPalette(palette);
    horizontal->addWidget(pane);
  }
  // Handles are counted like the panes they precede: 2 is the one before the third pane, and the
  // one before the second stays plain for comparison. The panes must be added first, since the
  // handles come with them.
  horizontal->Splitter(2)->SetBeveled(true);
  horizontal->setHandleWidth(6);
  column->addWidget(Caption(QStringLiteral("plain handle, beveled handle")));
  column->addWidget(horizontal, 1);
  auto* vertical = new TKorpSplitterPanes(Qt::Vertical);
  for (int i = 0; i < 2; ++i) {
    auto* pane = new QLabel(i == 0 ? QStringLiteral("upper pane") : QStringLiteral("lower pane"));
    pane->setAlignment(Qt::AlignCenter);
    vertical->addWidget(pane);
  }
  // With two panes there is a single visible handle, number 1.
  vertical->Splitter(1)->SetBeveled(true);
  vertical->setHandleWidth(6);
  column->addWidget(vertical, 1);
  return page;
}

// Draws a 120 x 28 button picture: a rounded shape with centred text on pure green, the
// transparent colour.
QImage Picture(QColor colour, const QString& text) {
  QImage image(120, 28, QImage::Format_RGB32);
  image.fill(QColor(0, 255, 0));
  // Without smoothing: a soft edge would blend with the transparent colour.
  QPainter painter(&image);
  painter.setBrush(colour);
  painter.setPen(colour.darker(150));
  // The shape keeps about a pixel away from the edges and has rounded corners, so the corner
  // pixels stay pure green.
  painter.drawRoundedRect(QRectF(1.5, 1.5, 117, 25), 10, 10);
  QFont font = painter.font();
  // QPainter draws shapes without smoothing by default, but text may be smoothed, so the font has
  // to be told separately.
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 120, 28), Qt::AlignCenter, text);
  return image;
}

// Every button gets all four pictures, in different shades; only the state set afterwards decides
// which one is seen.
QWidget* GlyphButtons() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const char* states[] = {"normal", "mouse over", "pressed", "disabled"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new TGlyphButton;
    button->SetTransparent(true);
    button->SetBild_Button(Picture(QColor(0x30, 0x70, 0xC0), QStringLiteral("Back")));
    button->SetBild_MouseOver(Picture(QColor(0x40, 0x90, 0xF0), QStringLiteral("Back")));
    button->SetBild_Down(Picture(QColor(0x20, 0x40, 0x90), QStringLiteral("Back")));
    button->SetBild_Disabled(Picture(QColor(0xA0, 0xA0, 0xA0), QStringLiteral("Back")));
    if (i == 1) MakeHot(button);
    if (i == 2) MakePressed(button);
    if (i == 3) button->SetEnabled(false);
    // Freezes the size the button has once its pictures are set, so that the grid cannot stretch
    // it.
    button->setFixedSize(button->size());
    grid->addWidget(Caption(QString::fromLatin1(states[i])), 0, i);
    grid->addWidget(button, 1, i);
  }
  grid->setRowStretch(2, 1);
  return page;
}

// Shows a horizontal control bar holding two tool bars and a vertical one holding a single tool
// bar.
QWidget* ControlBars() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  // Makes a tool bar with four actions whose icons are numbered from first on: 16 gives 16 to 19,
  // 40 gives 40 to 43.
  const auto toolBar = [](int first) {
    auto* bar = new QToolBar;
    for (int i = 0; i < 4; ++i)
      bar->addAction(Images().ButtonIcon(first + i), QStringLiteral("Command"));
    return bar;
  };
  auto* horizontal = new TKorpControlBar(Qt::Horizontal);
  horizontal->AddBar(toolBar(16));
  horizontal->AddBar(toolBar(40));
  horizontal->setFixedHeight(36);
  column->addWidget(horizontal);
  auto* row = new QHBoxLayout;
  auto* vertical = new TKorpControlBar(Qt::Vertical);
  vertical->AddBar(toolBar(20));
  vertical->setFixedWidth(36);
  row->addWidget(vertical);
  // Takes the rest of the row, which keeps the vertical bar at the left edge.
  row->addStretch(1);
  column->addLayout(row, 1);
  return page;
}

}  // namespace

// Answers 2 for bad arguments, 1 when the folder or a picture cannot be written, 0 after all
// pictures are saved, and otherwise the result of the event loop.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString grabFolder;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    // The folder must follow the option; a final --grab without one falls through to the usage
    // text. If the option is repeated, the last folder counts.
    if (arguments[i] == QStringLiteral("--grab") && i + 1 < arguments.size()) {
      grabFolder = arguments[++i];
    } else {
      QTextStream(stderr) << "usage: controls-gallery [--grab FOLDER]\n";
      return 2;
    }
  }
  QTabWidget window;
  window.setWindowTitle(QStringLiteral("Own controls"));
  // The names serve twice, as tab titles and as part of the picture file names, so they should
  // stay usable in both.
  const std::pair<const char*, QWidget* (*)()> sections[] = {{"speed-buttons", SpeedButtons},
                                                             {"colour-buttons", Gradients},
                                                             {"size-grips", SizeGrips},
                                                             {"wizard-links", WizardLinks},
                                                             {"check-list-boxes", CheckListBoxes},
                                                             {"splitters", Splitters},
                                                             {"glyph-buttons", GlyphButtons},
                                                             {"control-bars", ControlBars}};
  // Building the pages also fills the AfterShow queue, so this has to come before the queue is
  // run.
  for (const auto& [name, make] : sections) window.addTab(make(), QString::fromLatin1(name));
  window.resize(900, 420);
  window.show();
  // Every page once on the screen, so that the hot and pressed looks find shown widgets.
  for (int i = 0; i < window.count(); ++i) {
    window.setCurrentIndex(i);
    QApplication::processEvents();
  }
  // Runs after the loop above, when each page has been laid out and the widget centres are final.
  for (const auto& work : AfterShow()) work();
  window.setCurrentIndex(0);
  // Without a folder the window stays open until the user closes it; everything below is for
  // --grab alone.
  if (grabFolder.isEmpty()) return app.exec();

  // mkpath also makes missing parent folders and succeeds when the folder already exists.
  if (!QDir().mkpath(grabFolder)) {
    QTextStream(stderr) << "cannot make " << grabFolder << "\n";
    return 1;
  }
  for (int i = 0; i < window.count(); ++i) {
    window.setCurrentIndex(i);
    // Lets the page switch and its pending layout and paint events finish before the picture is
    // taken.
    QApplication::processEvents();
    // The first page becomes "01-speed-buttons.png"; the two digits keep the files in tab order
    // when sorted by name.
    const QString file = QDir(grabFolder)
                             .filePath(QStringLiteral("%1-%2.png")
                                           .arg(i + 1, 2, 10, QLatin1Char('0'))
                                           .arg(window.tabText(i)));
    // Grabs the page alone, without the tab bar, and save takes the format from the .png ending.
    // The first failure ends the run and leaves the earlier pictures in place.
    if (!window.widget(i)->grab().save(file)) {
      QTextStream(stderr) << "cannot write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
