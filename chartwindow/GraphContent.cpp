/*
 * Runs a dialog that edits content lines (mode 1) or the keys of a sort list (mode 2), with a tree
 * of fields on the left to add from. The list on the right is only a view of the model. Handlers
 * pass the highlight on as flags, one per row, to functions that change the model, then refill the
 * list and report through Changed, which marks the layout modified and updates the chart. While
 * code fills the controls, updating_ is up, so that their signals are not taken for edits.
 */
#include "chartwindow/GraphContent.h"
#include "app/controls/HintMenu.h"
#include "app/controls/ListItems.h"

#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/controls/KorpSpeedButton.h"
#include "chart/GraphOutput.h"
#include "chart/RenderContent.h"
#include "chartwindow/Graph.h"
#include "chartwindow/GraphContent_Symbol.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "output/FontSubstitution.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The content list's least width.
constexpr int ListLeastWidth = 280;

QString GraphContentText(int number) { return AnsiToQString(LangText(number)); }

// Under this role a tree item carries the address of its TFieldNode as a number; FillTreeItems
// writes it and NodeOf reads it back.
constexpr int NodeRole = Qt::UserRole + 1;

// Without a main window the icon is empty, so callers need no check of their own.
QIcon MenuImage(int index) {
  if (TMainForm* main = MainForm()) return main->Images().MenuIcon(index);
  return {};
}

// A text in a face as the chart draws it: the bytes of a symbol face through its symbol table.
QString FaceText(AnsiView text, AnsiView face) {
  const TSymbolEncoding symbols = SubstituteFont(face).symbols;
  if (symbols == TSymbolEncoding::None) return AnsiToQString(text);
  QString shown;
  for (const char c : text) {
    // The cast gives the byte its value from 0 to 255; a plain char may be signed, and 0xE0 would
    // then read as -32.
    const char32_t code = FaceCharacter(symbols, static_cast<unsigned char>(c));
    shown += QString::fromUcs4(&code, 1);
  }
  return shown;
}

// Only the family and the slant come from the substitute. Size and weight stay those of the base
// font, so an affix fits the row it is drawn in.
QFont FaceFont(AnsiView face, const QFont& base) {
  QFont font = base;
  const TFontSubstitute substitute = SubstituteFont(face);
  font.setFamily(AnsiToQString(substitute.family));
  font.setItalic(substitute.italic);
  return font;
}

bool IsSymbolFaceName(AnsiView face) {
  const QString name = AnsiToQString(face);
  return name.compare("Wingdings", Qt::CaseInsensitive) == 0 || name.compare("Webdings", Qt::CaseInsensitive) == 0 ||
         name.compare("Symbol", Qt::CaseInsensitive) == 0;
}

// The rows of the list: a sort key's caption; a line break as a grey rule; any other line with
// its prefix and suffix in their faces and a literal in two pieces.
class TContentListDelegate final : public QStyledItemDelegate {
 public:
  // The form is also the parent, so the delegate is destroyed along with the form it reads from.
  TContentListDelegate(TGraphContentForm* form) : QStyledItemDelegate(form), form_(form) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The pen and font are changed below on a painter that the other rows use too, hence the save
    // here and the restore at the end.
    painter->save();
    const QRect rect = option.rect;
    const bool highlighted = option.state & QStyle::State_Selected;
    painter->fillRect(rect, highlighted ? QColor(0xC8, 0xCF, 0xFF) : option.palette.base().color());
    painter->setPen(highlighted ? QColor(Qt::black) : option.palette.text().color());
    const int row = index.row();
    const TRenderContent* line = nullptr;
    // Row n of the list stands for line n of contents, looked up afresh at each paint. When
    // contents has already shrunk and the list is not yet refilled, a row past the end finds no
    // line and falls back to the item's text, as the sort keys do.
    if (form_->mode == 1 && form_->contents && static_cast<std::size_t>(row) < form_->contents->Count())
      line = form_->contents->GetItem(static_cast<std::size_t>(row));
    const QFont listFont = option.font;
    const QFontMetrics metrics(listFont);
    // Centres the text in the row: with height 20, ascent 12 and descent 4 the baseline lies (20 +
    // 12 - 4) / 2 = 14 below the top, so the text spans 2 to 18.
    const int baseline = rect.top() + (rect.height() + metrics.ascent() - metrics.descent()) / 2;
    if (!line) {
      painter->drawText(QPoint(rect.left(), baseline), index.data(Qt::DisplayRole).toString());
    } else if (DrawsAsLineBreak(*line)) {
      painter->setPen(QColor(0x80, 0x80, 0x80));
      // Two pixels down is the middle of the five pixel row that sizeHint gives a line break.
      painter->drawLine(rect.left(), rect.top() + 2, rect.right() - 4, rect.top() + 2);
    } else {
      const AnsiString caption = ContentCaption(line->lng1, line->lng2, line->lng3, line->info) + OwnFrameSizeText(*line);
      int x = rect.left() + 4;
      // Each call moves x on by the width of its text in its own font, so the order of the calls
      // is the order of the pieces on the screen.
      auto draw = [&](const QString& text, const QFont& font) {
        painter->setFont(font);
        painter->drawText(QPoint(x, baseline), text);
        x += QFontMetrics(font).horizontalAdvance(text);
      };
      // A double quote in info marks the line as a literal; the two branches draw it and other
      // lines differently, and affixes are drawn only in the first.
      const std::size_t quote = line->info.find('"');
      if (quote == AnsiString::npos) {
        QString text = AnsiToQString(caption);
        // An affix without a face of its own joins the caption and is drawn with it in one piece:
        // "(" before "Name" gives "(Name". One with a face needs another font, so it is a separate
        // piece before or after.
        if (line->prefix.present && line->prefix.fontFace.empty()) text = AnsiToQString(line->prefix.text) + text;
        if (line->suffix.present && line->suffix.fontFace.empty()) text += AnsiToQString(line->suffix.text);
        if (line->prefix.present && !line->prefix.fontFace.empty())
          draw(FaceText(line->prefix.text, line->prefix.fontFace), FaceFont(line->prefix.fontFace, listFont));
        draw(text, listFont);
        if (line->suffix.present && !line->suffix.fontFace.empty()) {
          x += 1;
          draw(FaceText(line->suffix.text, line->suffix.fontFace), FaceFont(line->suffix.fontFace, listFont));
        }
      } else {
        // The quote is looked up again because its position in the caption need not be the one in
        // info.
        const std::size_t captionQuote = caption.find('"');
        const AnsiString before = captionQuote == AnsiString::npos ? caption : caption.substr(0, captionQuote);
        draw(AnsiToQString(before), listFont);
        if (!before.empty()) x += 2;
        if (captionQuote != AnsiString::npos && caption.size() > captionQuote + 1) {
          // Drops the opening quote and the last character. For the caption Text "abc" the quote
          // is at 5 and the size is 10, so 10 - 5 - 2 = 3 characters are taken from 6 on: abc. The
          // size check above keeps this count from going below zero.
          const AnsiString literal = caption.substr(captionQuote + 1, caption.size() - captionQuote - 2);
          QFont font = listFont;
          // A literal is shown in the list font, not in the line's own. Only when the line is set
          // in a symbol face does the family change, to the substitute for Arial, and its
          // characters are drawn as ordinary text.
          if (IsSymbolFaceName(line->font1.Font().face)) font.setFamily(AnsiToQString(SubstituteFont("Arial").family));
          draw(AnsiToQString(literal), font);
        }
      }
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A line break, at the top level or inside a loop, is a thin row with its grey rule.
    const TRenderContent* line = nullptr;
    if (form_->mode == 1 && form_->contents && static_cast<std::size_t>(index.row()) < form_->contents->Count())
      line = form_->contents->GetItem(static_cast<std::size_t>(index.row()));
    // A row with no content line behind it can only be judged by its text: a leading '-' makes it
    // thin.
    const bool lineBreak = line ? DrawsAsLineBreak(*line) : index.data(Qt::DisplayRole).toString().startsWith('-');
    // "Xg" has both a capital and a descender, so normal rows are equally high whatever letters
    // they hold.
    size.setHeight(lineBreak ? 5 : QFontMetrics(form_->font()).boundingRect("Xg").height());
    return size;
  }

 private:
  TGraphContentForm* form_;
};

// A field or group of the field tree: the tree sorts its captions as a reader does, "alter"
// beside "Alter".
class TFieldTreeItem final : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Captions that differ only in case are equal in the first comparison; the exact one then
  // decides, so "Alter" comes before "alter" and two different captions never count as equal.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int byCase = text(0).compare(other.text(0), Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : text(0) < other.text(0);
  }
};

// The predefined items of the prefix and suffix menus, shown in their faces.
QString AffixItemText(const TPredefinedAffix& affix) { return FaceText(affix.text, affix.fontFace); }

}  // namespace

// Builds the controls and their connections without reading the content. The caller has to set
// mode, kind and the list to edit before the dialog is shown, since FormShow fills the tree and
// the list from them.
TGraphContentForm::TGraphContentForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGraphContentForm"));
  setWindowTitle(GraphContentText(5620));
  SetTextTag(this, 5620);
  setModal(true);
  auto* grid = new QGridLayout(this);

  Label4 = new QLabel(GraphContentText(5620), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  SetTextTag(Label4, 5620);
  ContentsLabel = new QLabel(this);
  ContentsLabel->setObjectName(QStringLiteral("ContentsLabel"));
  grid->addWidget(Label4, 0, 0);
  grid->addWidget(ContentsLabel, 0, 2);

  ContentTree = new QTreeWidget(this);
  ContentTree->setObjectName(QStringLiteral("ContentTree"));
  ContentTree->setHeaderHidden(true);
  ContentTree->setRootIsDecorated(false);
  ContentTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ContentTree->setMinimumSize(260, 320);
  grid->addWidget(ContentTree, 1, 0);

  AddButton = new QPushButton(QStringLiteral(">"), this);
  AddButton->setObjectName(QStringLiteral("AddButton"));
  AddButton->setEnabled(false);
  AddButton->setFixedWidth(32);
  grid->addWidget(AddButton, 1, 1, Qt::AlignVCenter);

  auto* right = new QVBoxLayout;
  ContentList = new QListWidget(this);
  ContentList->setObjectName(QStringLiteral("ContentList"));
  ContentList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ContentList->setItemDelegate(new TContentListDelegate(this));
  ContentList->setMinimumSize(ListLeastWidth, 240);
  right->addWidget(ContentList, 1);

  auto* tools = new QHBoxLayout;
  auto tool = [&](const char* name, const QString& caption) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    tools->addWidget(button);
    return button;
  };
  ContentMoveUp = tool("ContentMoveUp", QString::fromUtf8("\u25B2"));
  ContentMoveDown = tool("ContentMoveDown", QString::fromUtf8("\u25BC"));
  SpeedButton2 = tool("SpeedButton2", QStringLiteral("X"));
  ContentEditButton = tool("ContentEditButton", QStringLiteral("..."));
  // The two affix buttons drop their menus down.
  auto affix = [&](const char* name, const QString& caption) {
    auto* button = new TKorpSpeedButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->SetHasDropdownArrow(true);
    button->SetMargin(4);
    // The size is taken last, with caption, arrow and margin already in place, and then frozen.
    button->setFixedSize(button->sizeHint());
    return button;
  };
  PrefixButton = affix("PrefixButton", QString::fromUtf8("\u00AB a"));
  SuffixButton = affix("SuffixButton", QString::fromUtf8("a \u00BB"));
  tools->addWidget(PrefixButton);
  tools->addWidget(SuffixButton);
  tools->addStretch(1);
  right->addLayout(tools);

  auto* size = new QHBoxLayout;
  SizeLabel = new QLabel(GraphContentText(5605), this);
  SetTextTag(SizeLabel, 5605);
  WidthSetup = new QSpinBox(this);
  WidthSetup->setObjectName(QStringLiteral("WidthSetup"));
  WidthSetup->setRange(0, 100);
  SizeTimes = new QLabel(QStringLiteral("x"), this);
  HeightSetup = new QSpinBox(this);
  HeightSetup->setObjectName(QStringLiteral("HeightSetup"));
  HeightSetup->setRange(0, 100);
  WidthMode = new QComboBox(this);
  WidthMode->setObjectName(QStringLiteral("WidthMode"));
  WidthMode->addItems({QStringLiteral("no Constraint"), QStringLiteral("max Width"), QStringLiteral("constant Width")});
  WidthMode->setVisible(false);
  size->addWidget(SizeLabel);
  size->addWidget(WidthSetup);
  size->addWidget(SizeTimes);
  size->addWidget(HeightSetup);
  size->addStretch(1);
  right->addLayout(size);

  SortHeaders = new QCheckBox(this);
  SortHeaders->setObjectName(QStringLiteral("SortHeaders"));
  right->addWidget(SortHeaders);
  CheckBoxDescending = new QCheckBox(GraphContentText(5694), this);
  CheckBoxDescending->setObjectName(QStringLiteral("CheckBoxDescending"));
  SetTextTag(CheckBoxDescending, 5694);
  right->addWidget(CheckBoxDescending);
  grid->addLayout(right, 1, 2);

  showunused = new QCheckBox(GraphContentText(3611), this);
  showunused->setObjectName(QStringLiteral("showunused"));
  SetTextTag(showunused, 3611);
  grid->addWidget(showunused, 2, 0);
  CloseButton = new QPushButton(GraphContentText(3002), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  SetTextTag(CloseButton, 3002);
  grid->addWidget(CloseButton, 2, 2, Qt::AlignRight);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);

  PrefixMenu = new TKorpHintMenu(this);
  PrefixMenu->setObjectName(QStringLiteral("PrefixMenu"));
  SuffixMenu = new TKorpHintMenu(this);
  SuffixMenu->setObjectName(QStringLiteral("SuffixMenu"));
  BuildAffixMenu(PrefixMenu, false);
  BuildAffixMenu(SuffixMenu, true);

  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ContentTree, &QTreeWidget::itemSelectionChanged, this, [this] { ContentTreeClick(); });
  // A group can be double-clicked as well, while AddButton is disabled for it, so AddButtonClick
  // checks the node itself.
  connect(ContentTree, &QTreeWidget::itemDoubleClicked, this, [this] { AddButtonClick(); });
  connect(ContentTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ContentTreeExpanding(item); });
  connect(ContentTree, &QTreeWidget::itemCollapsed, this,
          [](QTreeWidgetItem* item) { item->setIcon(0, MenuImage(FieldPictureGroup)); });
  connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(showunused, &QCheckBox::toggled, this, [this] { BuildTree(); });
  connect(ContentList, &QListWidget::itemSelectionChanged, this, [this] { ContentListClick(); });
  connect(ContentList, &QListWidget::itemDoubleClicked, this, [this] { ContentEditButtonClick(); });
  connect(ContentMoveUp, &QToolButton::clicked, this, [this] { ContentMoveUpClick(); });
  connect(ContentMoveDown, &QToolButton::clicked, this, [this] { ContentMoveDownClick(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(ContentEditButton, &QToolButton::clicked, this, [this] { ContentEditButtonClick(); });
  connect(PrefixButton, &QAbstractButton::clicked, this,
          [this] { PrefixMenu->popup(PrefixButton->mapToGlobal(PrefixButton->rect().bottomLeft())); });
  connect(SuffixButton, &QAbstractButton::clicked, this,
          [this] { SuffixMenu->popup(SuffixButton->mapToGlobal(SuffixButton->rect().bottomLeft())); });
  // valueChanged also fires when code sets the value, which is why SizeChange tests updating_. The
  // check boxes below use clicked, which setChecked does not fire.
  connect(WidthSetup, &QSpinBox::valueChanged, this, [this] { SizeChange(false); });
  connect(HeightSetup, &QSpinBox::valueChanged, this, [this] { SizeChange(true); });
  connect(SortHeaders, &QCheckBox::clicked, this, [this] { SortHeadersClick(); });
  connect(CheckBoxDescending, &QCheckBox::clicked, this, [this] { CheckBoxDescendingClick(); });
}

TGraphContentForm::~TGraphContentForm() = default;

void TGraphContentForm::BuildAffixMenu(QMenu* menu, bool suffix) {
  QAction* none = menu->addAction(GraphContentText(8223));
  none->setObjectName(suffix ? QStringLiteral("MenuItem1") : QStringLiteral("NoPrefix"));
  SetTextTag(none, 8223);
  connect(none, &QAction::triggered, this, [this, suffix] { NoAffixClick(suffix); });
  QAction* user = menu->addAction(GraphContentText(8218));
  user->setObjectName(suffix ? QStringLiteral("MenuItem2") : QStringLiteral("ext1"));
  SetTextTag(user, 8218);
  connect(user, &QAction::triggered, this, [this, suffix] { UserAffixClick(suffix); });
  menu->addSeparator();
  for (const TPredefinedAffix& affix : PredefinedAffixes()) {
    QAction* item = menu->addAction(AffixItemText(affix));
    // Only the predefined items get data; FormShow tells them by it from the two fixed entries
    // above the separator.
    item->setData(affix.tag);
    if (!affix.fontFace.empty()) item->setFont(FaceFont(affix.fontFace, menu->font()));
    // The handler keeps the number by value and looks the affix up when the item is chosen, so it
    // holds no reference to the loop's element.
    const int tag = affix.tag;
    connect(item, &QAction::triggered, this, [this, tag, suffix] { SetPredefinedAffix(tag, suffix); });
  }
}

void TGraphContentForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimised window is
  // restored; the dialog is then already filled and must not be built again.
  if (!event->spontaneous()) FormShow();
}

void TGraphContentForm::FormShow() {
  RestoreWindowDimension("LayoutContents", this);
  ContentEditButton->setIcon(MenuImage(FieldPictureUserText));
  TranslateForm(this);
  // The buttons that show a sign rather than a caption.
  const std::pair<QWidget*, int> buttonHints[] = {{AddButton, 30921},     {ContentMoveUp, 2926},
                                                  {ContentMoveDown, 2927}, {SpeedButton2, 30922},
                                                  {ContentEditButton, 30904}, {PrefixButton, 30923},
                                                  {SuffixButton, 30924}};
  for (const auto& [button, hint] : buttonHints) {
    button->setToolTip(GraphContentText(hint));
    button->setStatusTip(GraphContentText(hint));
  }
  // The predefined signs (the items with a number) say where they go.
  for (auto [menu, hint] : {std::pair{PrefixMenu, 30902}, std::pair{SuffixMenu, 30903}}) {
    for (QAction* action : menu->actions()) {
      if (!action->data().isValid()) continue;
      action->setStatusTip(GraphContentText(hint));
      action->setToolTip(GraphContentText(hint));
    }
  }
  ApplyInterfaceFont(this);
  // The headings get their font after the interface font has gone to the whole form, so that
  // theirs is the one that stays.
  Label4->setFont(InterfaceHeadingFont());
  ContentsLabel->setFont(InterfaceHeadingFont());
  ContentsLabel->setText(mode == 2 ? GraphContentText(5693) : contents ? AnsiToQString(contents->displayName) : QString());
  // The choice between used and unused event types is offered for the kinds 0 to 2 only. BuildTree
  // reads the box even while it is hidden.
  showunused->setVisible(kind >= 0 && kind <= 2);
  BuildTree();
  FillList();
}

void TGraphContentForm::closeEvent(QCloseEvent* event) {
  StoreWindowDimension("LayoutContents", this);
  QDialog::closeEvent(event);
}

// The close button and the Escape key end the dialog through here, so the window's place is stored
// before the dialog hides.
void TGraphContentForm::done(int result) {
  StoreWindowDimension("LayoutContents", this);
  QDialog::done(result);
}

// The address holds only as long as the node vectors keep their elements in place. Whoever
// rebuilds or extends a vector has to make new items for its nodes. No item, or an item without
// data, gives null.
TFieldNode* TGraphContentForm::NodeOf(QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  return reinterpret_cast<TFieldNode*>(item->data(0, NodeRole).value<quintptr>());
}

void TGraphContentForm::FillTreeItems(QTreeWidgetItem* parent, std::vector<TFieldNode>& nodes) {
  for (TFieldNode& node : nodes) {
    auto* item = parent ? new TFieldTreeItem(parent) : new TFieldTreeItem(ContentTree);
    item->setText(0, GraphContentText(node.caption));
    // The address of the element itself is stored, so the loop must run by reference; a copy of
    // the node would be gone after its turn.
    item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    const bool group = !node.IsField();
    item->setIcon(0, MenuImage(group ? FieldPictureGroup : node.picture));
    // The children of such a node do not exist yet. The arrow is shown all the same, so that the
    // user can open the node and ContentTreeExpanding can build them.
    if (node.HasChildrenToBuild()) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    FillTreeItems(item, node.children);
  }
  // At the top level there is no parent item to sort under; BuildTree sorts there once the tree is
  // filled.
  if (parent) parent->sortChildren(0, Qt::AscendingOrder);
}

void TGraphContentForm::BuildTree() {
  updating_ = true;
  // The items go before root_ is replaced below, since they hold addresses of its nodes.
  ContentTree->clear();
  TFieldTreeOptions options;
  options.fieldFlags = fieldFlags;
  // Without a family tree there is nothing to find the used event types in, so all of them are
  // offered, as when the box is checked.
  if (showunused->isChecked() || !familyTree)
    options.events = AllContentEventTypes();
  else
    options.events = UsedContentEventTypes(*familyTree);
  root_ = BuildFieldTreeRoot(kind, options);
  FillTreeItems(nullptr, root_);
  ContentTree->sortItems(0, Qt::AscendingOrder);
  AddButton->setEnabled(false);
  updating_ = false;
}

void TGraphContentForm::ContentTreeExpanding(QTreeWidgetItem* item) {
  item->setIcon(0, MenuImage(FieldPictureOpenGroup));
  TFieldNode* node = NodeOf(item);
  // A group with nothing left to build keeps the items it has and only changes its picture.
  if (!node || !node->HasChildrenToBuild()) return;
  TFieldTreeOptions options;
  options.fieldFlags = fieldFlags;
  // The same choice as in BuildTree, so that children built later match the setting the tree was
  // built with.
  options.events = showunused->isChecked() || !familyTree ? AllContentEventTypes() : UsedContentEventTypes(*familyTree);
  // The node is extended first and its items are made afterwards, because FillTreeItems stores the
  // addresses of the finished children.
  ExpandFieldNode(*node, options);
  // The forced arrow is taken back, so a group that turns out to have no children loses it.
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  FillTreeItems(item, node->children);
}

void TGraphContentForm::ContentTreeClick() {
  QTreeWidgetItem* item = ContentTree->currentItem();
  TFieldNode* node = NodeOf(item);
  AddButton->setEnabled(node && node->IsField());
  // A node still to be built counts as one child: with no items yet, 0 + 1 is above 0 and the
  // group opens, which in turn builds it through itemExpanded. A field gives 0 + 0 and stays as it
  // is.
  if (item && !item->isExpanded() && item->childCount() + (node && node->HasChildrenToBuild()) > 0)
    item->setExpanded(true);
}

// One flag per row, at the same index as the line or key: with the second and fourth of four rows
// selected the result is false, true, false, true.
std::vector<bool> TGraphContentForm::Highlighted() const {
  std::vector<bool> rows(static_cast<std::size_t>(ContentList->count()));
  for (int i = 0; i < ContentList->count(); ++i) rows[static_cast<std::size_t>(i)] = ContentList->item(i)->isSelected();
  return rows;
}

void TGraphContentForm::SetHighlighted(const std::vector<bool>& rows) {
  // Without the blocker the selection signal would run ContentListClick again and again on a
  // half-set highlight. It runs once below instead, when all rows are set; rows beyond the end of
  // the vector become unselected.
  const QSignalBlocker blocker(ContentList);
  for (int i = 0; i < ContentList->count(); ++i)
    ContentList->item(i)->setSelected(static_cast<std::size_t>(i) < rows.size() && rows[static_cast<std::size_t>(i)]);
  ContentListClick();
}

void TGraphContentForm::FillList() {
  // The highlight is kept by row number, not by line. A caller whose rows have moved, come or gone
  // has to call SetHighlighted with its own flags after this method.
  const std::vector<bool> before = Highlighted();
  updating_ = true;
  {
    const QSignalBlocker blocker(ContentList);
    ContentList->clear();
    if (mode == 1 && contents)
      for (const auto& line : contents->Lines()) {
        QListWidgetItem* item = AddListItem(ContentList, AnsiToQString(ContentLineRowText(*line)));
        // A thin rule shows no caption: its hint says which loop it breaks ("all events ->
        // Linefeed").
        if (DrawsAsLineBreak(*line) && !IsLineBreakRow(*line)) item->setToolTip(item->text());
      }
    if (mode == 2 && sortList)
      for (const auto& entry : sortList->Entries()) AddListItem(ContentList, AnsiToQString(SortKeyRowText(*entry)));
  }
  updating_ = false;
  SetHighlighted(before);
  FitListToRows();
}

void TGraphContentForm::FitListToRows() {
  // The list is as wide as its longest row (its captions are longer in some languages), within
  // half the screen; a longer row scrolls.
  int widest = 0;
  for (int row = 0; row < ContentList->count(); ++row)
    widest = std::max(widest, ContentList->fontMetrics().horizontalAdvance(ContentList->item(row)->text()) + 12);
  const QScreen* screen = this->screen();
  // With no screen known the longest row sets the limit itself.
  const int room = screen ? screen->availableGeometry().width() / 2 : widest;
  const int wanted = widest + 2 * ContentList->frameWidth() + ContentList->verticalScrollBar()->sizeHint().width();
  // On a screen 1920 wide the limit is 960: a wanted width of 419 is taken as it is, 1200 becomes
  // 960 and 150 becomes 280. The inner max is needed because std::clamp requires its upper bound
  // to be no less than the lower one, which half of a narrow screen could be.
  ContentList->setMinimumWidth(std::clamp(wanted, ListLeastWidth, std::max(ListLeastWidth, room)));
}

void TGraphContentForm::ContentListClick() {
  // Setting the size fields below fires valueChanged, and SizeChange would write the shown numbers
  // into the lines if the flag were down. The flag is not counted: it is false on return even if
  // the caller had raised it, so FillList is done with its own use before it gets here.
  updating_ = true;
  const TContentPanelState state =
      ContentPanelState(mode == 1 ? contents : nullptr, mode == 2 ? sortList : nullptr, Highlighted());
  CheckBoxDescending->setVisible(state.descendingVisible);
  CheckBoxDescending->setChecked(state.descendingChecked);
  const bool contentMode = mode == 1;
  PrefixButton->setEnabled(state.affixEnabled);
  SuffixButton->setEnabled(state.affixEnabled);
  PrefixButton->setVisible(contentMode && state.affixVisible);
  SuffixButton->setVisible(contentMode && state.affixVisible);
  for (QWidget* widget : {static_cast<QWidget*>(SizeLabel), static_cast<QWidget*>(SizeTimes),
                          static_cast<QWidget*>(WidthSetup), static_cast<QWidget*>(HeightSetup)}) {
    widget->setVisible(state.sizeVisible);
    widget->setEnabled(state.sizeVisible);
  }
  WidthSetup->setValue(state.commonWidth);
  HeightSetup->setValue(state.commonHeight);
  ContentMoveUp->setEnabled(state.moveUpEnabled);
  ContentMoveDown->setEnabled(state.moveDownEnabled);
  ContentEditButton->setEnabled(state.editEnabled);
  ContentEditButton->setVisible(contentMode);
  SortHeaders->setVisible(state.sortHeadersVisible);
  SortHeaders->setChecked(state.sortHeadersChecked);
  if (mode == 2 && sortList) SortHeaders->setText(AnsiToQString(SortHeadersCaption(*sortList)));
  updating_ = false;
}

// Callers change the model first and call this afterwards, as the chart is updated at once. Both
// output and chartWindow may be null.
void TGraphContentForm::Changed() {
  if (output) output->layoutModified = true;
  // In a book this marks the book too, so that its caption and its closing question know.
  if (chartWindow) chartWindow->MarkLayoutModified();
  if (chartWindow) chartWindow->UpdateChart();
}

void TGraphContentForm::AddButtonClick() {
  TFieldNode* node = NodeOf(ContentTree->currentItem());
  if (!node || !node->IsField()) return;
  const TContentNodeLine& line = *node->Line();
  std::vector<bool> highlighted = Highlighted();
  const std::size_t place = ContentInsertPlace(highlighted);
  std::size_t added = 0;
  if (mode == 1 && contents) {
    const AnsiView path = line.path;
    // A field whose path ends in "<USER>" is free text, so the user is asked for it, and
    // cancelling leaves the list unchanged. The size test comes first because size() - 6 would
    // wrap round for a shorter path.
    if (path.size() >= 6 && path.substr(path.size() - 6) == "<USER>") {
      QString answer;
      if (!AskForText(8573, answer)) return;
      added = AddLiteralLine(*contents, line, QStringToAnsi(answer), place, newAlignment);
    } else {
      added = AddFieldLine(*contents, line, place, newAlignment);
    }
  } else if (mode == 2 && sortList) {
    AddSortKey(*sortList, line, place);
    added = 1;
  }
  // Nothing was added, so neither the highlight nor the modified mark may change.
  if (added == 0) return;
  // The new rows come in unhighlighted at the place.
  highlighted.insert(highlighted.begin() + static_cast<std::ptrdiff_t>(std::min(place, highlighted.size())), added,
                     false);
  // The model and the flags have grown by the same number: three rows and one line added at place
  // 2 make four of each, the new flag at index 2.
  const std::size_t rows = mode == 1 ? contents->Count() : sortList->Count();
  HighlightAfterAdding(highlighted, rows);
  updating_ = true;
  {
    const QSignalBlocker blocker(ContentList);
    // The old rows are gone before the chart updates, so none is left that stands for another line
    // by now. FillList then finds no highlight to keep, and the last call sets the new one.
    ContentList->clear();
  }
  updating_ = false;
  Changed();
  FillList();
  SetHighlighted(highlighted);
}

void TGraphContentForm::ContentMoveUpClick() {
  std::vector<bool> highlighted = Highlighted();
  const bool moved = mode == 1 ? contents && MoveContentLinesUp(*contents, highlighted)
                               : sortList && MoveSortKeysUp(*sortList, highlighted);
  // A click without effect must not mark the layout modified.
  if (!moved) return;
  FillList();
  // FillList has put the highlight back by row number, where another line may now stand; this sets
  // it from the flags that went through the move.
  SetHighlighted(highlighted);
  Changed();
}

void TGraphContentForm::ContentMoveDownClick() {
  std::vector<bool> highlighted = Highlighted();
  const bool moved = mode == 1 ? contents && MoveContentLinesDown(*contents, highlighted)
                               : sortList && MoveSortKeysDown(*sortList, highlighted);
  if (!moved) return;
  FillList();
  SetHighlighted(highlighted);
  Changed();
}

void TGraphContentForm::SpeedButton2Click() {
  std::vector<bool> highlighted = Highlighted();
  // The removed lines live until the chart is rebuilt: its boxes still point at them.
  std::vector<std::unique_ptr<TRenderContent>> removed;
  if (mode == 2) {
    if (!sortList || !DeleteHighlightedSortKeys(*sortList, highlighted)) return;
  } else {
    if (!contents) return;
    // The lines leave contents but stay alive in this vector until the method returns, which is
    // after Changed.
    removed = TakeHighlightedLines(*contents, highlighted);
    if (removed.empty()) return;
    if (chartWindow) {
      // The selection holds plain pointers: the lines' fonts and own frames leave it first.
      TGraphSelection& selection = chartWindow->Selection();
      // These pointers only borrow the lines; removed stays their owner.
      std::vector<const TRenderContent*> lines;
      for (const auto& line : removed) lines.push_back(line.get());
      // DeselectLines runs first, as the argument, and its result tells ReselectKindFrames what to
      // select again. Both need lines that still exist.
      selection.ReselectKindFrames(contents, selection.DeselectLines(lines));
    }
  }
  FillList();
  SetHighlighted(highlighted);
  Changed();
  // Only after content lines were taken out; with sort keys removed stays empty.
  if (chartWindow && !removed.empty()) chartWindow->FillContentList();
}

void TGraphContentForm::SetPredefinedAffix(int tag, bool suffix) {
  const TPredefinedAffix* affix = PredefinedAffix(tag);
  // An unknown number or missing contents leaves everything as it is.
  if (!affix || !contents) return;
  TRenderPrefix value{true, affix->text, affix->fontFace};
  if (!SetHighlightedAffix(*contents, Highlighted(), suffix, value)) return;
  FillList();
  Changed();
}

void TGraphContentForm::NoAffixClick(bool suffix) {
  // An empty optional in place of a value stands for no affix. As in the other affix handlers, a
  // false result ends the method without refill or modified mark.
  if (!contents || !SetHighlightedAffix(*contents, Highlighted(), suffix, std::nullopt)) return;
  FillList();
  Changed();
}

void TGraphContentForm::UserAffixClick(bool suffix) {
  if (!contents) return;
  TGraphSymbolForm symbol(this);
  if (symbol.exec() != QDialog::Accepted) return;
  // The dialog's texts are turned back into the ANSI strings the content lines store.
  TRenderPrefix value{true, QStringToAnsi(symbol.text), QStringToAnsi(symbol.face)};
  if (!SetHighlightedAffix(*contents, Highlighted(), suffix, value)) return;
  FillList();
  Changed();
}

void TGraphContentForm::SizeChange(bool height) {
  // The first test stops the calls that ContentListClick sets off when it shows the sizes of a new
  // selection.
  if (updating_ || !contents) return;
  QSpinBox* field = height ? HeightSetup : WidthSetup;
  // The text is parsed instead of taking value(), so a text that gives no size ends the method and
  // no number is written.
  const std::optional<int> mm = ParseFrameSizeField(QStringToAnsi(field->cleanText()));
  if (!mm) return;
  if (!SetHighlightedFrameSize(*contents, Highlighted(), height, *mm)) return;
  Changed();
  // The refill ends in ContentListClick, which sets both size fields from the model again, this
  // time with updating_ up.
  FillList();
}

void TGraphContentForm::ContentEditButtonClick() {
  if (mode != 1 || !contents) return;
  bool changed = false;
  // Each highlighted literal gets its own question, with its present text as the proposal.
  // Cancelling one skips only that row, and the rest are still asked.
  for (const std::size_t row : EditableLiteralRows(*contents, Highlighted())) {
    TRenderContent& line = *contents->GetItem(row);
    const std::optional<AnsiString> literal = LiteralOfLine(line);
    if (!literal) continue;
    QString answer = AnsiToQString(*literal);
    if (!AskForText(8573, answer)) continue;
    // The call stands left of the || on purpose: with changed in front, a first successful edit
    // would keep the later rows from being written.
    changed = SetLiteralOfLine(line, QStringToAnsi(answer)) || changed;
  }
  if (!changed) return;
  FillList();
  Changed();
}

void TGraphContentForm::SortHeadersClick() {
  // The tests run from left to right, so the model is touched only outside an update and with a
  // sort list present. The setting belongs to the first key, whatever is highlighted.
  if (updating_ || !sortList || !SetFirstSortKeySubheader(*sortList, SortHeaders->isChecked())) return;
  FillList();
  Changed();
}

void TGraphContentForm::CheckBoxDescendingClick() {
  if (updating_ || !sortList) return;
  // Unlike the subheader this goes to the highlighted keys. The refill afterwards reads the box's
  // state back from the sort list.
  if (!SetHighlightedDescending(*sortList, Highlighted(), CheckBoxDescending->isChecked())) return;
  FillList();
  Changed();
}
