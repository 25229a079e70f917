/*
 * Runs a modal dialog that edits a short string of codes while the edit box shows the characters
 * those codes print as in the chosen face. A caller sets text and face, shows the dialog and reads
 * both back once it is accepted. In between, codes_ is the working value: FormShow loads it,
 * TextEdited rebuilds it after a change in the edit, and Button1Click copies it out. ShownText and
 * TypedCodes translate between codes and visible characters, so choosing another face redraws the
 * same codes. Signal blockers keep these redraws from being taken for typing.
 */
#include "chartwindow/GraphContent_Symbol.h"

#include "app/Fonts.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "output/FontSubstitution.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

QString GraphContentSymbolText(int number) { return AnsiToQString(LangText(number)); }

// Holds the result of IsSymbolFace for an item, so painting a row needs no query of the table or
// the font database.
constexpr int SymbolRole = Qt::UserRole + 1;
constexpr int FaceItemHeight = 16;

// The font a face is drawn in: its substitute from the table.
QFont GraphContentSymbolFaceFont(const QString& face) {
  // Just the family and the slant come from the substitute; the size is left for the caller to
  // set.
  const TFontSubstitute substitute = SubstituteFont(QStringToAnsi(face));
  QFont font(AnsiToQString(substitute.family));
  font.setItalic(substitute.italic);
  return font;
}

// The codes as the chart prints them in the face: a symbol face maps each byte through its
// table, any other face shows the codes themselves.
QString ShownText(const QString& codes, const QString& face) {
  const TSymbolEncoding symbols = SubstituteFont(QStringToAnsi(face)).symbols;
  if (symbols == TSymbolEncoding::None) return codes;
  QString shown;
  for (const char c : QStringToAnsi(codes)) {
    // The cast keeps codes from 128 up positive: where char is signed, byte 0xE1 would otherwise
    // count as -31 instead of 225.
    const char32_t character = FaceCharacter(symbols, static_cast<unsigned char>(c));
    // A character above U+FFFF takes two QString units, so the shown text can be longer than the
    // codes it came from.
    shown += QString::fromUcs4(&character, 1);
  }
  return shown;
}

// Back from what the edit shows to codes: a character of the face's table gives its byte, any
// other character (one just typed) is its own code.
QString TypedCodes(const QString& shown, const QString& face) {
  const TSymbolEncoding symbols = SubstituteFont(QStringToAnsi(face)).symbols;
  if (symbols == TSymbolEncoding::None) return shown;
  QString codes;
  for (const char32_t character : shown.toUcs4()) {
    int code = -1;
    // The search stops at the lowest byte that gives the character. If bytes 40 and 200 both
    // mapped to it, the result would be 40, so going from codes to shown text and back can change
    // a code.
    for (int byte = 0; byte < 256 && code < 0; ++byte)
      if (FaceCharacter(symbols, static_cast<unsigned char>(byte)) == character) code = byte;
    if (code >= 0) {
      const char typed = static_cast<char>(code);
      // Decoding the byte as ANSI keeps codes in the form that ShownText later takes apart with
      // QStringToAnsi.
      codes += AnsiToQString(AnsiView(&typed, 1));
    } else {
      // If a table maps byte 97 to alpha and has no plain "a", typing "a" keeps "a" as the code
      // here, and TextEdited then shows it as alpha.
      codes += QString::fromUcs4(&character, 1);
    }
  }
  return codes;
}

// A face entry: a symbol face in the list's own font with " (Symbol)", every other in its face,
// 1 pixel in from the left and the top, as high as the item less 1.
class TFaceDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The painter is shared by the rows of the list, so the pen and font set here must be undone
    // before the next row is drawn.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const QString name = index.data(Qt::DisplayRole).toString();
    QFont font = index.data(SymbolRole).toBool() ? option.font : GraphContentSymbolFaceFont(name);
    // A row of 16 pixels gives a font of 15. The lower bound of 1 is there because Qt does not
    // accept a pixel size of zero or less.
    font.setPixelSize(std::max(1, option.rect.height() - 1));
    painter->setFont(font);
    // The suffix exists in the drawing alone. The item's text stays the bare face name, which
    // findText searches and currentText returns.
    const QString shown = index.data(SymbolRole).toBool() ? name + " (Symbol)" : name;
    painter->drawText(option.rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A fixed height keeps the rows even, whatever the line height of the fonts they are drawn in.
    size.setHeight(FaceItemHeight);
    return size;
  }
};

}  // namespace

TGraphSymbolForm::TGraphSymbolForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGraphSymbolForm"));
  setWindowTitle(GraphContentSymbolText(5621));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(GraphContentSymbolText(5621), this);
  SetTextTag(Label1, 5621);
  TextEdit = new QLineEdit(this);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  DifferentFont = new QCheckBox(GraphContentSymbolText(3620), this);
  DifferentFont->setObjectName(QStringLiteral("DifferentFont"));
  SetTextTag(DifferentFont, 3620);
  FontName = new QComboBox(this);
  FontName->setObjectName(QStringLiteral("FontName"));
  // A view does not take ownership of its delegate, so the combo box is made its parent and
  // deletes it.
  FontName->setItemDelegate(new TFaceDelegate(FontName));
  FontName->setMinimumWidth(220);
  auto* buttons = new QDialogButtonBox(this);
  Button1 = buttons->addButton(GraphContentSymbolText(3000), QDialogButtonBox::AcceptRole);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, 3000);
  Button1->setDefault(true);
  Button2 = buttons->addButton(GraphContentSymbolText(3001), QDialogButtonBox::RejectRole);
  Button2->setObjectName(QStringLiteral("Button2"));
  SetTextTag(Button2, 3001);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(TextEdit, 0, 1);
  grid->addWidget(DifferentFont, 1, 0, 1, 2);
  grid->addWidget(FontName, 2, 0, 1, 2);
  grid->addWidget(buttons, 3, 0, 1, 2);
  connect(FontName, &QComboBox::currentIndexChanged, this, [this] { FontNameChange(); });
  connect(TextEdit, &QLineEdit::textChanged, this, [this] { TextEdited(); });
  connect(DifferentFont, &QCheckBox::toggled, this, [this] { DifferentFontClick(); });
  // Button1 is connected to its own handler rather than straight to accept, because text and face
  // must be written before the dialog closes.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TGraphSymbolForm::IsSymbolFace(const QString& family) {
  // The table is asked first, so a face it lists with a symbol encoding counts even when it is not
  // installed. The name is compared without regard to case.
  for (const TFontSubstitute& row : FontSubstitutionTable())
    if (row.symbols != TSymbolEncoding::None && AnsiToQString(row.face).compare(family, Qt::CaseInsensitive) == 0)
      return true;
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  // A face the font system knows nothing about (a Windows face of the table) counts as Latin.
  if (!QFontDatabase::families().contains(family)) return false;
  return !systems.contains(QFontDatabase::Latin);
}

void TGraphSymbolForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored. Reloading then would throw away what the user has typed.
  if (!event->spontaneous()) FormShow();
}

void TGraphSymbolForm::FillFaces() {
  // The installed families and the Windows faces of the substitution table, each once, sorted.
  QStringList faces = QFontDatabase::families();
  for (const TFontSubstitute& row : FontSubstitutionTable()) faces << AnsiToQString(row.face);
  faces.sort(Qt::CaseInsensitive);
  faces.removeDuplicates();
  // The first item added to an empty combo box becomes current and would run ShowFace in the
  // middle of filling.
  const QSignalBlocker blocker(FontName);
  for (const QString& face : faces) {
    // removeDuplicates compares case exactly, while this search ignores case, so a second spelling
    // such as "ARIAL" after "Arial" is skipped here.
    if (FontName->findText(face, Qt::MatchFixedString) >= 0) continue;
    FontName->addItem(face);
    FontName->setItemData(FontName->count() - 1, IsSymbolFace(face), SymbolRole);
  }
}

void TGraphSymbolForm::FormShow() {
  TranslateForm(this);
  ApplyInterfaceFont(this);
  // The list is built at the first show and reused later.
  if (FontName->count() == 0) FillFaces();
  codes_ = text;
  {
    // Both controls are set with their signals blocked, so ShowFace runs once at the end, when the
    // check box, the face and codes_ agree.
    const QSignalBlocker blocker(DifferentFont);
    DifferentFont->setChecked(!face.isEmpty());
  }
  const int index = FontName->findText(face, Qt::MatchFixedString);
  {
    const QSignalBlocker blocker(FontName);
    if (index >= 0) FontName->setCurrentIndex(index);
  }
  ShowFace();
}

QString TGraphSymbolForm::ShownFace() const {
  return DifferentFont->isChecked() ? FontName->currentText() : QStringLiteral("Arial");
}

void TGraphSymbolForm::ShowFace() {
  FontName->setEnabled(DifferentFont->isChecked());
  QFont font = TextEdit->font();
  font.setFamily(AnsiToQString(SubstituteFont(QStringToAnsi(ShownFace())).family));
  TextEdit->setFont(font);
  const QString shown = ShownText(codes_, ShownFace());
  // setText moves the cursor to the end and clears the undo history, so it is avoided when nothing
  // would change.
  if (TextEdit->text() == shown) return;
  // Without the blocker TextEdited would rebuild codes_ from the shown characters, and a code that
  // shares its character with a lower byte would be lost.
  const QSignalBlocker blocker(TextEdit);
  TextEdit->setText(shown);
}

void TGraphSymbolForm::TextEdited() {
  // The whole edit is converted again on each change, so typing, pasting and deleting take the
  // same path. Showing the codes afterwards turns a typed letter into the symbol it prints as.
  codes_ = TypedCodes(TextEdit->text(), ShownFace());
  const QString shown = ShownText(codes_, ShownFace());
  if (TextEdit->text() == shown) return;
  // The cursor keeps its place counted in characters.
  const int before = static_cast<int>(TextEdit->text().left(TextEdit->cursorPosition()).toUcs4().size());
  const QSignalBlocker blocker(TextEdit);
  TextEdit->setText(shown);
  const QList<uint> characters = shown.toUcs4();
  TextEdit->setCursorPosition(
      static_cast<int>(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                         std::min<qsizetype>(before, characters.size()))
                           .size()));
}

void TGraphSymbolForm::FontNameChange() { ShowFace(); }

void TGraphSymbolForm::DifferentFontClick() { ShowFace(); }

void TGraphSymbolForm::Button1Click() {
  // An empty face records that the box is unchecked, which FormShow reads back the same way.
  // Cancel does not come through here, so text and face then keep the caller's values.
  face = DifferentFont->isChecked() ? FontName->currentText() : QString();
  text = codes_;
  accept();
}
