/*
 * Checks that a run without tags leaves NextLinkToken with its entities decoded exactly once, so
 * "&amp;amp;lt;" yields "&amp;lt;" and not "<", and that its target stays empty.
 */
#include "output/qt/LinkText.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkTextEntities, PlainRunsDecodeTheEditorsEntities) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"Smith &amp; Sons; 1850", "Smith & Sons; 1850"},
      {"&lt;B&gt; shown", "<B> shown"},
      {"a &amp;lt; b", "a &lt; b"},
      {"lone & stays", "lone & stays"},
  };
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.text);
    QString plain, target;
    NextLinkToken(text, plain, target);
    EXPECT_EQ(plain, QString::fromLatin1(c.plain)) << c.text;
    EXPECT_TRUE(target.isEmpty());
  }
}

}  // namespace
