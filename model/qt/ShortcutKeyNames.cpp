/*
 * Adds a translator to the application that looks up Qt's key name in a small table and fetches
 * the program's text by its number.
 */
#include "model/qt/ShortcutKeyNames.h"

#include "model/qt/TranslateForm.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

#include <cstring>

namespace {

// Qt's names of the keys, and the number of the program's text for each.
struct TKeyName {
  const char* qtName;
  int text;
};
constexpr TKeyName KeyNames[] = {
    {"Ctrl", 31300}, {"Shift", 31301}, {"Alt", 31302}, {"Del", 31303}, {"Ins", 31304},
};

class TShortcutKeyNames final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // No translation file is loaded, so the base class would report this translator as empty.
  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
    (void)disambiguation;
    (void)n;
    // A null string tells Qt to ask the next translator, so other contexts and keys keep their
    // usual texts.
    if (!context || !sourceText || std::strcmp(context, "QShortcut") != 0) return {};
    for (const TKeyName& key : KeyNames) {
      if (std::strcmp(sourceText, key.qtName) == 0) return TranslatedText(key.text);
    }
    return {};
  }
};

}  // namespace

void InstallShortcutKeyNames() {
  static QPointer<TShortcutKeyNames> names;  // the application frees it
  // The pointer turns null when the application frees the translator, so a later application
  // object can get a new one.
  if (names || !QCoreApplication::instance()) return;
  names = new TShortcutKeyNames(QCoreApplication::instance());
  QCoreApplication::installTranslator(names);
}
