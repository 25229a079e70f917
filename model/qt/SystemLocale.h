#pragma once
// The user's regional settings from Qt's locale (QLocale(): the system's, or the one set with
// QLocale::setDefault). Texts are Windows-1252 as the model keeps them; a separator that
// Windows-1252 lacks (the narrow no-break space) becomes the no-break space 0xA0.
#include "model/Platform.h"

#include <QLocale>

#include <string>
#include <vector>

class TSystemLocale final : public ILocale {
 public:
  TSystemLocale() = default;
  explicit TSystemLocale(const QLocale& locale) : locale_(locale), fixed_(true) {}

  // The locale's short date format reduced to the letters d, M and y and the separators
  // between them ("dd.MM.yy" stays, "M/d/yy" stays, "y-MM-dd" stays).
  AnsiString ShortDatePattern() const override;
  // 2029: Linux keeps no setting for the two-digit year window.
  int TwoDigitYearMax() const override { return 2029; }
  char DecimalSeparator() const override;
  char ThousandsSeparator() const override;
  AnsiString CurrencySymbol() const override;
  // The language part of the locale's name ("de" of "de_DE").
  AnsiString LanguageCode() const override;
  // Through a QCollator of the locale.
  int CompareText(AnsiView a, AnsiView b, bool ignoreCase) const override;
  // ICU's sort key of the text for the locale's collation, at the default (tertiary)
  // strength with punctuation not ignorable, so the ", " after a surname sorts before any
  // letter. Kept whole, without the closing zero byte.
  std::string SortKey(AnsiView text) const override;
  // ICU's sort key under the settings of CompareText's collator (the C locale: the UTF-16
  // code units, case folded when asked); an empty text's key is empty and sorts first.
  std::optional<std::string> CompareTextKey(AnsiView text, bool ignoreCase) const override;
  // A long list on several threads, each with its own copy of the collator.
  bool CompareTextKeys(const std::vector<AnsiView>& texts, bool ignoreCase, TTextKeys& keys) const override;

 private:
  QLocale Locale() const { return fixed_ ? locale_ : QLocale(); }
  QLocale locale_;
  bool fixed_ = false;
};

// A date format of Qt reduced to the letters d, M and y and the separators between them.
AnsiString ReduceDatePattern(const QString& qtFormat);
