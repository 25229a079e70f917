/*
 * Checks the built-in German and English text tables, the lookups in them, the date pattern added
 * to hints, the wrapping of hint texts and the flag pixels. Lookups depend on the global language,
 * so tests that need a certain one hold a LanguageScope while they read.
 */
#include "model/BuiltInTexts.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/Language_Internal.h"
#include "model/TextNumbers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Sets only the language number in the global state and loads nothing. The earlier number is put
// back at the end of the block, so scopes may follow one another or nest.
class LanguageScope {
 public:
  explicit LanguageScope(std::uint8_t language)
      : saved_(LanguageInternal::MutableState().language) {
    LanguageInternal::MutableState().language = language;
  }
  ~LanguageScope() { LanguageInternal::MutableState().language = saved_; }

 private:
  std::uint8_t saved_;
};

// As sets, the tables compare equal whatever the order of their rows; a repeated number counts
// once.
std::set<std::int32_t> Numbers(std::span<const TBuiltInText> table) {
  std::set<std::int32_t> numbers;
  for (const TBuiltInText& row : table) numbers.insert(row.number);
  return numbers;
}

}  // namespace

TEST(Language, BothTablesHoldEveryNumberTheCodeUses) {
  const auto german = Numbers(GermanTexts());
  const auto english = Numbers(EnglishTexts());
  for (std::int32_t number : CodeTextNumbers()) {
    EXPECT_TRUE(german.count(number)) << number << " is missing in the German table";
    EXPECT_TRUE(english.count(number)) << number << " is missing in the English table";
  }
  // The two tables translate the same numbers.
  EXPECT_EQ(german, english);
}

TEST(Language, LookupInTheBuiltInTables) {
  {
    LanguageScope english(LanguageEnglish);
    EXPECT_EQ(LangText(8011), "before");
    EXPECT_EQ(LangText(8001), "");  // "-" is the empty text
    EXPECT_EQ(LangText(1), "english");
    EXPECT_EQ(LangText(999999), "EOS");
    EXPECT_EQ(LangText(8500), "Confirm Operation");
    EXPECT_EQ(LangText(123456), "<123456>");
    EXPECT_EQ(LangTextNoPlaceholder(123456), " ");
    EXPECT_EQ(LongMonthName(1), "January");
    EXPECT_EQ(ShortMonthName(12), "Dec");
    EXPECT_EQ(LangText(9104), "Birth");
  }
  {
    LanguageScope german(LanguageGerman);
    EXPECT_EQ(LangText(8011), "vor");
    EXPECT_EQ(LangText(2), "german");
    EXPECT_EQ(LangText(8096), "v.Chr.");
    EXPECT_EQ(LongMonthName(3), "M\xE4rz");
    EXPECT_EQ(ShortMonthName(3), "M\xE4r");
    EXPECT_EQ(LangText(8097) + LangText(8098) + LangText(8099), "TMJ");
    EXPECT_EQ(LangText(123456), "<123456>");
  }
}

TEST(Language, DateFieldsGetTheInputPattern) {
  LanguageScope english(LanguageEnglish);
  SetDateFormat("dd.MM.yyyy");
  EXPECT_EQ(LangText(6041), "Birthday\r\n DD.MM.YYYY ");
  // The pattern line is added even where the text before it is just a blank.
  EXPECT_EQ(LangTextNoPlaceholder(5411), " \r\n DD.MM.YYYY ");
  // A number without a text gets its placeholder and no pattern line.
  EXPECT_EQ(LangText(6040), "<6040>");
}

TEST(Language, WrapHintText) {
  // These are 49 letters; with the blank and the 20 letters the text has 70 characters, over the
  // limit of 60, so the blank gives way to a line break.
  const AnsiString fifty(49, 'a');
  const AnsiString twenty(20, 'b');
  EXPECT_EQ(WrapHintText(fifty + " " + twenty), fifty + "\r\n" + twenty);
  const AnsiString seventy(70, 'c');
  EXPECT_EQ(WrapHintText(seventy), seventy);
  // A word longer than a line breaks at the first blank after it.
  EXPECT_EQ(WrapHintText(seventy + " d"), seventy + "\r\nd");
  // A line of exactly 60 characters is allowed.
  const AnsiString sixty(60, 'e');
  EXPECT_EQ(WrapHintText(sixty + " f"), sixty + "\r\nf");
  EXPECT_EQ(WrapHintText("short text"), "short text");
  AnsiString words;
  for (int i = 0; i < 40; ++i) words += "word ";
  AnsiString wrapped = WrapHintText(words);
  std::size_t lineStart = 0;
  for (std::size_t at = wrapped.find("\r\n"); at != AnsiString::npos;
       at = wrapped.find("\r\n", lineStart)) {
    EXPECT_LE(at - lineStart, 60u);
    // Steps over CR and LF, so the next length is counted from the first character of the new
    // line.
    lineStart = at + 2;
  }
}

TEST(Language, BuiltInFlags) {
  for (std::uint8_t language : {LanguageGerman, LanguageEnglish}) {
    AnsiString pixels = BuiltInFlagPixels(language);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(FlagWidth * FlagHeight));
    for (char c : pixels) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)));
  }
  // Read as rows of 15 pixels, offsets 60 and 120 are the starts of rows 4 and 8, one sample in
  // each stripe.
  AnsiString german = BuiltInFlagPixels(LanguageGerman);
  EXPECT_EQ(german.substr(0, 15), AnsiString(15, '0'));    // black
  EXPECT_EQ(german.substr(60, 15), AnsiString(15, '9'));   // red
  EXPECT_EQ(german.substr(120, 15), AnsiString(15, 'B'));  // gold
  EXPECT_EQ(BuiltInFlagPixels(LanguageEnglish).substr(60, 15), AnsiString(15, '9'));
  EXPECT_EQ(BuiltInFlagPixels(LanguageFromFile), "");
}
