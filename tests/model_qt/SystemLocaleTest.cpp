/*
 * Checks the locale object built on QLocale: date pattern, separators, language code, text
 * comparison and the byte keys used for sorting. Most tests set Qt's default locale and then
 * create a TSystemLocale, which picks that default up; others pass a QLocale directly. The key
 * tests tie keys to comparison: comparing two keys byte by byte must order the texts just as
 * CompareText does. Texts are Windows-1252 bytes, and FixedLocale serves as the counterpart
 * without a collation.
 */
#include "model/qt/SystemLocale.h"

#include "model/DateFormat.h"
#include "model/GEDCOMclasses_Date.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QLocale>

#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

class SystemLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // The date settings are shared by the whole program and ReadSystemDateFormat changes them, so
    // each test works between this copy and its return in TearDown.
    saved_ = DateFormatSettings();
  }
  void TearDown() override {
    // The default locale is not saved: it becomes US English after each test, whatever it was
    // before.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DateFormatSettings() = saved_;
  }
  TDateFormatSettings saved_;
};

}  // namespace

TEST_F(SystemLocaleTest, DatesSeparatorsAndLanguageOfTheLocale) {
  struct TCase {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* date;  // 5 March 1900
    char decimal;
    const char* code;
  };
  const TCase cases[] = {
      {QLocale::German, QLocale::Germany, "05.03.1900", ',', "de"},
      {QLocale::English, QLocale::UnitedStates, "3/5/1900", '.', "en"},
  };
  for (const TCase& c : cases) {
    QLocale::setDefault(QLocale(c.language, c.territory));
    TSystemLocale locale;
    // The order counts: the locale object is made after the default is set, the scope makes it the
    // current one, and only then is the system date format read. Otherwise the format would come
    // from another locale.
    ScopedLocale scope(locale);
    ReadSystemDateFormat();
    SCOPED_TRACE(c.code);
    // Day and month are passed in that order for both locales; the pattern alone turns 5, 3, 1900
    // into 05.03.1900 or 3/5/1900.
    EXPECT_EQ(FormatDatePart(5, 3, 1900, false, false, 0), c.date) << locale.ShortDatePattern();
    EXPECT_EQ(locale.DecimalSeparator(), c.decimal);
    EXPECT_EQ(locale.LanguageCode(), c.code);
    EXPECT_EQ(locale.TwoDigitYearMax(), 2029);
  }
}

TEST_F(SystemLocaleTest, SeparatorsOutsideWindows1252BecomeTheNoBreakSpace) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  TSystemLocale locale;
  // French groups digits with a narrow no-break space (U+202F) in current locale data.
  // Windows-1252 has no byte for it, so the ordinary no-break space is expected.
  EXPECT_EQ(locale.ThousandsSeparator(), '\xA0');
  EXPECT_EQ(locale.DecimalSeparator(), ',');
  EXPECT_EQ(locale.CurrencySymbol(), "\x80");  // the euro sign of Windows-1252
}

TEST_F(SystemLocaleTest, CompareTextFollowsTheLanguage) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TSystemLocale locale;
  // "Muller" < "Müller" < "Mulm" (ü sorts as u with a secondary difference).
  EXPECT_LT(locale.CompareText("Muller", "M\xFCller", false), 0);
  EXPECT_LT(locale.CompareText("M\xFCller", "Mulm", false), 0);
  EXPECT_EQ(locale.CompareText("abc", "ABC", true), 0);
  // With case taken into account the two must differ, but which of them comes first is left open
  // here.
  EXPECT_NE(locale.CompareText("abc", "ABC", false), 0);
}

TEST_F(SystemLocaleTest, SortKeysOrderNamesAsTheLanguageSorts) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TSystemLocale locale;
  // Each name sorts before the next one: the umlaut is a secondary difference, the ", " after
  // the surname sorts before any letter, and the case comes last (small letters first).
  const char* const ordered[] = {"meier, Anna", "Meier, Anna", "Meierhof, Karl", "Muller, Anna", "M\xFCller, Anna",
                                 "Mulm, Anna"};
  // Comparing neighbours is enough, because the order of strings is transitive: six names need
  // five comparisons.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    SCOPED_TRACE(ordered[i]);
    EXPECT_LT(locale.SortKey(ordered[i]), locale.SortKey(ordered[i + 1]));
  }
  // No cut at 255 bytes: two long names that differ only at their ends sort by their ends.
  const std::string stem(300, 'a');
  EXPECT_LT(locale.SortKey(stem + "b"), locale.SortKey(stem + "c"));
  EXPECT_GT(locale.SortKey(stem + "b").size(), 300u);

  // Without a collation the key is the text's own bytes.
  FixedLocale fixed;
  EXPECT_EQ(fixed.SortKey("M\xFCller"), "M\xFCller");
  // By bytes the order is the reverse of the German one: l is 6C and the umlaut is FC, so Mulm
  // comes first.
  EXPECT_LT(fixed.SortKey("Mulm"), fixed.SortKey("M\xFCller"));
}

TEST_F(SystemLocaleTest, CompareTextKeysOrderAsCompareTextDoes) {
  // Case, accents, punctuation and blanks, digits, letters a language sorts its own way, a
  // text that is a prefix of another, control characters, the empty text and a long one.
  const std::string texts[] = {"",
                               "a",
                               "A",
                               "\xE4",
                               "\xC4",
                               "ab",
                               "aB",
                               "Ab",
                               "Muller",
                               "M\xFCller",
                               "MULLER",
                               "Mulm",
                               "Meier, Anna",
                               "Meier Anna",
                               "Meier-Anna",
                               "Meier, Anna (1850-1910)",
                               "Meier, Anna (~1850-)",
                               "Meier, Anna ([\x86]1910)",
                               "Stra\xDFe",
                               "Strasse",
                               "\xF6l",
                               "ol",
                               "zebra",
                               "\xC5ngstr\xF6m",
                               "10",
                               "9",
                               " lead",
                               "\x01",
                               "\x01a",
                               "Location: Berlin",
                               "Source: Kirchenbuch",
                               "\x80 euro",
                               std::string(300, 'k') + "a",
                               std::string(300, 'k') + "B"};
  // Swedish puts some accented letters after z where German sorts them with their base letters,
  // and the C locale has no language of its own.
  const QLocale locales[] = {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::Swedish, QLocale::Sweden), QLocale::c()};
  // Comparisons promise only a sign, not a size, so 7 and 1 both become 1, and -3 becomes -1.
  const auto sign = [](int value) { return (value > 0) - (value < 0); };
  for (const QLocale& qtLocale : locales) {
    TSystemLocale locale(qtLocale);
    for (const bool ignoreCase : {true, false}) {
      SCOPED_TRACE(qtLocale.name().toStdString() + (ignoreCase ? " without case" : " with case"));
      for (const std::string& a : texts) {
        const std::optional<std::string> keyA = locale.CompareTextKey(a, ignoreCase);
        ASSERT_TRUE(keyA.has_value());
        // Each text meets every other in both directions and also itself, so equal texts must give
        // equal keys too.
        for (const std::string& b : texts) {
          // A missing key is not lost behind the empty string: each text also takes its turn as a,
          // where the key is asserted.
          const std::string keyB = locale.CompareTextKey(b, ignoreCase).value_or("");
          EXPECT_EQ(sign(keyA->compare(keyB)), sign(locale.CompareText(a, b, ignoreCase))) << a << " | " << b;
        }
      }
    }
  }
  // Without a collation the key is the text's own bytes, case folded when asked.
  FixedLocale fixed;
  EXPECT_EQ(fixed.CompareTextKey("M\xFCller", false), "M\xFCller");
  EXPECT_EQ(fixed.CompareTextKey("abc", true), fixed.CompareTextKey("ABC", true));
}

TEST_F(SystemLocaleTest, KeysOfALongListAreTheKeysOfEachText) {
  // A list long enough to be keyed on several threads gives each text its own key, in order.
  std::vector<std::string> texts;
  // Every seventh text is empty, starting with the first. The others carry scattered numbers, so
  // the list is not sorted: 1 gives 7919 and 13 gives 2947. The largest product is about 356
  // million, which fits an int.
  for (int i = 0; i < 45000; ++i) texts.push_back(i % 7 == 0 ? std::string() : "M\xFCller, " + std::to_string(i * 7919 % 100000));
  const std::vector<AnsiView> views(texts.begin(), texts.end());
  for (const QLocale& qtLocale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    TSystemLocale locale(qtLocale);
    ILocale::TTextKeys keys;
    ASSERT_TRUE(locale.CompareTextKeys(views, true, keys));
    ASSERT_EQ(keys.ends.size(), texts.size());
    // The step of 997 is no multiple of 7, so the samples include empty texts as well as filled
    // ones.
    for (std::size_t i = 0; i < texts.size(); i += 997) {
      // All keys lie end to end in one string, and ends[i] is the position just after key i. With
      // ends 4, 4, 9 the first key is bytes 0 to 3, the second is empty and the third is bytes 4
      // to 8. The first key has no predecessor and starts at 0.
      const std::size_t start = i == 0 ? 0 : keys.ends[i - 1];
      EXPECT_EQ(keys.bytes.substr(start, keys.ends[i] - start), locale.CompareTextKey(texts[i], true)) << i;
    }
    const std::size_t last = texts.size() - 1;
    // The samples stop at 44865, so the last text is checked on its own. Taking everything up to
    // the end of the string also shows that nothing follows the last key.
    EXPECT_EQ(keys.bytes.substr(keys.ends[last - 1]), locale.CompareTextKey(texts[last], true));
  }
}

TEST(ReduceDatePatternTest, KeepsDayMonthYearAndTheirSeparators) {
  EXPECT_EQ(ReduceDatePattern("dd.MM.yy"), "dd.MM.yy");
  EXPECT_EQ(ReduceDatePattern("M/d/yy"), "M/d/yy");
  // The weekday goes together with the comma and blank after it, while the point after the day
  // stays.
  EXPECT_EQ(ReduceDatePattern("dddd, d. MMMM yyyy"), "d. MMMM yyyy");
  EXPECT_EQ(ReduceDatePattern("yyyy-MM-dd"), "yyyy-MM-dd");
  // Quoted words are dropped, and of the blanks around them just one is left between d and M.
  EXPECT_EQ(ReduceDatePattern("'day' d 'of' M, yy"), "d M, yy");
}
