/*
 * Supplies the interface fonts, each built on first use and then kept, so a later change of the
 * system font is not followed.
 */
#include "app/Fonts.h"

#include <QFontDatabase>
#include <QWidget>

const QFont& InterfaceFont() {
  static const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  return font;
}

const QFont& InterfaceHeadingFont() {
  static const QFont font = [] {
    QFont heading(InterfaceFont().family());
    heading.setPointSize(12);
    heading.setBold(InterfaceFont().family() != QStringLiteral("Segoe UI"));
    return heading;
  }();
  return font;
}

void ApplyInterfaceFont(QWidget* window) {
  QFont font = window->font();
  font.setFamily(InterfaceFont().family());
  // A QFont is sized in points or in pixels and reports -1 for the unit not in use, so the size is
  // copied in the unit that is set.
  if (InterfaceFont().pointSizeF() > 0) {
    font.setPointSizeF(InterfaceFont().pointSizeF());
  } else if (InterfaceFont().pixelSize() > 0) {
    font.setPixelSize(InterfaceFont().pixelSize());
  }
  window->setFont(font);
}
