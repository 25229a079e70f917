// The chart window's frames block: fill (transparent, solid, gradient with its angle, the
// decorative frames, a picture file), outline width and colour, drop shadow, margins and
// hanging indent of the selected frames.
#include "chartwindow/Graph.h"

#include "app/FileDialogs.h"
#include "app/Fonts.h"
#include "app/Guard.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/controls/HintMenu.h"
#include "app/controls/KorpColorPicker.h"
#include "app/controls/KorpSpeedButton.h"
#include "chart/FramePictures.h"
#include "chart/LayoutContext.h"
#include "chartwindow/FrameAppearance.h"
#include "chartwindow/LayoutColorQt.h"
#include "chartwindow/LayoutSettings.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "output/PictureService.h"
#include "output/ShadowFuncs.h"
#include "output/qt/BitmapQImage.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

QString GraphFramesText(int number) { return AnsiToQString(LangText(number)); }

// The menu owns the action. The one number serves twice: as the language text shown now and as the
// tag stored with the action. The caller still has to connect the triggered signal.
QAction* MenuItem(QMenu* menu, const char* name, int tag) {
  QAction* action = menu->addAction(GraphFramesText(tag));
  action->setObjectName(QString::fromLatin1(name));
  SetTextTag(action, tag);
  return action;
}

// A raised button of the block that drops its menu down: its caption and the arrow.
TKorpSpeedButton* BlockButton(QWidget* parent, const char* name, int tag) {
  // The parent owns the button and nothing is connected here. CreateFrameBlock wires the click,
  // and the handler opens the menu, since the arrow set below belongs only to the button's look.
  auto* button = new TKorpSpeedButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(GraphFramesText(tag));
  SetTextTag(button, tag);
  button->SetHasDropdownArrow(true);
  button->SetMargin(4);
  button->setMinimumWidth(88);
  button->setFixedHeight(22);
  return button;
}

// A defaultTag of 0 leaves the picker's default caption untouched, as for both gradient colours
// and the shadow colour. The two pickers that pass a number, fill and outline, are also the two
// whose OnDefaultSelect is connected in CreateFrameBlock.
TKorpColorPicker* Picker(QWidget* parent, const char* name, int defaultTag) {
  auto* picker = new TKorpColorPicker(parent);
  picker->setObjectName(QString::fromLatin1(name));
  if (defaultTag > 0) picker->SetDefaultCaption(GraphFramesText(defaultTag));
  picker->setFixedHeight(22);
  return picker;
}

// Closes the menu that holds a grid and every menu above it.
void CloseMenus(QWidget* widget) {
  // Clicking a button inside a QWidgetAction does not close the menu around it, so the grids do it
  // here. The walk follows the parents: button, holder, submenu, main menu, and on to the form,
  // hiding whatever is a QMenu on the way.
  for (QWidget* each = widget; each; each = each->parentWidget())
    if (auto* menu = qobject_cast<QMenu*>(each)) menu->hide();
}

// The picture formats the file dialog offers for a frame's own picture.
std::set<AnsiString> PictureFormats() {
  // Names are lower-cased so that lookups need one spelling only. The reader may report just the
  // short form: with "jpg" alone in its list, the set ends up with both "jpg" and "jpeg".
  std::set<AnsiString> formats;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) formats.insert(format.toLower().toStdString());
  if (formats.count("jpg")) formats.insert("jpeg");
  if (formats.count("tif")) formats.insert("tiff");
  return formats;
}

// The arrow that shows where a grid item's shadow falls.
QString ShadowArrow(int tag) {
  // Both parts of the offset must lie between -1 and 1, because each is shifted by one to index
  // the table, row by y and column by x. An offset of x 1 and y 1 reads arrows[2][2], the arrow to
  // the lower right; 0 and 0 reads the dot in the middle.
  const TShadowOffset offset = ShadowOfGridTag(tag);
  static const char16_t* arrows[3][3] = {{u"\u2196", u"\u2191", u"\u2197"},
                                         {u"\u2190", u"\u25CF", u"\u2192"},
                                         {u"\u2199", u"\u2193", u"\u2198"}};
  return QString::fromUtf16(arrows[int(offset.y) + 1][int(offset.x) + 1]);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Making the frames block

void TGraphForm::CreateFrameBlock(QVBoxLayout* panel) {
  // Both wrappers keep their own copy of the handler, since the connections outlive this method,
  // and run it through RunGuarded. A Qt slot must not let an exception escape into the event loop.
  // colorSlot does the same for signals that carry a colour.
  auto guarded = [](std::function<void()> handler) { return [handler] { RunGuarded(handler); }; };
  auto colorSlot = [](std::function<void(const QColor&)> handler) {
    return [handler](const QColor& color) { RunGuarded([&] { handler(color); }); };
  };
  // The label is taken from KorpHeaders and only moved into this panel, so it has to exist before
  // this method runs.
  QLabel* header = KorpHeaders[3];
  header->setParent(PanelEdit);
  header->setText(GraphFramesText(5600));
  SetTextTag(header, 5600);
  panel->addWidget(header);

  // SyncEditPanel takes a set FrameBlock as the sign that the controls exist and then uses them
  // without further checks. It must therefore not run between this line and the end of the method.
  FrameBlock = new QWidget(PanelEdit);
  FrameBlock->setObjectName(QStringLiteral("FrameBlock"));
  auto* grid = new QGridLayout(FrameBlock);
  grid->setContentsMargins(0, 2, 0, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  FrameFillStyle = BlockButton(FrameBlock, "FrameFillStyle", 3678);
  FrameFillSolid = Picker(FrameBlock, "FrameFillSolid", 3677);
  FrameFillColor1 = Picker(FrameBlock, "FrameFillColor1", 0);
  FrameFillColor1->setToolTip(GraphFramesText(3673));
  FrameFillColor2 = Picker(FrameBlock, "FrameFillColor2", 0);
  FrameFillColor2->setToolTip(GraphFramesText(3674));
  FrameFillAngleButton = new TKorpSpeedButton(FrameBlock);
  FrameFillAngleButton->setObjectName(QStringLiteral("FrameFillAngleButton"));
  FrameFillAngleButton->SetAlignment(baCenter);
  FrameFillAngleButton->setText(QStringLiteral("\u2220"));
  FrameFillAngleButton->setToolTip(GraphFramesText(5669));
  FrameFillAngleButton->setFixedSize(24, 22);
  // The solid picker and the three gradient controls share one grid cell. SyncEditPanel shows
  // either the first or the other three, and the stretch at the end keeps whichever is visible at
  // the left.
  auto* fillRow = new QHBoxLayout;
  fillRow->setSpacing(2);
  for (QWidget* control : std::initializer_list<QWidget*>{FrameFillSolid, FrameFillColor1, FrameFillColor2,
                                                          FrameFillAngleButton})
    fillRow->addWidget(control);
  fillRow->addStretch(1);
  grid->addWidget(FrameFillStyle, 0, 0);
  grid->addLayout(fillRow, 0, 1);
  FrameLineButton = BlockButton(FrameBlock, "FrameLineButton", 3680);
  FrameLineColor = Picker(FrameBlock, "FrameLineColor", 5616);
  grid->addWidget(FrameLineButton, 1, 0);
  grid->addWidget(FrameLineColor, 1, 1, Qt::AlignLeft);
  FrameShadowButton = BlockButton(FrameBlock, "FrameShadowButton", 3690);
  FrameShadowColor = Picker(FrameBlock, "FrameShadowColor", 0);
  grid->addWidget(FrameShadowButton, 2, 0);
  grid->addWidget(FrameShadowColor, 2, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  panel->addWidget(FrameBlock);

  // The style menu with the decorative grid.
  FrameStyleMenu = new TKorpHintMenu(this);
  FrameStyleMenu->setObjectName(QStringLiteral("FrameStyleMenu"));
  keinRahmen1 = MenuItem(FrameStyleMenu, "keinRahmen1", 3677);
  Vollfarbe1 = MenuItem(FrameStyleMenu, "Vollfarbe1", 3670);
  Farbverlauf1 = MenuItem(FrameStyleMenu, "Farbverlauf1", 3671);
  Schmuckrahmen2 = FrameStyleMenu->addMenu(GraphFramesText(3672));
  Schmuckrahmen2->setObjectName(QStringLiteral("Schmuckrahmen2"));
  SetTextTag(Schmuckrahmen2->menuAction(), 3672);
  {
    auto* holder = new QWidget(Schmuckrahmen2);
    auto* cells = new QGridLayout(holder);
    cells->setContentsMargins(2, 2, 2, 2);
    cells->setSpacing(1);
    // The columns form the outer loop, so DecorativeButtons is filled column by column.
    // DecorativeItemText takes the column first, while addWidget below takes the row first.
    for (int column = 0; column < DecorativeColumns; ++column)
      for (int row = 0; row < DecorativeRows; ++row) {
        const AnsiString item = DecorativeItemText(column, row);
        auto* button = new QToolButton(holder);
        button->setObjectName(AnsiToQString(item));
        button->setText(AnsiToQString(item));
        // The item's text is kept as a property as well, because Schmuckrahmen1Click clears the
        // visible text once the preview is drawn and reads the item from here.
        button->setProperty("item", AnsiToQString(item));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(60, 50));
        button->setFixedSize(64, 54);
        button->setAutoRaise(true);
        // The item is captured by value, as the loop variable is gone when the click comes. The
        // menus are closed before the edit lays the chart out again.
        connect(button, &QToolButton::clicked, this, [this, button, item] {
          CloseMenus(button);
          RunGuarded([&] { Schmuckrahmen2Click(item); });
        });
        cells->addWidget(button, row, column);
        DecorativeButtons.push_back(button);
      }
    auto* action = new QWidgetAction(Schmuckrahmen2);
    action->setDefaultWidget(holder);
    Schmuckrahmen2->addAction(action);
  }
  eigenesBild1 = MenuItem(FrameStyleMenu, "eigenesBild1", 3675);
  QAction* more = FrameStyleMenu->addSection(GraphFramesText(1953));
  SetTextTag(more, 1953);
  MarginsButton = MenuItem(FrameStyleMenu, "MarginsButton", 1955);
  HngenderEinzug1 = MenuItem(FrameStyleMenu, "HngenderEinzug1", 1954);
  // The previews of the decorative grid are made when the menu is about to open, not here, so
  // creating the window does not wait for the pictures to be rasterized.
  connect(FrameStyleMenu, &QMenu::aboutToShow, this, guarded([this] { Schmuckrahmen1Click(); }));
  connect(keinRahmen1, &QAction::triggered, this, guarded([this] { keinRahmen1Click(); }));
  connect(Vollfarbe1, &QAction::triggered, this, guarded([this] { Vollfarbe1Click(); }));
  connect(Farbverlauf1, &QAction::triggered, this, guarded([this] { Farbverlauf1Click(); }));
  connect(eigenesBild1, &QAction::triggered, this, guarded([this] { eigenesBild1Click(); }));
  connect(MarginsButton, &QAction::triggered, this, guarded([this] { MarginsButtonClick(); }));
  connect(HngenderEinzug1, &QAction::triggered, this, guarded([this] { Indent1Click(); }));

  // The outline widths.
  LineWidthMenu1 = new TKorpHintMenu(this);
  LineWidthMenu1->setObjectName(QStringLiteral("LineWidthMenu1"));
  QAction* none = MenuItem(LineWidthMenu1, "keineUmrisslinie1", 5616);
  // The 0 makes the item's data valid, so that the loop below connects this entry like the widths;
  // choosing it calls MenuItem21Click(0).
  none->setData(0);
  QAction* widths = LineWidthMenu1->addSection(GraphFramesText(5604));
  SetTextTag(widths, 5604);
  for (const TLineWidthItem& width : LineWidthItems()) {
    if (!width.visible) continue;
    QAction* action = LineWidthMenu1->addAction(QString::fromLatin1(width.caption));
    action->setStatusTip(GraphFramesText(30490));
    action->setData(width.width);
  }
  // The width travels in the item's data.
  for (QAction* action : LineWidthMenu1->actions()) {
    // The section title is an action of the menu too, but it carries no data and so gets no
    // handler.
    if (!action->data().isValid()) continue;
    const int tenths = action->data().toInt();
    connect(action, &QAction::triggered, this, guarded([this, tenths] { MenuItem21Click(tenths); }));
  }

  // The shadows with their two grids.
  ShadowMenu = new TKorpHintMenu(this);
  ShadowMenu->setObjectName(QStringLiteral("ShadowMenu"));
  keinSchatten1 = MenuItem(ShadowMenu, "keinSchatten1", 3691);
  // The first pass builds the hard shadows and the second the soft ones. The passes differ only in
  // caption, object name and the tags that ShadowGridTags returns.
  for (bool soft : {false, true}) {
    QMenu* sub = ShadowMenu->addMenu(GraphFramesText(soft ? 3693 : 3692));
    sub->setObjectName(soft ? QStringLiteral("weicherSchatten1") : QStringLiteral("harterSchatten1"));
    SetTextTag(sub->menuAction(), soft ? 3693 : 3692);
    auto* holder = new QWidget(sub);
    auto* cells = new QGridLayout(holder);
    cells->setContentsMargins(2, 2, 2, 2);
    cells->setSpacing(1);
    const auto tags = ShadowGridTags(soft);
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        const int tag = tags[row][column];
        auto* button = new QToolButton(holder);
        // The grid's tags are negative, and the sign is turned so that the object name holds plain
        // digits: tag -15 gives "N32_15". The property set below keeps the tag with its sign.
        button->setObjectName(QStringLiteral("N32_%1").arg(-tag));
        button->setText(ShadowArrow(tag));
        button->setProperty("tag", tag);
        button->setFixedSize(32, 28);
        button->setAutoRaise(true);
        // No offset and no blur would cast no visible shadow.
        button->setEnabled(tag != -15);
        connect(button, &QToolButton::clicked, this, [this, button, tag] {
          CloseMenus(button);
          RunGuarded([&] { N32Click(tag); });
        });
        cells->addWidget(button, row, column);
        ShadowButtons.push_back(button);
      }
    auto* action = new QWidgetAction(sub);
    action->setDefaultWidget(holder);
    sub->addAction(action);
  }
  weitereEinstellungen1 = MenuItem(ShadowMenu, "weitereEinstellungen1", 3694);
  connect(keinSchatten1, &QAction::triggered, this, guarded([this] { keinSchatten1Click(); }));
  connect(weitereEinstellungen1, &QAction::triggered, this, guarded([this] { weitereEinstellungen1Click(); }));

  // The angle panel: a pop-up, so that a press outside closes it.
  Panel2 = new QFrame(this, Qt::Popup);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::Box);
  auto* angle = new QHBoxLayout(Panel2);
  angle->setContentsMargins(6, 4, 4, 4);
  auto* angleLabel = new QLabel(GraphFramesText(5669), Panel2);
  angleLabel->setObjectName(QStringLiteral("FrameFillAngleLabel"));
  SetTextTag(angleLabel, 5669);
  angle->addWidget(angleLabel);
  FrameFillAngle = new QSlider(Qt::Horizontal, Panel2);
  FrameFillAngle->setObjectName(QStringLiteral("FrameFillAngle"));
  // Both ends of the range can be chosen, so SetFramesGradientAngle may be given 0 as well as 360.
  FrameFillAngle->setRange(0, 360);
  FrameFillAngle->setTickInterval(45);
  FrameFillAngle->setTickPosition(QSlider::TicksBelow);
  FrameFillAngle->setMinimumWidth(150);
  angle->addWidget(FrameFillAngle);
  SpeedButton5 = new TKorpSpeedButton(Panel2);
  SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
  SpeedButton5->setText(QStringLiteral("x"));
  SpeedButton5->SetFlat(true);
  SpeedButton5->SetAlignment(baCenter);
  angle->addWidget(SpeedButton5);
  Panel2->hide();

  // The signals are connected after the controls have their ranges and captions, so setting those
  // up cannot reach a handler and edit the selected frames.
  connect(FrameFillStyle, &QAbstractButton::clicked, this, guarded([this] { FrameFillStyleClick(); }));
  connect(FrameLineButton, &QAbstractButton::clicked, this, guarded([this] { FrameLineButtonClick(); }));
  connect(FrameShadowButton, &QAbstractButton::clicked, this, guarded([this] { FrameShadowButtonClick(); }));
  connect(FrameFillAngleButton, &QAbstractButton::clicked, this, guarded([this] { FrameFillAngleButtonLeftClick(); }));
  connect(SpeedButton5, &QAbstractButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
  connect(FrameFillAngle, &QSlider::valueChanged, this, [this](int value) { RunGuarded([&] { TrackBar1Change(value); }); });
  connect(FrameFillSolid, &TKorpColorPicker::OnChange, this, colorSlot([this](const QColor& c) { FrameFillSolidChange(c); }));
  connect(FrameFillSolid, &TKorpColorPicker::OnDefaultSelect, this, guarded([this] { FrameFillSolidDefaultSelect(); }));
  connect(FrameFillColor1, &TKorpColorPicker::OnChange, this, colorSlot([this](const QColor& c) { FrameFillColor1Change(c); }));
  connect(FrameFillColor2, &TKorpColorPicker::OnChange, this, colorSlot([this](const QColor& c) { FrameFillColor2Change(c); }));
  connect(FrameLineColor, &TKorpColorPicker::OnChange, this, colorSlot([this](const QColor& c) { FrameLineColorChange(c); }));
  connect(FrameLineColor, &TKorpColorPicker::OnDefaultSelect, this, guarded([this] { FrameLineColorDefaultSelect(); }));
  connect(FrameShadowColor, &TKorpColorPicker::OnChange, this, colorSlot([this](const QColor& c) { FrameShadowColorChange(c); }));
}

// ---------------------------------------------------------------------------------------
// The buttons and their menus

void TGraphForm::ApplyToFrames(const std::function<void(const TFrameList&)>& edit) {
  // The edit runs at once on the live selection, so callers may capture their arguments by
  // reference. If it throws, the refresh below is skipped and the exception goes on to the guard
  // around the slot. With an empty selection the refresh still takes place.
  edit(selection_.SelectedFrames);
  RefreshAfterEdit();
}

void TGraphForm::FrameFillStyleClick() {
  // The menu opens at the button's lower right corner. popup returns at once, unlike exec, so the
  // choice arrives later through the actions' triggered signals. The outline and shadow buttons
  // work the same way.
  FrameStyleMenu->popup(FrameFillStyle->mapToGlobal(QPoint(FrameFillStyle->width(), FrameFillStyle->height())));
}

void TGraphForm::FrameLineButtonClick() {
  LineWidthMenu1->popup(FrameLineButton->mapToGlobal(QPoint(FrameLineButton->width(), FrameLineButton->height())));
}

void TGraphForm::FrameShadowButtonClick() {
  ShadowMenu->popup(FrameShadowButton->mapToGlobal(QPoint(FrameShadowButton->width(), FrameShadowButton->height())));
}

void TGraphForm::Schmuckrahmen1Click() {
  // The picture service comes from the layout on show, and from the main window when there is no
  // layout or its context has none. It may still be null afterwards, which the drawing below
  // checks.
  const TLayoutContext* context = Output() && Output()->Layout() ? Output()->Layout()->Context() : nullptr;
  IPictureService* pictures = context ? context->pictures : nullptr;
  if (!pictures)
    if (TMainForm* main = MainForm()) pictures = main->LayoutContext().pictures;
  for (QToolButton* button : DecorativeButtons) {
    // The hint in the current language, also for a preview made before a change of it.
    button->setToolTip(GraphFramesText(30901));
    button->setStatusTip(GraphFramesText(30901));
    // A preview is drawn once per button. Later openings of the menu only renew the hints above
    // and skip the rasterizing.
    if (button->property("previewed").toBool()) continue;
    const AnsiString item = QStringToAnsi(button->property("item").toString());
    const TDecorativeItem decorative = ParseDecorativeItem(item);
    // The raster is clear where the picture draws nothing: it goes over white first.
    QImage preview(60, 50, QImage::Format_ARGB32);
    preview.fill(Qt::white);
    // The built-in pictures are looked up without the first character of the item's picture name.
    // The raster is asked for at 59 by 49 and drawn from the top left corner, so the last column
    // and row of the 60 by 50 preview stay white.
    if (const auto svg = BuiltInFramePictureSvg(AnsiView(decorative.pictureName).substr(1)); svg && pictures) {
      const Bitmap raster = pictures->RasterizeSvg(*svg, 59, 49);
      QPainter painter(&preview);
      painter.drawImage(0, 0, BitmapToQImage(raster));
    }
    // RecolorBitmap changes a Bitmap in place, so the preview is converted, recoloured and
    // converted back. This has to follow the painting over white, because white is one of the
    // colours passed in.
    Bitmap bitmap = QImageToBitmap(preview);
    RecolorBitmap(bitmap, TLayoutColor::FromRRGGBB(0xF0F0F0).ToWindowsColor(),
                  TLayoutColor::White().ToWindowsColor(), decorative.color.ToWindowsColor());
    const QImage recoloured = BitmapToQImage(bitmap);
    button->setIcon(QIcon(QPixmap::fromImage(recoloured)));
    button->setProperty("preview", recoloured);
    // Set only after the icon is in place: if a step above throws, the button stays unmarked and
    // is tried again the next time the menu opens.
    button->setProperty("previewed", true);
    button->setText(QString());
  }
  decorativePreviewsMade_ = true;
}

// The menu commands need no busy_ check. SyncEditPanel changes at most whether an action is
// enabled, and that does not emit triggered.
void TGraphForm::keinRahmen1Click() { ApplyToFrames(SetFramesTransparent); }
void TGraphForm::Vollfarbe1Click() { ApplyToFrames(SetFramesSolid); }
void TGraphForm::Farbverlauf1Click() { ApplyToFrames(SetFramesGradient); }

void TGraphForm::Schmuckrahmen2Click(const AnsiString& item) {
  ApplyToFrames([&](const TFrameList& frames) { ApplyDecorativeFrame(frames, item); });
}

void TGraphForm::eigenesBild1Click() {
  // The dialog's filter is built from the formats Qt can read here, so the choice depends on the
  // image plugins installed.
  TFileDialogRequest request;
  request.caption = GraphFramesText(3675);
  request.filters = MediaFileFilter(PictureFormats());
  // The frames are set directly instead of through ApplyToFrames, since the refresh below has to
  // run on both ways out; going through it would refresh twice after a choice.
  if (const auto answer = CurrentFileDialogs().OpenFile(request)) {
    const AnsiString file = PathToAnsi(std::filesystem::path(answer->fileName.toStdString()));
    SetFramesOwnPicture(selection_.SelectedFrames, file);
  }
  // Marked and laid out again also when cancelled.
  RefreshAfterEdit();
}

// ---------------------------------------------------------------------------------------
// The pickers and the angle

void TGraphForm::FrameFillSolidChange(const QColor& color) {
  // While SyncEditPanel loads the pickers, busy_ is set and a change signal means a value being
  // displayed, not chosen. Without this check, displaying a selection could write the summary's
  // colour back into its frames. The other pickers' handlers check for the same reason.
  if (busy_) return;
  ApplyToFrames([&](const TFrameList& frames) { SetFramesFillColor(frames, FromQColor(color)); });
}

void TGraphForm::FrameFillSolidDefaultSelect() {
  // The picker's default entry and the menu's keinRahmen1 share the caption 3677 but run different
  // edits: SetFramesNoFill here, SetFramesTransparent there.
  if (busy_) return;
  ApplyToFrames(SetFramesNoFill);
}

// The first gradient colour is the one SyncEditPanel reads back as the summary's fillColor; the
// second comes back as gradientColor.
void TGraphForm::FrameFillColor1Change(const QColor& color) {
  if (busy_) return;
  ApplyToFrames([&](const TFrameList& frames) { SetFramesGradientColor1(frames, FromQColor(color)); });
}

void TGraphForm::FrameFillColor2Change(const QColor& color) {
  if (busy_) return;
  ApplyToFrames([&](const TFrameList& frames) { SetFramesGradientColor2(frames, FromQColor(color)); });
}

void TGraphForm::FrameFillAngleButtonLeftClick() {
  // The size must be settled before the move, which uses the panel's width to line up the right
  // edges. With a button 24 wide and a panel 240 wide, the panel starts 216 to the left of the
  // button's left edge.
  Panel2->adjustSize();
  Panel2->move(FrameFillAngleButton->mapToGlobal(QPoint(FrameFillAngleButton->width() - Panel2->width(),
                                                        FrameFillAngleButton->height())));
  Panel2->show();
  // The focus is given after show, so that the arrow keys turn the angle without a click on the
  // slider first.
  FrameFillAngle->setFocus();
}

void TGraphForm::TrackBar1Change(int angle) {
  // QSlider reports a new value when it is set by code too, so the setValue in SyncEditPanel lands
  // here. Without the check, merely selecting frames with differing angles would give them all the
  // one in the summary. While the user drags, the edit and the refresh run for every value
  // reported.
  if (busy_) return;
  ApplyToFrames([&](const TFrameList& frames) { SetFramesGradientAngle(frames, angle); });
}

void TGraphForm::SpeedButton5Click() { Panel2->hide(); }

// ---------------------------------------------------------------------------------------
// Outline and shadow

void TGraphForm::MenuItem21Click(int width) {
  ApplyToFrames([&](const TFrameList& frames) { ApplyOutlineWidth(frames, width); });
}

void TGraphForm::FrameLineColorChange(const QColor& color) {
  if (busy_) return;
  ApplyToFrames([&](const TFrameList& frames) { SetFramesLineColor(frames, FromQColor(color)); });
}

void TGraphForm::FrameLineColorDefaultSelect() {
  // The menu entry with the same caption, 5616, goes through ApplyOutlineWidth with 0; the
  // picker's default entry calls SetFramesNoLine instead.
  if (busy_) return;
  ApplyToFrames(SetFramesNoLine);
}

void TGraphForm::keinSchatten1Click() { ApplyToFrames(SetFramesNoShadow); }

void TGraphForm::N32Click(int tag) {
  // The tag alone tells ApplyShadowTag what to cast: hard and soft grids both end here, and the
  // button passes nothing else.
  ApplyToFrames([&](const TFrameList& frames) { ApplyShadowTag(frames, tag); });
}

void TGraphForm::FrameShadowColorChange(const QColor& color) {
  if (busy_) return;
  ApplyToFrames([&](const TFrameList& frames) { SetFramesShadowColor(frames, FromQColor(color)); });
}

void TGraphForm::Indent1Click() {
  // The dialog starts with the text CommonIndentText finds for the selected frames, and the answer
  // is written into the same variable. Cancelling leaves without an edit or a refresh.
  QString answer = AnsiToQString(CommonIndentText(selection_.SelectedFrames));
  if (!AskForText(5978, answer)) return;
  // The indent is stored in the layout file, so it marks the layout as every other edit.
  ApplyToFrames([&](const TFrameList& frames) { SetFramesIndent(frames, QStringToAnsi(answer)); });
}

// ---------------------------------------------------------------------------------------
// The frames block from the selection

void TGraphForm::SyncEditPanel() {
  if (!FrameBlock) return;
  // The earlier state is restored at the end instead of being cleared, so a caller that had
  // already set busy_ keeps its protection after this call.
  const bool wasBusy = busy_;
  busy_ = true;
  const TFrameFillSummary frames = SummarizeFrames(selection_.SelectedFrames);
  const bool any = frames.anyFrame;
  FrameFillStyle->setEnabled(any);
  // The solid picker stays visible in every state but the gradient one, yet can be used only for a
  // solid fill or when a shaded picture is among the frames. With no fill it is shown disabled and
  // mixed.
  FrameFillSolid->setVisible(frames.state != TFillState::Gradient);
  FrameFillSolid->setEnabled(frames.state == TFillState::Solid || frames.anyShadedPicture);
  const bool gradient = frames.state == TFillState::Gradient;
  FrameFillColor1->setVisible(gradient);
  FrameFillColor2->setVisible(gradient);
  FrameFillAngleButton->setVisible(gradient);
  // Picture frames take no outline width. The colour picker below can still be enabled for them,
  // because for a shaded picture it stands for the second shading colour.
  FrameLineButton->setEnabled(any && frames.state != TFillState::Picture);
  FrameLineColor->setEnabled(frames.anyLine || frames.lineColor.has_value() || frames.anyShadedPicture);
  FrameShadowButton->setEnabled(any);
  FrameShadowColor->setEnabled(frames.anyShadow || frames.shadowColor.has_value());
  FrameContentsButton->setEnabled(any);
  MarginsButton->setEnabled(any);

  // Only the controls that the state makes visible are loaded. For a picture the solid picker
  // shows the first shading colour, or mixed when no picture is shaded.
  switch (frames.state) {
    case TFillState::Solid: FrameFillSolid->SetSelectionColor(ToQColor(frames.fillColor)); break;
    case TFillState::Picture:
      if (frames.anyShadedPicture) FrameFillSolid->SetSelectionColor(ToQColor(frames.shadingColor1));
      else FrameFillSolid->SetMixed(true);
      break;
    case TFillState::Gradient:
      FrameFillColor1->SetSelectionColor(ToQColor(frames.fillColor));
      FrameFillColor2->SetSelectionColor(ToQColor(frames.gradientColor));
      FrameFillAngle->setValue(frames.gradientAngle);
      break;
    case TFillState::None: FrameFillSolid->SetMixed(true); break;
  }
  // The second shading colour wins when the summary has no line colour or its state is Picture.
  // With a solid state, a shaded picture and a red line, both tests fail and red is shown; the
  // same summary with the state Picture shows shadingColor2.
  const bool onlyShaded = frames.anyShadedPicture && !frames.lineColor;
  if (onlyShaded || (frames.state == TFillState::Picture && frames.anyShadedPicture))
    FrameLineColor->SetSelectionColor(ToQColor(frames.shadingColor2));
  else if (frames.lineColor) FrameLineColor->SetSelectionColor(ToQColor(*frames.lineColor));
  else FrameLineColor->SetMixed(true);
  // The summary holds a shadow colour only as an optional value; without one the picker shows
  // mixed, even when anyShadow has enabled it above.
  if (frames.shadowColor) FrameShadowColor->SetSelectionColor(ToQColor(*frames.shadowColor));
  else FrameShadowColor->SetMixed(true);
  busy_ = wasBusy;
}
