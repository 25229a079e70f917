/*
 * Shows a colour on a button and lets the user pick another from a drop-down menu. A click builds
 * a fresh menu, so the caption, the marked cell and the mixed state are those of that moment, and
 * the menu is discarded when it hides. Each entry closes the menu first and then reports: colours
 * go through PickColor, which stores and emits, and the default entry through PickDefault, which
 * only emits.
 */
#include "app/controls/KorpColorPicker.h"

#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QWidgetAction>

namespace {

// The caption of the "more colours" entry.
constexpr int MoreColorsText = 5619;

}  // namespace

// The values carry no alpha byte. QColor::fromRgb ignores that and makes them opaque, so they
// should be turned into a QColor before being compared with one.
const std::array<QRgb, 40>& TKorpColorPicker::PaletteColors() {
  static const std::array<QRgb, 40> colors = {
      0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,  //
      0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,  //
      0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,  //
      0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,  //
      0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF};
  return colors;
}

TKorpColorPicker::TKorpColorPicker(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  connect(this, &QToolButton::clicked, this, [this] { DropDown(); });
}

void TKorpColorPicker::SetSelectionColor(const QColor& color) {
  color_ = color;
  mixed_ = false;
  update();
}

// The stored colour is not touched: SelectionColor still returns it while mixed, and
// SetMixed(false) shows it again.
void TKorpColorPicker::SetMixed(bool mixed) {
  mixed_ = mixed;
  update();
}

QSize TKorpColorPicker::sizeHint() const { return {40, 22}; }

void TKorpColorPicker::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Text and icon are emptied so that the style draws just the button's frame and face, with the
  // swatch painted on top.
  option.text.clear();
  option.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  // The far edges lose one pixel more because drawRect's outline falls one pixel beyond the
  // rectangle's width and height. At 40 x 22 the outline spans x 4 to 35 and y 4 to 17, leaving 4
  // pixels on every side.
  const QRect swatch = rect().adjusted(4, 4, -5, -5);
  if (mixed_) {
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(swatch, Qt::AlignCenter, QStringLiteral("?"));
    return;
  }
  painter.fillRect(swatch, isEnabled() ? color_ : palette().color(QPalette::Disabled, QPalette::Button));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(swatch);
}

// Emits even when the picked colour equals the current one. The state is updated first, so a
// handler already sees the new colour and no mixed state.
void TKorpColorPicker::PickColor(const QColor& color) {
  SetSelectionColor(color);
  Q_EMIT OnChange(color);
}

void TKorpColorPicker::PickDefault() { Q_EMIT OnDefaultSelect(); }

// Stacks the optional default entry, five rows of cells and the dialog entry in one grid. All of
// it hangs below the menu as parent, so deleting the menu frees the whole palette.
QMenu* TKorpColorPicker::BuildPalette() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ColorPalette"));
  auto* holder = new QWidget(menu);
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(2);
  int row = 0;
  if (!defaultCaption_.isEmpty()) {
    auto* entry = new QPushButton(defaultCaption_, holder);
    entry->setObjectName(QStringLiteral("DefaultEntry"));
    entry->setFlat(true);
    connect(entry, &QPushButton::clicked, menu, [this, menu] {
      menu->close();
      PickDefault();
    });
    grid->addWidget(entry, row++, 0, 1, 8);
  }
  const auto& colors = PaletteColors();
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const QColor color = QColor::fromRgb(colors[i]);
    auto* cell = new QToolButton(holder);
    cell->setObjectName(QStringLiteral("Color%1").arg(i));
    cell->setFixedSize(18, 18);
    cell->setAutoRaise(true);
    cell->setToolTip(color.name().toUpper());
    QPixmap face(12, 12);
    face.fill(color);
    {
      QPainter painter(&face);
      painter.setPen(QColor(128, 128, 128));
      painter.drawRect(0, 0, 11, 11);
    }
    cell->setIcon(QIcon(face));
    cell->setCheckable(true);
    // rgb() leaves alpha out, so the comparison is by red, green and blue. While mixed, no cell is
    // marked.
    cell->setChecked(!mixed_ && color_.rgb() == color.rgb());
    connect(cell, &QToolButton::clicked, menu, [this, menu, color] {
      menu->close();
      PickColor(color);
    });
    // Cell 19 lands in row + 2, column 3. With a default entry row is 1 here, otherwise 0.
    grid->addWidget(cell, row + static_cast<int>(i / 8), static_cast<int>(i % 8));
  }
  row += 5;
  auto* more = new QPushButton(AnsiToQString(LangText(MoreColorsText)), holder);
  more->setObjectName(QStringLiteral("MoreColors"));
  more->setFlat(true);
  connect(more, &QPushButton::clicked, menu, [this, menu] {
    menu->close();
    // While mixed the dialog starts at black, not at the colour kept behind the mixed state. An
    // invalid result means cancel: nothing is stored or emitted.
    const QColor initial = mixed_ ? QColor(Qt::black) : color_;
    const QColor chosen = runColorDialog ? runColorDialog(initial) : QColorDialog::getColor(initial, this);
    if (chosen.isValid()) PickColor(chosen);
  });
  grid->addWidget(more, row, 0, 1, 8);
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(holder);
  menu->addAction(action);
  return menu;
}

// Does nothing while a palette is open. popup returns at once, so the cleanup hangs on
// aboutToHide, which covers a pick as well as a click elsewhere.
void TKorpColorPicker::DropDown() {
  if (palette_) return;
  QMenu* menu = BuildPalette();
  palette_ = menu;
  connect(menu, &QMenu::aboutToHide, this, [this, menu] {
    if (palette_ == menu) palette_ = nullptr;
    // Deferred because the menu may be hiding from within a click handler of one of its own
    // buttons, which must still finish.
    menu->deleteLater();
    setDown(false);
  });
  menu->popup(mapToGlobal(QPoint(0, height())));
}
