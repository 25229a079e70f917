#pragma once
// The search options window: whether the person search also looks at the surnames of a
// person's partners and children ("married names") and at its titles, and the precision level
// of the name simplifier, with a picture per level. OK writes the choices into the run's search
// options (SearchNameFlags, SearchPrecision); Cancel changes nothing.
#include "app/WindowBase.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

class TSearchOptionsForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TSearchOptionsForm(QWidget* parent = nullptr);

  QGroupBox* GroupSurname = nullptr;
  QCheckBox* CheckNames = nullptr;
  QCheckBox* CheckTitles = nullptr;
  QGroupBox* GroupPrecision = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // OK: the choices become the search options.
  void OkClick();
  void TrackBar1Change();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
};

// The 26 by 26 picture of a precision level (0 exact to 3 loose), drawn on the face colour.
QPixmap PrecisionPicture(int level, const QColor& face);
