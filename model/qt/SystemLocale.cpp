#include "model/qt/SystemLocale.h"

#include "model/qt/AnsiQString.h"

#include <QCollator>

#include <unicode/ucol.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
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

namespace {

// Appends the key of CompareTextKey to `out`: the collator's sort key, or without one (the C
// locale) the UTF-16 code units.
void AppendCompareTextKey(AnsiView text, bool ignoreCase, const UCollator* collator, std::string& out) {
  // Every key of a text starts with 1, so an empty text's empty key comes before all of them,
  // as the collator puts an empty text before any other.
  if (text.empty()) return;
  out += '\x01';
  const QString unicode = AnsiToQString(text);
  if (!collator) {
    // The collator of the C locale compares the UTF-16 code units (case folded when asked).
    for (const QChar c : unicode) {
      const char16_t unit = ignoreCase ? c.toCaseFolded().unicode() : c.unicode();
      out += static_cast<char>(unit >> 8);
      out += static_cast<char>(unit & 0xFF);
    }
    return;
  }
  const auto* characters = reinterpret_cast<const UChar*>(unicode.utf16());
  const auto length = static_cast<int32_t>(unicode.size());
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length) * 3 + 16);
  int32_t needed = ucol_getSortKey(collator, characters, length, reinterpret_cast<uint8_t*>(out.data() + at),
                                   static_cast<int32_t>(out.size() - at));
  if (needed > static_cast<int32_t>(out.size() - at)) {
    out.resize(at + static_cast<std::size_t>(needed));
    needed = ucol_getSortKey(collator, characters, length, reinterpret_cast<uint8_t*>(out.data() + at), needed);
  }
  // The length counts the closing zero byte, which the comparison does not need.
  out.resize(at + (needed > 0 ? static_cast<std::size_t>(needed - 1) : 0));
}

}  // namespace

std::optional<std::string> TSystemLocale::CompareTextKey(AnsiView text, bool ignoreCase) const {
  const QLocale locale = Locale();
  const UCollator* collator = nullptr;
  if (locale.language() != QLocale::C) {
    collator = CompareCollatorFor(locale.bcp47Name().replace(u'-', u'_').toStdString(), ignoreCase);
    if (!collator) return std::nullopt;
  }
  std::string key;
  AppendCompareTextKey(text, ignoreCase, collator, key);
  return key;
}

bool TSystemLocale::CompareTextKeys(const std::vector<AnsiView>& texts, bool ignoreCase, TTextKeys& keys) const {
  const QLocale locale = Locale();
  const UCollator* collator = nullptr;
  if (locale.language() != QLocale::C) {
    collator = CompareCollatorFor(locale.bcp47Name().replace(u'-', u'_').toStdString(), ignoreCase);
    if (!collator) return false;
  }
  // A long list is keyed in shares of at least 20,000 texts on threads of their own, each
  // with its own copy of the collator.
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t shares = std::clamp<std::size_t>(texts.size() / 20000, 1, std::min<std::size_t>(8, processors));
  std::vector<TTextKeys> parts(shares);
  const auto keyShare = [&texts, &parts, shares, ignoreCase](std::size_t share, const UCollator* own) {
    const std::size_t begin = texts.size() * share / shares;
    const std::size_t end = texts.size() * (share + 1) / shares;
    TTextKeys& part = parts[share];
    part.ends.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
      AppendCompareTextKey(texts[i], ignoreCase, own, part.bytes);
      part.ends.push_back(part.bytes.size());
    }
  };
  std::vector<TCollatorHandle> copies;
  for (std::size_t share = 1; share < shares && collator; ++share) {
    UErrorCode status = U_ZERO_ERROR;
    copies.emplace_back(ucol_clone(collator, &status));
    if (U_FAILURE(status) || !copies.back()) return false;
  }
  std::vector<std::thread> threads;
  for (std::size_t share = 1; share < shares; ++share)
    threads.emplace_back(keyShare, share, collator ? copies[share - 1].get() : nullptr);
  keyShare(0, collator);
  for (std::thread& thread : threads) thread.join();
  keys.bytes.clear();
  keys.ends.clear();
  keys.ends.reserve(texts.size());
  std::size_t total = 0;
  for (const TTextKeys& part : parts) total += part.bytes.size();
  keys.bytes.reserve(total);
  for (const TTextKeys& part : parts) {
    const std::size_t offset = keys.bytes.size();
    keys.bytes += part.bytes;
    for (const std::size_t partEnd : part.ends) keys.ends.push_back(offset + partEnd);
  }
  return true;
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
