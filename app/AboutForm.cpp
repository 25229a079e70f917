/*
 * Builds a small dialog with a centred heading, a line with the program version and an OK button,
 * all in code and parented to the dialog, which frees them. The constructor does the whole job;
 * the button box's accepted signal closes the dialog.
 */
#include "app/AboutForm.h"

#include "app/Fonts.h"
#include "model/qt/TranslateForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("Zelm!"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Zelm!"), this);
  title->setObjectName(QStringLiteral("LabelTitle"));
  title->setFont(InterfaceHeadingFont());
  title->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QStringLiteral("Version %1").arg(QString::fromLatin1(ProgramVersion)), this);
  version->setObjectName(QStringLiteral("LabelVersion"));
  version->setAlignment(Qt::AlignCenter);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  SetTextTag(ok, 3000);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(title);
  layout->addWidget(version);
  layout->addSpacing(12);
  layout->addWidget(buttons);
  setMinimumWidth(280);
  // Comes after the widgets are made and the button has its text tag.
  TranslateForm(this);
  ApplyInterfaceFont(this);
}
