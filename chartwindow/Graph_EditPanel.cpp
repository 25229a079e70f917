// The chart window's edit panel: selecting the boxes of a kind or of one sex, the fonts of the
// selected content lines (face, size, style, colour, position), their alignment, the content
// list with its own drawing, and the deletion of content lines.
#include "chartwindow/Graph.h"

#include "app/Fonts.h"
#include "app/Guard.h"
#include "app/controls/HintMenu.h"
#include "app/controls/KorpColorPicker.h"
#include "app/controls/KorpSpeedButton.h"
#include "chart/RenderCanvas.h"
#include "chartwindow/ChartFontNames.h"
#include "chartwindow/Graph_EditPanelRules.h"
#include "chartwindow/LayoutColorQt.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "output/FontFuncs.h"
#include "output/qt/QPainterCanvas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString GraphEditPanelText(int number) { return AnsiToQString(LangText(number)); }

// Read when a command runs, not when its menu opens: with Ctrl down the select commands toggle and
// keep the selection, without it they start a new one.
bool CtrlHeld() { return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0; }

// The kind actions: the kind, its key and the action's name.
struct TKindAction {
  // The index into FrameSelectActions; the row's place in the table decides only the order in
  // PopupMenu4.
  std::size_t kind;
  // Handed to SelectFramesByKind when the action triggers, and also shown as the action's text.
  const char* key;
  const char* name;
};
// The array's size is fixed by KindCount, so a new kind needs a row here. A missing row would
// still compile, but would leave an entry with null key and name, from which CreateFontBlock
// builds strings.
const std::array<TKindAction, TRenderSettings::KindCount>& KindActions() {
  using K = TRenderSettings;
  static const std::array<TKindAction, K::KindCount> actions = {{
      {K::KindIndi, "indi", "FrameSelectIndi"},
      {K::KindIndi2, "indi2", "FrameSelectIndi2"},
      {K::KindPartnership, "partnership", "FrameSelectFam"},
      {K::KindEvent, "event", "FrameSelectEvent"},
      {K::KindSource, "source", "FrameSelectSource"},
      {K::KindLocation, "location", "FrameSelectLocation"},
      {K::KindTask, "task", "FrameSelectTask"},
      {K::KindSubheader, "subheader", "FrameSelectSubHeader"},
      {K::KindSubheader2, "subheader2", "FrameSelectSubHeader2"},
      {K::KindSubheader3, "subheader3", "FrameSelectSubHeader3"},
      {K::KindSubheader4, "subheader4", "FrameSelectSubHeader4"},
      {K::KindHeader, "header", "FrameSelectHeader"},
      {K::KindFooter, "footer", "FrameSelectFooter"},
      {K::KindBackground, "background", "FrameSelectBackground"},
      {K::KindToc, "toc", "FrameSelectTOCentry"},
      {K::KindUser, "user", "FrameSelectUserDefined"},
  }};
  return actions;
}

// The roles of the content list's items (set when the list is filled).
constexpr int LineRole = Qt::UserRole;
// Both roles hold plain pointers as void*. A heading row has a null LineRole, which is how the
// code here tells headings from lines. The items own nothing, so they must be cleared before a
// line is destroyed.
constexpr int ContentsRole = Qt::UserRole + 1;
// The roles of the font-name box's items.
constexpr int GraphEditPanelSymbolRole = Qt::UserRole;

bool GraphEditPanelIsSymbolFace(const QString& face) {
  return face.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0 ||
         face.compare(QLatin1String("Webdings"), Qt::CaseInsensitive) == 0 ||
         face.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

// The font-name box: each face drawn in itself, symbol faces in the box's font with " (Symbol)".
class TFontNameDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Measured in the face the row is drawn in, since faces of one size differ in height. The 2
  // extra pixels are the one-pixel margins that paint leaves above and below.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFont font = ItemFont(option, index);
    return {option.rect.width(), QFontMetrics(font).height() + 2};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QString text = index.data(Qt::DisplayRole).toString();
    if (index.data(GraphEditPanelSymbolRole).toBool()) text += QStringLiteral(" (Symbol)");
    painter->setFont(ItemFont(option, index));
    const QRect rect = option.rect.adjusted(1, 1, 0, -1);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }

 private:
  // A symbol face would turn the letters of its own name into pictures, so such a row keeps the
  // box's font. Both sizeHint and paint take the font from here, which keeps row height and
  // drawing in step.
  static QFont ItemFont(const QStyleOptionViewItem& option, const QModelIndex& index) {
    QFont font = option.font;
    if (!index.data(GraphEditPanelSymbolRole).toBool()) font.setFamily(index.data(Qt::DisplayRole).toString());
    return font;
  }
};

// The content list: heading bars, line breaks as grey rules, highlighted rows on C8CFFF, a
// quoted literal in its own face.
class TGraphEditPanelContentListDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int text = QFontMetrics(option.font).height();
    const auto* line = static_cast<const TRenderContent*>(index.data(LineRole).value<void*>());
    if (!line) return {option.rect.width(), text + (index.row() == 0 ? 4 : 20)};
    if (line->newline) return {option.rect.width(), 5};
    return {option.rect.width(), text};
  }
  // Chooses among three drawings by the line pointer: null is a heading, newline is a break, the
  // rest is text. Pen and font are changed on the view's painter, so each path must reach the
  // restore at the end.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const QRect rect = option.rect;
    const auto* line = static_cast<const TRenderContent*>(index.data(LineRole).value<void*>());
    const bool highlighted = option.state & QStyle::State_Selected;
    painter->fillRect(rect, highlighted ? QColor(0xC8, 0xCF, 0xFF) : option.palette.color(QPalette::Base));
    painter->setPen(highlighted ? QColor(Qt::black) : option.palette.color(QPalette::Text));
    QString caption = index.data(Qt::DisplayRole).toString();
    if (!line) {
      // A kind's heading: bold, without its "!", over a gradient bar.
      if (caption.startsWith(QLatin1Char('!'))) caption.remove(0, 1);
      QFont bold = option.font;
      bold.setBold(true);
      painter->setFont(bold);
      // Placed from the bottom edge, so that the additional height of later headings falls above
      // the text and the bar stays close beneath it.
      painter->drawText(QPoint(rect.left() + 2, rect.bottom() - 4 - QFontMetrics(bold).descent()), caption);
      QPainterCanvas canvas(*painter);
      // QRect's right() and bottom() name the last pixel inside, hence the +1 on both. For a row
      // from 0 with height 20, bottom() is 19 and the bar runs from 17 to 20.
      const CanvasRect bar{rect.left(), rect.bottom() - 2, rect.right() + 1, rect.bottom() + 1};
      DrawGradient(canvas, bar, 1, CanvasColor::Rgb(255, 255, 255), CanvasColor::Rgb(0x5A, 0x6E, 0xC8), 90);
    } else if (line->newline) {
      painter->setPen(QColor(0x80, 0x80, 0x80));
      // The row is 5 pixels high, so an offset of 2 puts the rule in its middle.
      painter->drawLine(rect.left(), rect.top() + 2, rect.right() - 4, rect.top() + 2);
    } else {
      if (line->ownFrame)
        caption += QStringLiteral(" (%1 x %2 mm)")
                       .arg(QString::number(line->ownFrame->width), QString::number(line->ownFrame->height));
      painter->setFont(option.font);
      // Splits the caption at its first double quote. For Name "abc" the part before is drawn in
      // the list's font, then abc in the literal's font; the last character is cut off as the
      // closing quote. Both parts share one baseline taken from the list's font, so a different
      // literal font does not shift the text up or down.
      const int quote = caption.indexOf(QLatin1Char('"'));
      const int baseline = rect.top() + QFontMetrics(option.font).ascent();
      if (quote < 0) {
        painter->drawText(QPoint(rect.left() + 4, baseline), caption);
      } else {
        const QString before = caption.left(quote);
        painter->drawText(QPoint(rect.left() + 4, baseline), before);
        // The literal starts where the first part ends: the 4-pixel indent, the measured width of
        // that part and a gap of 2 pixels.
        const int x = rect.left() + 4 + QFontMetrics(option.font).horizontalAdvance(before) + 2;
        QString literal = caption.mid(quote + 1);
        if (!literal.isEmpty()) literal.chop(1);
        // Of the line's up to three fonts, only the first decides how the literal looks in the
        // list.
        const QString face = AnsiToQString(line->font1.Font().face);
        QFont literalFont = option.font;
        if (GraphEditPanelIsSymbolFace(face)) {
          // Symbol faces: their bytes through the symbol maps, drawn in Symbola.
          const TSymbolEncoding symbols = SubstituteFont(QStringToAnsi(face)).symbols;
          const AnsiString bytes = QStringToAnsi(literal);
          QString mapped;
          // The symbol maps work on single bytes, so the text goes back to its ANSI form first.
          // The byte is unsigned so that codes above 127 do not turn negative. Converting from
          // UCS-4 also copes with characters that need two QChars.
          for (unsigned char byte : bytes) {
            const char32_t character = FaceCharacter(symbols, byte);
            mapped += QString::fromUcs4(&character, 1);
          }
          literal = mapped;
          literalFont.setFamily(QStringLiteral("Symbola"));
        } else {
          // Other faces are not imitated here: their literals are all shown in Arial.
          literalFont.setFamily(QStringLiteral("Arial"));
        }
        painter->setFont(literalFont);
        painter->drawText(QPoint(x, baseline), literal);
      }
    }
    painter->restore();
  }
};

// The content list's delete hot key.
class TDeleteKeyFilter final : public QObject {
 public:
  // The parent owns the filter. ConnectContentList passes the list itself, so the filter lives as
  // long as the widget it watches.
  TDeleteKeyFilter(QObject* parent, std::function<void()> onDelete) : QObject(parent), onDelete_(std::move(onDelete)) {}
  // Returning true swallows the key, so the list does not see it. Delete with a modifier is passed
  // on; that includes the Delete of the numeric keypad, which Qt reports with KeypadModifier.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      onDelete_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onDelete_;
};

// A small flat style button that stays down while its action is checked. Each has a group
// of its own among the panel's buttons, with AllowAllUp, so that it goes up and down freely.
TKorpSpeedButton* StyleButton(QWidget* parent, QAction* action, const QString& caption, const char* name,
                              int groupIndex) {
  auto* button = new TKorpSpeedButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->SetFlat(true);
  button->SetAlignment(baCenter);
  button->SetGroupIndex(groupIndex);
  button->SetAllowAllUp(true);
  button->setFixedSize(24, 22);
  // With an action the caption is set on the action before the two are linked; without one the
  // button carries the caption itself.
  if (action) {
    action->setText(caption);
    button->SetAction(action);
  } else {
    button->setText(caption);
  }
  return button;
}

// The action's checked state is what the Execute handlers read as the wanted style. A tag of 0
// means no tool tip of its own.
QAction* CheckAction(QWidget* owner, const char* name, int tag) {
  auto* action = new QAction(owner);
  action->setObjectName(QString::fromLatin1(name));
  action->setCheckable(true);
  if (tag > 0) action->setToolTip(GraphEditPanelText(tag));
  return action;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Making the fonts block

void TGraphForm::CreateFontBlock(QVBoxLayout* panel) {
  // Turns a handler into a slot that runs it inside RunGuarded. The slot takes no arguments, and
  // Qt lets it connect to signals that send some. The handlers outlive this method, so they must
  // capture values or this, never a local by reference.
  auto guarded = [](std::function<void()> handler) { return [handler] { RunGuarded(handler); }; };
  QFont heading = InterfaceFont();
  heading.setBold(true);
  heading.setItalic(true);
  auto* header = new QLabel(GraphEditPanelText(5610), PanelEdit);
  header->setObjectName(QStringLiteral("FontsHeader"));
  header->setFont(heading);
  SetTextTag(header, 5610);
  panel->addWidget(header);

  FontBlock = new QWidget(PanelEdit);
  FontBlock->setObjectName(QStringLiteral("FontBlock"));
  auto* block = new QVBoxLayout(FontBlock);
  block->setContentsMargins(0, 2, 0, 2);
  block->setSpacing(3);
  FontName = new QComboBox(FontBlock);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setEditable(false);
  FontName->setMaxVisibleItems(10);
  FontName->setItemDelegate(new TFontNameDelegate(FontName));
  FontName->installEventFilter(this);
  block->addWidget(FontName);

  auto* row = new QHBoxLayout;
  row->setSpacing(1);
  FontSize = new QComboBox(FontBlock);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  // Editable, so sizes outside the list can be typed. Each keystroke changes the text and so runs
  // FontSizeChange with whatever is there so far.
  FontSize->setEditable(true);
  for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    FontSize->addItem(QString::number(size));
  FontSize->setFixedWidth(50);
  FontSize->installEventFilter(this);
  row->addWidget(FontSize);
  FontBold = CheckAction(this, "FontBold", 0);
  FontItalic = CheckAction(this, "FontItalic", 0);
  FontUnderline = CheckAction(this, "FontUnderline", 0);
  FontUppercase = CheckAction(this, "FontUppercase", 1940);
  FontBoldButton = StyleButton(FontBlock, FontBold, QStringLiteral("B"), "FontBoldButton", 1);
  FontItalicButton = StyleButton(FontBlock, FontItalic, QStringLiteral("I"), "FontItalicButton", 2);
  FontUnderlineButton = StyleButton(FontBlock, FontUnderline, QStringLiteral("U"), "FontUnderlineButton", 3);
  FontUpperCaseButton = StyleButton(FontBlock, FontUppercase, QStringLiteral("AB"), "FontUpperCaseButton", 4);
  {
    QFont bold = FontBoldButton->font();
    bold.setBold(true);
    FontBoldButton->setFont(bold);
    QFont italic = FontItalicButton->font();
    italic.setItalic(true);
    FontItalicButton->setFont(italic);
    QFont underline = FontUnderlineButton->font();
    underline.setUnderline(true);
    FontUnderlineButton->setFont(underline);
  }
  // A caption wider than the usual 24 pixels ("AB") widens its button.
  for (TKorpSpeedButton* button : {FontBoldButton, FontItalicButton, FontUnderlineButton, FontUpperCaseButton}) {
    // Must follow the font changes above, because the size hint depends on the button's font.
    button->setFixedWidth(std::max(24, button->sizeHint().width()));
    row->addWidget(button);
  }
  // The position buttons stay hidden: the panel offers no superscript or subscript. They have
  // no action, whose link would show them again; one group holds both, since a font is either.
  FontSuperscriptButton = StyleButton(FontBlock, nullptr, QString::fromUtf8("x\u00B2"), "FontSuperscriptButton", 5);
  FontSubscriptButton = StyleButton(FontBlock, nullptr, QStringLiteral("O2"), "FontSubscriptButton", 5);
  FontSuperscriptButton->hide();
  FontSubscriptButton->hide();
  FontColorButton = new TKorpColorPicker(FontBlock);
  FontColorButton->setObjectName(QStringLiteral("FontColorButton"));
  FontColorButton->setFixedHeight(22);
  row->addWidget(FontColorButton);
  AlignmentButton = new TKorpSpeedButton(FontBlock);
  AlignmentButton->setObjectName(QStringLiteral("AlignmentButton"));
  AlignmentButton->SetFlat(true);
  AlignmentButton->SetAlignment(baCenter);
  AlignmentButton->SetHasDropdownArrow(true);
  AlignmentButton->setFixedSize(34, 22);
  AlignmentButton->setText(QStringLiteral("\u2261"));
  row->addWidget(AlignmentButton);
  row->addStretch(1);
  block->addLayout(row);

  PdfWarningLabel = new QLabel(GraphEditPanelText(5615), FontBlock);
  PdfWarningLabel->setObjectName(QStringLiteral("PdfWarningLabel"));
  SetTextTag(PdfWarningLabel, 5615);
  PdfWarningLabel->setWordWrap(true);
  PdfWarningLabel->setStyleSheet(QStringLiteral("color: #C00000"));
  PdfWarningLabel->hide();
  block->addWidget(PdfWarningLabel);
  panel->addWidget(FontBlock);

  AlignmentMenu = new TKorpHintMenu(this);
  AlignmentMenu->setObjectName(QStringLiteral("AlignmentMenu"));
  // Adds one translated entry to AlignmentMenu and wires it to its handler. SetTextTag ties the
  // entry to its text number, as for the labels above.
  auto item = [&](const char* name, int tag, std::function<void()> handler) {
    QAction* action = AlignmentMenu->addAction(GraphEditPanelText(tag));
    action->setObjectName(QString::fromLatin1(name));
    SetTextTag(action, tag);
    connect(action, &QAction::triggered, this, guarded(std::move(handler)));
    return action;
  };
  links1 = item("links1", 1950, [this] { FontLeftJustifyExecute(); });
  zentriert1 = item("zentriert1", 1951, [this] { FontCenterJustifyExecute(); });
  rechts1 = item("rechts1", 1952, [this] { FontRightJustifyExecute(); });
  AlignmentMenu->addSeparator();
  FontLeftTab1 = item("FontLeftTab1", 1956, [this] { FontLeftTabExecute(); });
  FontRightTab1 = item("FontRightTab1", 1957, [this] { FontRightTabExecute(); });

  // The by-sex menus of the frame-name button and the hidden menu of ToolButton4.
  const std::array<const char*, 6> sexNames = {"FrameSelectIndiMale",  "FrameSelectIndiFemale",
                                               "FrameSelectIndiUnknown", "FrameSelectIndi2Male",
                                               "FrameSelectIndi2Female", "FrameSelectIndi2Unknown"};
  // Entries 0 to 2 are for KindIndi, 3 to 5 for KindIndi2; within each three, n is the frame
  // number from 1 to 3 and the text number runs from 3207 to 3209. For i = 4 that gives second =
  // true, n = 2 and text 3208. The order of sexNames must therefore match the frame numbers.
  for (std::size_t i = 0; i < sexNames.size(); ++i) {
    const int tag = 3207 + static_cast<int>(i % 3);
    auto* action = new QAction(GraphEditPanelText(tag), this);
    action->setObjectName(QString::fromLatin1(sexNames[i]));
    SetTextTag(action, tag);
    const bool second = i >= 3;
    const int n = static_cast<int>(i % 3) + 1;
    connect(action, &QAction::triggered, this, guarded([this, second, n] { FrameSelectSexExecute(second, n, CtrlHeld()); }));
    FrameSelectSexActions[i] = action;
  }
  // These actions are created before the menus below, which only list them. The form is their
  // parent, and since QMenu::addAction does not take ownership, one action can appear in several
  // menus.
  for (const TKindAction& kind : KindActions()) {
    auto* action = new QAction(QString::fromLatin1(kind.key), this);
    action->setObjectName(QString::fromLatin1(kind.name));
    const AnsiString key = kind.key;
    connect(action, &QAction::triggered, this, guarded([this, key] { FrameSelectKindExecute(key); }));
    FrameSelectActions[kind.kind] = action;
  }
  // Builds a menu with one entry for the whole kind and three for the single sexes. The first
  // entry triggers the kind's own action, so both ways run the same guarded handler. The value
  // first is where the kind's three actions begin in FrameSelectSexActions: 0 or 3.
  auto sexMenu = [&](const char* name, std::size_t kind, std::size_t first) {
    auto* menu = new TKorpHintMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    QAction* all = menu->addAction(GraphEditPanelText(5684));
    SetTextTag(all, 5684);
    connect(all, &QAction::triggered, this, [this, kind] { FrameSelectActions[kind]->trigger(); });
    for (std::size_t i = first; i < first + 3; ++i) menu->addAction(FrameSelectSexActions[i]);
    return menu;
  };
  IndiSexSelectPopup = sexMenu("IndiSexSelectPopup", TRenderSettings::KindIndi, 0);
  Indi2SexSelectPopup = sexMenu("Indi2SexSelectPopup", TRenderSettings::KindIndi2, 3);
  PopupMenu4 = new TKorpHintMenu(this);
  PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
  for (const TKindAction& kind : KindActions()) PopupMenu4->addAction(FrameSelectActions[kind.kind]);
  QMenu* bySex = PopupMenu4->addMenu(GraphEditPanelText(30926));
  SetTextTag(bySex, 30926);
  bySex->menuAction()->setVisible(false);
  for (QAction* action : FrameSelectSexActions) bySex->addAction(action);
  ToolButton4 = new QToolButton(PanelEdit);
  ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
  ToolButton4->hide();
  connect(ToolButton4, &QToolButton::clicked, this, guarded([this] { ToolButton4Click(); }));

  connect(FontName, &QComboBox::currentIndexChanged, this, guarded([this] { FontNameChange(); }));
  connect(FontSize, &QComboBox::currentTextChanged, this, guarded([this] { FontSizeChange(); }));
  // The style actions are connected through triggered, which setChecked does not emit.
  // SyncContentPanel can therefore show the state of the selection on them without starting an
  // edit.
  connect(FontBold, &QAction::triggered, this, guarded([this] { FontBoldExecute(); }));
  connect(FontItalic, &QAction::triggered, this, guarded([this] { FontItalicExecute(); }));
  connect(FontUnderline, &QAction::triggered, this, guarded([this] { FontUnderlineExecute(); }));
  connect(FontUppercase, &QAction::triggered, this, guarded([this] { FontUppercaseExecute(); }));
  connect(FontSuperscriptButton, &QAbstractButton::clicked, this, guarded([this] { FontSuperscriptExecute(); }));
  connect(FontSubscriptButton, &QAbstractButton::clicked, this, guarded([this] { FontSubscriptExecute(); }));
  // Written out instead of using guarded because the handler needs the signal's colour.
  connect(FontColorButton, &TKorpColorPicker::OnChange, this,
          [this](const QColor& color) { RunGuarded([&] { FontColorButtonChange(color); }); });
  connect(AlignmentButton, &QAbstractButton::clicked, this, guarded([this] { AlignmentButtonOldRightClick(); }));
  connect(FrameNameButton, &QAbstractButton::clicked, this, guarded([this] { FrameNameButtonClick(); }));
  FillFontNames();
}

// Lists the faces that can be chosen and leaves none chosen. FontNameEntries joins the installed
// faces with the substitution table, removes doubles and sorts.
void TGraphForm::FillFontNames() {
  // The TrueType faces only: those are the ones the PDF export can embed.
  std::vector<TInstalledFamily> installed;
  for (const TChartFontFace& face : ChartFontFaces(fontConfigFile)) {
    TInstalledFamily entry;
    entry.name = QStringToAnsi(QString::fromStdString(face.name));
    // Character set 0 counts as Latin and any other as symbols, so exactly one of the two flags is
    // set for each face.
    entry.coversLatin = face.charSet == 0;
    entry.onlySymbols = face.charSet != 0;
    entry.outlines = true;
    installed.push_back(std::move(entry));
  }
  const auto entries = FontNameEntries(FontSubstitutionTable(), installed, [](AnsiView a, AnsiView b) {
    return CurrentLocale().CompareText(a, b, true);
  });
  // Clearing and filling the box changes its current index. Without the blocker FontNameChange
  // could run and write the first face of the list into the selected fonts.
  const QSignalBlocker blocker(FontName);
  FontName->clear();
  for (const TFontNameEntry& entry : entries) {
    FontName->addItem(AnsiToQString(entry.name));
    FontName->setItemData(FontName->count() - 1, entry.symbol, GraphEditPanelSymbolRole);
  }
  // A combo box that is not editable makes its first added item current, so the choice is taken
  // back after filling.
  FontName->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------
// Selecting

void TGraphForm::FrameSelectKindExecute(AnsiView key) { SelectFramesByKind(key, CtrlHeld()); }

// Selects frame n of one of the two person kinds, with font n of each of its lines. Without Ctrl
// the old selection goes first and everything is switched on; with Ctrl the selection stays and
// frame and fonts are toggled.
void TGraphForm::FrameSelectSexExecute(bool secondPersons, int n, bool ctrl) {
  if (handTool_) SetHandTool(false);
  PreviewSexSelect->setChecked(false);
  // Picking a single sex ends the mode that selects all sexes; button and flag are reset together
  // so that they agree.
  selection_.selectAllSexes = false;
  if (!ctrl) ClearSelection();
  const TSelectMode mode = ctrl ? SelectToggle : SelectOn;
  // In a book the layout the current page is drawn with, as every other command.
  if (TRenderSettings* layout = PanelLayout(nullptr)) {
    TRenderContents& kind =
        layout->Contents(secondPersons ? TRenderSettings::KindIndi2 : TRenderSettings::KindIndi);
    selection_.SelectFrame(kind.Frame(n), &kind, mode);
    for (const auto& line : kind.Lines()) selection_.SelectFont(line->Font(n), line.get(), mode);
  }
  UpdatePanels();
}

void TGraphForm::FrameSelectNoneExecute() {
  if (handTool_) SetHandTool(false);
  ClearSelection();
  UpdatePanels();
}

void TGraphForm::FrameNameButtonClick() {
  // The property says which menu fits: 0 opens none, -1 the menu for KindIndi, any other value the
  // one for KindIndi2. It must be kept up to date wherever the button's caption changes kind.
  const int tag = FrameNameButton->property("kindTag").toInt();
  if (tag == 0) return;
  QMenu* menu = tag == -1 ? IndiSexSelectPopup : Indi2SexSelectPopup;
  menu->popup(FrameNameButton->mapToGlobal(QPoint(0, FrameNameButton->height())));
}

void TGraphForm::ToolButton4Click() { PopupMenu4->popup(ToolButton4->mapToGlobal(QPoint(0, ToolButton4->height()))); }

void TGraphForm::RightPanelResize() {
  // Leaves quietly while the panel or the list has not been made yet.
  if (!ContentList || !PanelEdit || !PanelEdit->layout()) return;
  ContentList->setMinimumWidth(std::max(0, RightPanel->width() - 8));
  // The content list, last in the edit panel, ends 8 pixels above the right panel's bottom.
  QLayout* layout = PanelEdit->layout();
  const QMargins margins = layout->contentsMargins();
  // The edit panel fills the right panel's layout down to that layout's bottom margin.
  const int below = RightPanel->layout() ? RightPanel->layout()->contentsMargins().bottom() : 0;
  // The right panel's own bottom margin counts towards the 8 pixels: a margin of 6 leaves 2 to add
  // here, one of 10 leaves 0.
  const int bottom = std::max(0, 8 - below);
  // Set only on a real change, as new margins make the layout work again and this runs in answer
  // to a resize.
  if (margins.bottom() != bottom) layout->setContentsMargins(margins.left(), margins.top(), margins.right(), bottom);
}

// ---------------------------------------------------------------------------------------
// Fonts

void TGraphForm::RefreshAfterEdit() {
  // The common end of the edits to fonts, alignment and lines. The chart is paginated anew rather
  // than just repainted, because a face, a size or a removed line can change how much room a box
  // needs.
  MarkLayoutModified();
  PaginateChart();
}

void TGraphForm::FontNameChange() {
  // While busy_ is set the panel is being filled from the selection, and a change of a control is
  // no command. Without this test, showing a selection could write values back into its fonts.
  if (busy_) return;
  SetSelectedFontsFace(selection_, QStringToAnsi(FontName->currentText()));
  RefreshAfterEdit();
}

void TGraphForm::FontSizeChange() {
  if (busy_) return;
  // An empty box, as shown when there is no common size or while a new one is being typed, returns
  // false and leaves layout and pagination alone.
  if (SetSelectedFontsSize(selection_, QStringToAnsi(FontSize->currentText()))) RefreshAfterEdit();
}

void TGraphForm::FontBoldExecute() {
  if (busy_) return;
  // The global FontBold is the style bit; inside the class the plain name means the action, so the
  // :: is needed. The same holds for italic and underline.
  SetSelectedFontsStyleBit(selection_, ::FontBold, FontBold->isChecked());
  RefreshAfterEdit();
}

void TGraphForm::FontItalicExecute() {
  if (busy_) return;
  SetSelectedFontsStyleBit(selection_, ::FontItalic, FontItalic->isChecked());
  RefreshAfterEdit();
}

void TGraphForm::FontUnderlineExecute() {
  if (busy_) return;
  SetSelectedFontsStyleBit(selection_, ::FontUnderline, FontUnderline->isChecked());
  RefreshAfterEdit();
}

void TGraphForm::FontUppercaseExecute() {
  if (busy_) return;
  SetSelectedFontsUpperCase(selection_, FontUppercase->isChecked());
  RefreshAfterEdit();
}

void TGraphForm::FontSuperscriptExecute() {
  if (busy_) return;
  // The position is 2 for superscript, 1 for subscript and 0 for normal. The button has already
  // changed when clicked arrives, so releasing it gives 0.
  SetSelectedFontsPosition(selection_, FontSuperscriptButton->Down() ? 2 : 0);
  RefreshAfterEdit();
}

void TGraphForm::FontSubscriptExecute() {
  if (busy_) return;
  SetSelectedFontsPosition(selection_, FontSubscriptButton->Down() ? 1 : 0);
  RefreshAfterEdit();
}

void TGraphForm::FontColorButtonChange(const QColor& color) {
  if (busy_) return;
  SetSelectedFontsColor(selection_, FromQColor(color));
  RefreshAfterEdit();
}

// ---------------------------------------------------------------------------------------
// Alignment

void TGraphForm::AlignmentButtonOldRightClick() {
  AlignmentMenu->popup(AlignmentButton->mapToGlobal(QPoint(0, AlignmentButton->height())));
}

namespace {

// A copy of the list in display order, so an index here equals the row in the widget. It lets the
// rules work without widgets. The pointers are borrowed and stay good only while the lines exist;
// headings come with a null line.
std::vector<TEditPanelRow> ListRows(const QListWidget& list) {
  std::vector<TEditPanelRow> rows;
  for (int i = 0; i < list.count(); ++i) {
    const QListWidgetItem* item = list.item(i);
    rows.push_back({static_cast<TRenderContents*>(item->data(ContentsRole).value<void*>()),
                    static_cast<TRenderContent*>(item->data(LineRole).value<void*>()), item->isSelected()});
  }
  return rows;
}

}  // namespace

// Works on the highlighted rows of the list, not on the selected fonts as the font commands do.
// Which neighbours are aligned along with them is decided in AlignHighlightedRows.
void TGraphForm::SetAlignment(std::uint8_t alignment) {
  if (busy_) return;
  AlignHighlightedRows(ListRows(*ContentList), alignment);
  RefreshAfterEdit();
}

void TGraphForm::FontLeftJustifyExecute() { SetAlignment(AlignLeft); }
void TGraphForm::FontCenterJustifyExecute() { SetAlignment(AlignCentred); }
void TGraphForm::FontRightJustifyExecute() { SetAlignment(AlignRight); }
void TGraphForm::FontLeftTabExecute() { SetAlignment(AlignLeftTab); }
void TGraphForm::FontRightTabExecute() { SetAlignment(AlignRightTab); }

// ---------------------------------------------------------------------------------------
// The content list

void TGraphForm::ContentListClick(int row) {
  // Carries the list's highlighting over to the font selection. A row of -1, sent when only the
  // highlighting changed, skips the step for headings.
  if (!ContentList) return;
  {
    // Each setSelected would otherwise emit itemSelectionChanged and enter this method again
    // halfway through.
    const QSignalBlocker blocker(ContentList);
    QListWidgetItem* clicked = row >= 0 && row < ContentList->count() ? ContentList->item(row) : nullptr;
    if (clicked && !clicked->data(LineRole).value<void*>()) {
      // A heading highlights every line of its kind.
      for (int i = row + 1; i < ContentList->count(); ++i) {
        QListWidgetItem* item = ContentList->item(i);
        if (!item->data(LineRole).value<void*>()) break;
        item->setSelected(true);
      }
    }
  }
  // The highlighted rows decide which fonts of the current kind's selected frames are selected.
  TRenderContents* current = selection_.CurrentContents;
  for (const TEditPanelRow& each : ListRows(*ContentList)) {
    if (!each.line || !current) continue;
    // Fonts are matched by number: font n of a line goes with frame n of the current kind. Fonts
    // of frames that are not selected keep their state, so editing one sex's box does not draw in
    // the others.
    for (int n = 1; n <= 3; ++n) {
      if (!selection_.IsSelected(current->Frame(n))) continue;
      TRenderFont* font = each.line->Font(n);
      // Toggling only where font and row disagree makes the two equal, and a second run with the
      // same rows changes nothing. A line may lack font n, hence the null test.
      if (font && font->selected != each.highlighted) selection_.SelectFont(font, each.line, SelectToggle);
    }
  }
  // With busy_ set a synchronisation is already under way, so the panels are not filled from here
  // a second time.
  if (!busy_) {
    SyncContentPanel();
    SyncEditPanel();
  }
  Repaint();
}

void TGraphForm::ContentListHotkeyDelete() {
  if (busy_ || !ContentList) return;
  // Taken before the list is cleared, since the highlighting exists only in its items.
  std::vector<TEditPanelRow> rows = ListRows(*ContentList);
  {
    // The list's items point at the lines: it is emptied before any line goes.
    const QSignalBlocker blocker(ContentList);
    ContentList->clear();
  }
  DeleteHighlightedRows(rows, selection_);
  RefreshAfterEdit();
}

// ---------------------------------------------------------------------------------------
// The panel from the selection

void TGraphForm::SyncContentPanel() {
  // Shows what the selected fonts have in common and the alignment of the highlighted rows. Called
  // before CreateFontBlock has run, it does nothing.
  if (!FontBlock) return;
  // The old value is put back at the end instead of false, so a call from inside another busy
  // section does not end that section early.
  const bool wasBusy = busy_;
  busy_ = true;
  const TFontSummary fonts = SummarizeFonts(selection_);
  const bool any = fonts.count > 0;
  for (QWidget* control : std::initializer_list<QWidget*>{FontName, FontSize, FontBoldButton, FontItalicButton,
                                                          FontUnderlineButton, FontUpperCaseButton, FontColorButton})
    control->setEnabled(any);
  for (QAction* action : {FontBold, FontItalic, FontUnderline, FontUppercase}) action->setEnabled(any);
  {
    // The blockers keep both boxes from announcing values that come from the selection itself.
    const QSignalBlocker b1(FontName), b2(FontSize);
    // An empty face in the summary gives index -1, as does a face that is not in the list; either
    // way the box is blank. The size box is emptied in the same way when the summary's size is 0.
    FontName->setCurrentIndex(fonts.face.empty() ? -1 : FontName->findText(AnsiToQString(fonts.face)));
    FontSize->setEditText(fonts.size > 0 ? QString::number(fonts.size) : QString());
  }
  FontBold->setChecked(any && fonts.bold);
  FontItalic->setChecked(any && fonts.italic);
  FontUnderline->setChecked(any && fonts.underline);
  FontUppercase->setChecked(any && fonts.upperCase);
  FontSuperscriptButton->SetDown(any && fonts.superscript);
  FontSubscriptButton->SetDown(any && fonts.subscript);
  // Without one colour in the summary the picker shows its mixed state rather than a colour that
  // may not apply.
  if (fonts.color) FontColorButton->SetSelectionColor(ToQColor(*fonts.color));
  else FontColorButton->SetMixed(true);
  PdfWarningLabel->setVisible(any && !fonts.face.empty() && GetFontEmbedding(fonts.face) == 2);

  // The alignment of the highlighted rows.
  std::optional<std::uint8_t> common;
  bool mixed = false, anyRow = false;
  for (const TEditPanelRow& row : ListRows(*ContentList)) {
    if (!row.highlighted || !row.line) continue;
    anyRow = true;
    if (!common) common = row.line->alignment;
    else if (*common != row.line->alignment) mixed = true;
  }
  const std::uint8_t shown = !mixed && common ? *common : std::uint8_t(AlignLeft);
  // Only centred and right have a sign and tool tip of their own; the other values, tabs included,
  // share those of left.
  AlignmentButton->setText(shown == AlignCentred ? QStringLiteral("\u2263")
                           : shown == AlignRight ? QStringLiteral("\u21E5")
                                                 : QStringLiteral("\u21E4"));
  AlignmentButton->setToolTip(GraphEditPanelText(shown == AlignCentred ? 1951 : shown == AlignRight ? 1952 : 1950));
  // A highlighted heading alone does not enable the button, as there is no line to align.
  AlignmentButton->setEnabled(anyRow);
  busy_ = wasBusy;
}

void TGraphForm::ConnectContentList() {
  ContentList->setItemDelegate(new TGraphEditPanelContentListDelegate(ContentList));
  ContentList->setUniformItemSizes(false);
  ContentList->setDragEnabled(false);
  // A press with the mouse can reach ContentListClick twice: through the changed highlighting with
  // -1 and through itemPressed with the row. Only the second expands a heading. Highlighting by
  // keyboard arrives through itemSelectionChanged alone.
  connect(ContentList, &QListWidget::itemPressed, this,
          [this](QListWidgetItem* item) { RunGuarded([&] { ContentListClick(ContentList->row(item)); }); });
  connect(ContentList, &QListWidget::itemSelectionChanged, this, [this] {
    RunGuarded([this] {
      if (!busy_) ContentListClick(-1);
    });
  });
  ContentList->installEventFilter(new TDeleteKeyFilter(ContentList, [this] { RunGuarded([this] { ContentListHotkeyDelete(); }); }));
}
