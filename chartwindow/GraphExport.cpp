/*
 * Keeps a resolution box and two pixel boxes in step through one TExportResolution. A handler
 * hands the typed text to resolution_ and, if it is accepted, rewrites the other boxes from it,
 * leaving alone the box being typed into. The caller reads the result from resolution_ after the
 * dialog closes. The target path serves here to find the file system whose free space is shown.
 */
#include "chartwindow/GraphExport.h"

#include "app/Fonts.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/WindowUtilities.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

QString GraphExportText(int number) { return AnsiToQString(LangText(number)); }

QLabel* TaggedLabel(int tag, QWidget* parent) {
  auto* label = new QLabel(GraphExportText(tag), parent);
  SetTextTag(label, tag);
  return label;
}

// The folder that will hold the file: the file's own folder, else the nearest existing one.
QString ExistingFolder(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path folder = file.parent_path();
  // The error_code overload reports an unreadable path as not being a directory instead of
  // throwing. For /data/new/out.png with just /data present, /data/new fails the test and /data is
  // returned.
  while (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    // The parent of a root folder is the root itself, so without this test a missing root would
    // loop forever. A relative path ends with an empty folder instead.
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return QString::fromStdString(folder.string());
}

}  // namespace

TGraphExportForm::TGraphExportForm(QWidget* parent, double widthMm, double heightMm,
                                   const std::filesystem::path& file, double screenDotsPerInch)
    : QDialog(parent), resolution_(widthMm, heightMm, screenDotsPerInch), file_(file),
      screenDotsPerInch_(screenDotsPerInch) {
  setObjectName(QStringLiteral("GraphExportForm"));
  // CustomizeWindowHint drops the default title bar buttons and the title hint brings back the bar
  // alone, so there is no close button beside OK and Cancel.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetTextTag(this, 5953);
  setWindowTitle(GraphExportText(5953));
  ApplyInterfaceFont(this);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  grid->addWidget(TaggedLabel(5954, this), 0, 0);
  ComboDPI = new QComboBox(this);
  ComboDPI->setObjectName(QStringLiteral("ComboDPI"));
  // The listed values are suggestions; other resolutions can be typed.
  ComboDPI->setEditable(true);
  ComboDPI->addItems({QStringLiteral("48"), QStringLiteral("72"), QStringLiteral("96"), QStringLiteral("150"),
                      QStringLiteral("300")});
  grid->addWidget(ComboDPI, 0, 1);
  grid->addWidget(TaggedLabel(5955, this), 0, 2);

  grid->addWidget(TaggedLabel(5956, this), 1, 0);
  auto* pixels = new QHBoxLayout;
  EditPixWidth = new QLineEdit(this);
  EditPixWidth->setObjectName(QStringLiteral("EditPixWidth"));
  EditPixHeight = new QLineEdit(this);
  EditPixHeight->setObjectName(QStringLiteral("EditPixHeight"));
  for (QLineEdit* edit : {EditPixWidth, EditPixHeight}) edit->setMaximumWidth(80);
  pixels->addWidget(EditPixWidth);
  pixels->addWidget(new QLabel(QStringLiteral("x"), this));
  pixels->addWidget(EditPixHeight);
  grid->addLayout(pixels, 1, 1);
  grid->addWidget(TaggedLabel(5957, this), 1, 2);

  grid->addWidget(TaggedLabel(5958, this), 2, 0);
  LabelSize = new QLabel(this);
  LabelSize->setObjectName(QStringLiteral("LabelSize"));
  grid->addWidget(LabelSize, 2, 1, 1, 2);

  LabelFree = new QLabel(this);
  LabelFree->setObjectName(QStringLiteral("LabelFree"));
  layout->addWidget(LabelFree);

  auto* buttons = new QDialogButtonBox(this);
  ButtonOK = buttons->addButton(GraphExportText(3000), QDialogButtonBox::AcceptRole);
  SetTextTag(ButtonOK, 3000);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = buttons->addButton(GraphExportText(3001), QDialogButtonBox::RejectRole);
  SetTextTag(ButtonCancel, 3001);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Connected after addItems, because the first item, 48, becomes the edit text when it is added
  // and would otherwise be taken as the chosen resolution.
  connect(ComboDPI, &QComboBox::editTextChanged, this, &TGraphExportForm::ResolutionChanged);
  // textEdited reports the user's typing and not setText, unlike editTextChanged of the combo box,
  // which also fires when the program sets the text.
  connect(EditPixWidth, &QLineEdit::textEdited, this, &TGraphExportForm::PixelWidthChanged);
  connect(EditPixHeight, &QLineEdit::textEdited, this, &TGraphExportForm::PixelHeightChanged);

  // The free space of the file system that will hold the file.
  const QStorageInfo storage(ExistingFolder(file_));
  // If no file system can be determined, the label stays empty.
  if (storage.isValid())
    LabelFree->setText(GraphExportText(5959) + QStringLiteral(" ") + storage.rootPath() + QStringLiteral(": ") +
                       AnsiToQString(FormatByteSize(storage.bytesAvailable())));
  ShowResolution();
  ShowSizes();
}

void TGraphExportForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The screen's resolution is taken once; a resolution typed later stays when the dialog is
  // activated again.
  if (shown_) return;
  shown_ = true;
  TranslateForm(this);
  // The first show starts from the screen's resolution again, replacing whatever was set between
  // construction and showing.
  resolution_.SetResolution(screenDotsPerInch_);
  ShowResolution();
  ShowSizes();
}

void TGraphExportForm::ShowResolution() {
  // Without the blocker, ResolutionChanged would read this text back and replace the exact
  // resolution with its displayed form.
  const QSignalBlocker block(ComboDPI);
  ComboDPI->setEditText(AnsiToQString(ResolutionText(resolution_.Resolution(), CurrentLocale().DecimalSeparator())));
}

void TGraphExportForm::ShowSizes(const QLineEdit* typing) {
  filling_ = true;
  // The box being typed into is left alone, since rewriting it would move the cursor and could
  // replace half-typed input: on the way to 1200 the text is 1, then 12, then 120. With no box
  // given, both are filled.
  if (typing != EditPixWidth) EditPixWidth->setText(QString::number(resolution_.PixelWidth()));
  if (typing != EditPixHeight) EditPixHeight->setText(QString::number(resolution_.PixelHeight()));
  LabelSize->setText(AnsiToQString(FormatByteSize(resolution_.UncompressedBytes())));
  filling_ = false;
}

void TGraphExportForm::ResolutionChanged(const QString& text) {
  if (filling_) return;
  const char separator = CurrentLocale().DecimalSeparator();
  const AnsiString normalized = NormalizeResolutionText(QStringToAnsi(text), separator);
  // The text is written back just when normalising changed it, so ordinary typing keeps its cursor
  // position. The blocker prevents this handler from calling itself.
  if (AnsiToQString(normalized) != text) {
    const QSignalBlocker block(ComboDPI);
    ComboDPI->setEditText(AnsiToQString(normalized));
  }
  const std::optional<double> value = ParseResolutionText(normalized, separator);
  // Text that is not a resolution, such as an emptied box, disables OK, while resolution_ keeps
  // its last accepted value.
  ButtonOK->setEnabled(value.has_value());
  if (!value) return;
  resolution_.SetResolution(*value);
  // The pixel boxes follow the new resolution. The resolution box is not rewritten, so the text
  // stays as typed.
  ShowSizes();
}

void TGraphExportForm::PixelWidthChanged(const QString& text) {
  if (filling_) return;
  // Text that is refused ends here, before the other boxes or the OK button are touched.
  if (!resolution_.SetPixelWidth(QStringToAnsi(text))) return;
  ShowSizes(EditPixWidth);
  ShowResolution();
  // An earlier bad entry in the resolution box may have disabled OK. ShowResolution has just
  // replaced that entry with the resolution in use, so OK can be enabled again.
  ButtonOK->setEnabled(true);
}

void TGraphExportForm::PixelHeightChanged(const QString& text) {
  if (filling_) return;
  if (!resolution_.SetPixelHeight(QStringToAnsi(text))) return;
  // Passing the height box keeps it as typed while the width and the byte size are refreshed.
  ShowSizes(EditPixHeight);
  ShowResolution();
  ButtonOK->setEnabled(true);
}
