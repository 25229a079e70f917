// The load-time index of record identifiers.
#include "model/IdentifierIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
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

TEST(IdentifierIndex, KeysOnBothSidesOfTheLengthKeptInTheSlotAreTold) {
  // Keys of up to 11 bytes are kept in the slot, longer ones beside: a key that only starts
  // with another, or is only longer, is another key.
  const std::vector<std::string> keys = {"I123456789", "I1234567890", "I12345678901", "I123456789012",
                                         std::string(40, 'S'), std::string(41, 'S'), "X"};
  TIdentifierIndex index;
  std::vector<int> objects(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) index.Add(keys[i], &objects[i]);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(index.Find(keys[i]), &objects[i]) << keys[i];
  EXPECT_EQ(index.Find("I12345678"), nullptr);
  EXPECT_EQ(index.Find(std::string(39, 'S')), nullptr);
  EXPECT_EQ(index.Replace(std::string(41, 'S'), &objects[0]), &objects[5]);
  EXPECT_EQ(index.Find(std::string(41, 'S')), &objects[0]);
  EXPECT_EQ(index.Count(), keys.size());
}

TEST(IdentifierIndex, AnswersAsAPlainMapForKeysOfEveryForm) {
  // Numbered keys of the first key's prefix lie in an array up to a limit that grows with their
  // count; those above it, those of other forms and those of other prefixes lie hashed, and the
  // limit's growth takes parked keys in. Whatever the mix, the index answers as a map would.
  std::mt19937 random(7);
  auto key = [&random]() -> std::string {
    const unsigned n = random() % 40000 + 1;
    switch (random() % 8) {
      case 0: return "I" + std::to_string(n + 60000);    // above the limit for a while
      case 1: return "F" + std::to_string(n);            // another prefix
      case 2: return "I0" + std::to_string(n);           // a leading zero
      case 3: return "I" + std::to_string(n) + "X";      // no number at the end
      case 4: return "I" + std::to_string(4000000000u + n);  // ten digits
      case 5: return std::string(20, 'L') + std::to_string(n);
      default: return "I" + std::to_string(n);
    }
  };
  TIdentifierIndex index;
  std::unordered_map<std::string, void*> model;
  std::vector<int> objects(64);
  index.Add("I1", &objects[0]);  // the prefix of the numbered keys
  model["I1"] = &objects[0];
  for (int step = 0; step < 200000; ++step) {
    const std::string k = key();
    if (random() % 3 == 0) {
      const auto found = model.find(k);
      ASSERT_EQ(index.Find(k), found == model.end() ? nullptr : found->second) << k;
    } else {
      void* object = &objects[random() % objects.size()];
      const auto found = model.find(k);
      ASSERT_EQ(index.Replace(k, object), found == model.end() ? nullptr : found->second) << k;
      model[k] = object;
    }
  }
  ASSERT_EQ(index.Count(), model.size());
  for (const auto& [k, object] : model) ASSERT_EQ(index.Find(k), object) << k;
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
