#include "model/qt/SystemLocale.h"

#include "model/qt/AnsiQString.h"

#include <QCollator>

#include <unicode/ucol.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// One character as a Windows-1252 byte; characters outside it become the no-break space.
char SeparatorByte(const QString& text) {
  if (text.isEmpty()) return ' ';
  const AnsiString ansi = QStringToAnsi(text.left(1));
  if (ansi.size() != 1 || ansi[0] == '?') return '\xA0';
  return ansi[0];
}

struct TCollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using TCollatorHandle = std::unique_ptr<UCollator, TCollatorCloser>;

// One ICU collator per locale name, opened on first use and kept for the run (opening one
// costs far more than a key). Null when ICU cannot open one.
const UCollator* CollatorFor(const std::string& localeName) {
  static std::mutex guard;
  static std::map<std::string, TCollatorHandle> collators;
  std::lock_guard lock(guard);
  auto found = collators.find(localeName);
  if (found != collators.end()) return found->second.get();
  UErrorCode status = U_ZERO_ERROR;
  TCollatorHandle collator(ucol_open(localeName.c_str(), &status));
  if (U_FAILURE(status)) collator.reset();
  if (collator) {
    // Punctuation and blanks count at the first level, as the system sorts names on Windows.
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  }
  return collators.emplace(localeName, std::move(collator)).first->second.get();
}

// The collator that keys texts as CompareText's QCollator compares them: the locale's
// collation opened by its BCP 47 name, normalisation on, numbers as text, punctuation not
// ignorable and, without regard to case, the secondary strength. One per name and case rule,
// kept for the run; null when ICU cannot open one.
const UCollator* CompareCollatorFor(const std::string& bcp47Name, bool ignoreCase) {
  static std::mutex guard;
  static std::map<std::pair<std::string, bool>, TCollatorHandle> collators;
  std::lock_guard lock(guard);
  const std::pair<std::string, bool> name{bcp47Name, ignoreCase};
  auto found = collators.find(name);
  if (found != collators.end()) return found->second.get();
  UErrorCode status = U_ZERO_ERROR;
  TCollatorHandle collator(ucol_open(bcp47Name.c_str(), &status));
  if (U_FAILURE(status)) collator.reset();
  if (collator) {
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, ignoreCase ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) collator.reset();
  }
  return collators.emplace(name, std::move(collator)).first->second.get();
}

}  // namespace

AnsiString ReduceDatePattern(const QString& qtFormat) {
  // Keeps the runs of d, M and y and, between two such runs, the text that separates them;
  // quoted text, weekday names and other fields are dropped.
  AnsiString result;
  AnsiString pendingSeparator;
  bool inQuote = false;
  for (int i = 0; i < qtFormat.size(); ++i) {
    const QChar c = qtFormat[i];
    if (c == u'\'') {
      inQuote = !inQuote;
      continue;
    }
    if (!inQuote && (c == u'd' || c == u'M' || c == u'y')) {
      int run = 1;
      while (i + run < qtFormat.size() && qtFormat[i + run] == c) ++run;
      // A day run of three or more letters is the weekday: not part of the date pattern.
      if (c == u'd' && run > 2) {
        i += run - 1;
        pendingSeparator.clear();
        continue;
      }
      if (!result.empty()) result += pendingSeparator;
      pendingSeparator.clear();
      result += QStringToAnsi(qtFormat.mid(i, run));
      i += run - 1;
      continue;
    }
    // Quoted text and the letters of other fields are not part of the pattern.
    if (inQuote || c.isLetter()) continue;
    if (c == u' ' && !pendingSeparator.empty() && pendingSeparator.back() == ' ') continue;
    if (!result.empty()) {
      const AnsiString ansi = QStringToAnsi(QString(c));
      pendingSeparator += (ansi == "?" && c != u'?') ? AnsiString("\xA0") : ansi;
    }
  }
  return result;
}

AnsiString TSystemLocale::ShortDatePattern() const {
  return ReduceDatePattern(Locale().dateFormat(QLocale::ShortFormat));
}

char TSystemLocale::DecimalSeparator() const { return SeparatorByte(Locale().decimalPoint()); }

char TSystemLocale::ThousandsSeparator() const { return SeparatorByte(Locale().groupSeparator()); }

AnsiString TSystemLocale::CurrencySymbol() const {
  AnsiString symbol;
  for (const QChar c : Locale().currencySymbol(QLocale::CurrencySymbol)) {
    const AnsiString ansi = QStringToAnsi(QString(c));
    symbol += (ansi == "?" && c != u'?') ? AnsiString("\xA0") : ansi;
  }
  return symbol;
}

AnsiString TSystemLocale::LanguageCode() const {
  const QString name = Locale().name();  // "de_DE"
  return QStringToAnsi(name.section(u'_', 0, 0).toLower());
}

int TSystemLocale::CompareText(AnsiView a, AnsiView b, bool ignoreCase) const {
  // Making a collator costs far more than a comparison, and a list of a large file sorts with
  // millions of them: each thread keeps one per locale and case rule.
  struct TKeptCollator {
    QLocale locale;
    bool ignoreCase;
    QCollator collator;
  };
  thread_local std::vector<TKeptCollator> kept;
  const QLocale locale = Locale();
  auto found = std::find_if(kept.begin(), kept.end(), [&](const TKeptCollator& entry) {
    return entry.ignoreCase == ignoreCase && entry.locale == locale;
  });
  if (found == kept.end()) {
    QCollator collator(locale);
    collator.setCaseSensitivity(ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    kept.push_back({locale, ignoreCase, std::move(collator)});
    found = kept.end() - 1;
  }
  return found->collator.compare(AnsiToQString(a), AnsiToQString(b));
}

std::optional<std::string> TSystemLocale::CompareTextKey(AnsiView text, bool ignoreCase) const {
  if (text.empty()) return std::string();
  const QLocale locale = Locale();
  const QString unicode = AnsiToQString(text);
  // Every key of a text starts with 1, so an empty text's empty key comes before all of them,
  // as the collator puts an empty text before any other.
  std::string key(1, '\x01');
  if (locale.language() == QLocale::C) {
    // The collator of the C locale compares the UTF-16 code units (case folded when asked).
    key.reserve(1 + 2 * static_cast<std::size_t>(unicode.size()));
    for (const QChar c : unicode) {
      const char16_t unit = ignoreCase ? c.toCaseFolded().unicode() : c.unicode();
      key += static_cast<char>(unit >> 8);
      key += static_cast<char>(unit & 0xFF);
    }
    return key;
  }
  const UCollator* collator = CompareCollatorFor(locale.bcp47Name().replace(u'-', u'_').toStdString(), ignoreCase);
  if (!collator) return std::nullopt;
  const auto* characters = reinterpret_cast<const UChar*>(unicode.utf16());
  const auto length = static_cast<int32_t>(unicode.size());
  key.resize(1 + static_cast<std::size_t>(length) * 3 + 16);
  int32_t needed = ucol_getSortKey(collator, characters, length, reinterpret_cast<uint8_t*>(key.data() + 1),
                                   static_cast<int32_t>(key.size() - 1));
  if (needed > static_cast<int32_t>(key.size() - 1)) {
    key.resize(1 + static_cast<std::size_t>(needed));
    needed = ucol_getSortKey(collator, characters, length, reinterpret_cast<uint8_t*>(key.data() + 1), needed);
  }
  // The length counts the closing zero byte, which the comparison does not need.
  key.resize(needed > 0 ? static_cast<std::size_t>(needed) : 1);
  return key;
}

std::string TSystemLocale::SortKey(AnsiView text) const {
  const UCollator* collator = CollatorFor(Locale().name().toStdString());
  if (!collator) return std::string(text);
  const QString unicode = AnsiToQString(text);
  const auto* characters = reinterpret_cast<const UChar*>(unicode.utf16());
  const auto length = static_cast<int32_t>(unicode.size());
  std::string key(static_cast<std::size_t>(length) * 4 + 16, '\0');
  auto* buffer = reinterpret_cast<uint8_t*>(key.data());
  int32_t needed = ucol_getSortKey(collator, characters, length, buffer, static_cast<int32_t>(key.size()));
  if (needed > static_cast<int32_t>(key.size())) {
    key.assign(static_cast<std::size_t>(needed), '\0');
    buffer = reinterpret_cast<uint8_t*>(key.data());
    needed = ucol_getSortKey(collator, characters, length, buffer, needed);
  }
  // The length counts the closing zero byte, which the comparison does not need.
  key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
  return key;
}
