// The load-time index of record identifiers.
#include "model/IdentifierIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(IdentifierIndex, FindsExactKeysOnlyAndALaterKeyReplacesAnEarlierOne) {
  TIdentifierIndex index(2);
  int a = 0, b = 0, c = 0;
  index.Add("I1", &a);
  index.Add("I12", &b);
  index.Add("", &c);          // no key: nothing
  index.Add("I3", nullptr);   // no object: nothing
  EXPECT_EQ(index.Find("I1"), &a);
  EXPECT_EQ(index.Find("I12"), &b);
  EXPECT_EQ(index.Find("I"), nullptr);
  EXPECT_EQ(index.Find("I123"), nullptr);
  EXPECT_EQ(index.Find(""), nullptr);
  EXPECT_EQ(index.Find("I3"), nullptr);
  index.Add("I1", &c);
  EXPECT_EQ(index.Find("I1"), &c);
  EXPECT_EQ(index.Count(), 2u);
  // Replace answers what the key named before, null for a new key.
  EXPECT_EQ(index.Replace("I1", &a), &c);
  EXPECT_EQ(index.Replace("I7", &b), nullptr);
  EXPECT_EQ(index.Find("I1"), &a);
  EXPECT_EQ(index.Count(), 3u);
  // Keys may hold any byte, a zero byte too.
  index.Add(std::string_view("N\0x", 3), &a);
  EXPECT_EQ(index.Find(std::string_view("N\0x", 3)), &a);
  EXPECT_EQ(index.Find("N"), nullptr);
}

TEST(IdentifierIndex, GrowsPastTheExpectedCountAndKeepsEveryKey) {
  TIdentifierIndex index(4);
  std::vector<int> objects(50000);
  for (std::size_t i = 0; i < objects.size(); ++i) index.Add("@F" + std::to_string(i) + "@", &objects[i]);
  EXPECT_EQ(index.Count(), objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i)
    ASSERT_EQ(index.Find("@F" + std::to_string(i) + "@"), &objects[i]) << i;
  EXPECT_EQ(index.Find("@F50000@"), nullptr);
}

}  // namespace
