/*
 * Checks a trie that maps byte strings to numbers: Add builds one node per character, the lookups
 * follow that path, and ForEach walks the nodes depth first. A value of 0 means that nothing was
 * found, so the stored values start at 1. Sort reorders the nodes by SortWeight, after which the
 * same walk gives the keys in list order. Nodes come from a pool reserved beforehand or, once it
 * is used up, are made singly.
 */
#include "model/StringHashTable.h"
#include "model/TextRoutines.h"

#include <gtest/gtest.h>

#include <vector>

TEST(StringHashTable, EmptyTrie) {
  TStringHashTable t;
  EXPECT_EQ(t.Lookup("A"), 0u);
  EXPECT_EQ(t.Lookup(""), 0u);
  EXPECT_EQ(t.LookupPChar(nullptr), 0u);
  int calls = 0;
  t.ForEach([&](TStringHashTable::Value) { ++calls; });
  EXPECT_EQ(calls, 0);
  // The root always exists and is counted, even before the first key.
  EXPECT_EQ(t.NodeCount(), 1);
}

TEST(StringHashTable, PrefixRuleAndExactLookup) {
  TStringHashTable t;
  t.Add("BIRT", 1);
  t.Add("AB", 2);
  t.Add("ABCD", 3);
  t.Add("I12", 4);
  EXPECT_EQ(t.Lookup("BIRT"), 1u);
  // Lookup stops at the last node it can reach and returns that node's value, so a longer text
  // finds a key it begins with. There is no way back: "ABCX" ends at the C of "ABCD", which has no
  // value, and gives 0 although "AB" holds 2. LookupExact requires the whole text to be used.
  EXPECT_EQ(t.Lookup("BIRTX"), 1u);
  EXPECT_EQ(t.Lookup("BI"), 0u);
  EXPECT_EQ(t.Lookup("ABCX"), 0u);
  EXPECT_EQ(t.Lookup("ABC"), 0u);
  EXPECT_EQ(t.Lookup("Birt"), 0u);
  EXPECT_EQ(t.LookupPChar("BIRT\0X"), 1u);
  // Identifiers: a dangling I123 must not find I12.
  EXPECT_EQ(t.Lookup("I123"), 4u);
  EXPECT_EQ(t.LookupExact("I123"), 0u);
  EXPECT_EQ(t.LookupExact("I12"), 4u);
  EXPECT_EQ(t.LookupExact("ABC"), 0u);
}

TEST(StringHashTable, AddingAKeyTwiceKeepsTheLaterValue) {
  TStringHashTable t;
  t.Add("KEY", 1);
  int nodes = t.NodeCount();
  // The second Add follows the existing path and only replaces the value. An empty key adds no
  // node either.
  t.Add("KEY", 2);
  EXPECT_EQ(t.NodeCount(), nodes);
  EXPECT_EQ(t.Lookup("KEY"), 2u);
  t.Add("", 5);
  EXPECT_EQ(t.NodeCount(), nodes);
}

TEST(StringHashTable, PoolThenSingleNodes) {
  TStringHashTable t;
  t.AllocPool(3);
  t.Add("ABCDE", 1);  // five nodes: three from the pool, two single
  EXPECT_EQ(t.PoolFree(), 0);
  EXPECT_EQ(t.SingleNodeCount(), 2);
  // The sixth node is the root, which is not taken from the pool.
  EXPECT_EQ(t.NodeCount(), 6);
  EXPECT_EQ(t.Lookup("ABCDE"), 1u);
}

TEST(StringHashTable, ForEachVisitsInChainOrderDepthFirst) {
  TStringHashTable t;
  t.Add("b", 1);
  t.Add("ab", 2);
  t.Add("a", 3);
  std::vector<TStringHashTable::Value> seen;
  t.ForEach([&](TStringHashTable::Value v) { seen.push_back(v); });
  // "b" was added first and so comes first. The node "a" gives its own value 3 before its child's
  // 2, although "ab" was added earlier.
  EXPECT_EQ(seen, (std::vector<TStringHashTable::Value>{1, 3, 2}));
}

namespace {

std::vector<TStringHashTable::Value> Visit(const TStringHashTable& t) {
  std::vector<TStringHashTable::Value> seen;
  t.ForEach([&](TStringHashTable::Value v) { seen.push_back(v); });
  return seen;
}

}  // namespace

TEST(StringHashTable, KeysMayHoldAnyByte) {
  TStringHashTable t;
  // The explicit length carries the zero byte into the key; a bare literal would end before it.
  t.Add(AnsiView("A\0B", 3), 1);
  t.Add("A\xFF", 2);
  t.Add(AnsiView("\0", 1), 3);
  EXPECT_EQ(t.Lookup(AnsiView("A\0B", 3)), 1u);
  // "A" followed by a zero byte is only a step on the way to a longer key, so it has no value.
  EXPECT_EQ(t.LookupExact(AnsiView("A\0", 2)), 0u);
  EXPECT_EQ(t.Lookup("A\xFF"), 2u);
  EXPECT_EQ(t.Lookup(AnsiView("\0", 1)), 3u);
  EXPECT_EQ(t.Lookup("A"), 0u);
}

TEST(StringHashTable, PoolLargerThanNeededAndSortOverPooledNodes) {
  TStringHashTable t;
  t.AllocPool(100);
  t.Add("b", 1);
  t.Add("a", 2);
  t.AllocPool(5);  // a second call changes nothing
  EXPECT_EQ(t.PoolSize(), 100);
  EXPECT_EQ(t.PoolFree(), 98);
  EXPECT_EQ(t.SingleNodeCount(), 0);
  t.Sort();
  EXPECT_EQ(Visit(t), (std::vector<TStringHashTable::Value>{2, 1}));
}

TEST(StringHashTable, SortKeepsTheExchangeOrderOfEqualCharacters) {
  {
    TStringHashTable t;
    t.Add("b", 1);
    t.Add("A", 2);
    t.Add("a", 3);
    t.Sort();
    // Capital and small letters weigh the same. Exchanging each node with any lighter one behind
    // it turns b, A, a into A, b, a and then A, a, b.
    EXPECT_EQ(Visit(t), (std::vector<TStringHashTable::Value>{2, 3, 1}));  // A2, a1, b1
  }
  {
    TStringHashTable t;
    t.Add("b", 1);
    t.Add("B", 2);
    t.Add("a", 3);
    t.Sort();
    // The lighter a changes places with b directly, which leaves B ahead of b although b was added
    // first. A stable sort would give 3, 1, 2 instead.
    EXPECT_EQ(Visit(t), (std::vector<TStringHashTable::Value>{3, 2, 1}));  // a1, B2, b1
  }
  TStringHashTable empty;
  empty.Sort();
  EXPECT_TRUE(Visit(empty).empty());
}

TEST(StringHashTable, SortedWalkGivesListOrder) {
  // Keys as list charts build them: segments ended by the byte 0, negative years behind 31,
  // empty values as "ZZZ" and 255.
  const std::vector<AnsiString> sorted = {
      AnsiString("\0", 1) + "x",
      AnsiString("\x1F" "500"),
      " x",
      "!",
      "1",
      "1\xBD",
      "2",
      "9",
      "Ann",
      "Ann" + AnsiString("\0", 1) + "B",
      "Anna",
      "Anton",
      "\xC4rger",
      "\xE6on",
      "Berta",
      "Zelm",
      "ZZZ",
      "ZZZ\xFF",
  };
  TStringHashTable t;
  // Added in reverse and shuffled order.
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // 7 and the 18 keys have no common factor, so each index comes up once. A list length
    // divisible by 7 would skip keys. The value is the place plus 1, as 0 would mean no value.
    std::size_t k = (i * 7) % sorted.size();
    t.Add(sorted[k], k + 1);
  }
  t.Sort();
  std::vector<TStringHashTable::Value> expected;
  for (std::size_t i = 0; i < sorted.size(); ++i) expected.push_back(i + 1);
  EXPECT_EQ(Visit(t), expected);
}

TEST(StringHashTable, SortWeightGroups) {
  // Taking an int and converting it here lets the loops below count up to 255 without sign
  // trouble.
  auto w = [](int b) { return SortWeight(static_cast<unsigned char>(b)); };
  for (int c = 1; c < 30; ++c) {
    EXPECT_LT(w(0), w(c));
    EXPECT_LT(w(c), w(30));
  }
  EXPECT_LT(w(30), w(31));
  EXPECT_LT(w(31), w(' '));
  const char* punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x80\x85\x91\x96\xA7\xAB\xB0\xBF\xD7\xF7";
  for (const char* p = punctuation; *p; ++p) {
    EXPECT_LT(w(' '), w(AnsiByte(*p))) << int(AnsiByte(*p));
    EXPECT_LT(w(AnsiByte(*p)), w('0')) << int(AnsiByte(*p));
  }
  for (int d = '0'; d < '9'; ++d) EXPECT_LT(w(d), w(d + 1));
  EXPECT_LT(w('9'), w('a'));
  for (int c = 'a'; c <= 'z'; ++c) {
    EXPECT_EQ(w(c), w(c - 32));
    // The character after z is an opening brace, which belongs to the lighter punctuation, so the
    // last letter has no successor to compare with.
    if (c < 'z') {
      EXPECT_LT(w(c), w(c + 1));
    }
  }
  // Accented letters right after their base letter, both cases alike.
  const std::vector<std::pair<int, int>> accented = {
      {0xE4, 'a'}, {0xC4, 'a'}, {0xE6, 'a'}, {0xE7, 'c'}, {0xE9, 'e'}, {0xF1, 'n'}, {0xF6, 'o'},
      {0x9C, 'o'}, {0x8C, 'o'}, {0x9A, 's'}, {0x8A, 's'}, {0xDF, 's'}, {0xFC, 'u'}, {0xDC, 'u'},
      {0xFD, 'y'}, {0x9E, 'z'}, {0x8E, 'z'}};
  // An accented letter must fall strictly between its base letter and the next one, so names with
  // accents stay within their letter's group.
  for (auto [accent, base] : accented) {
    EXPECT_GT(w(accent), w(base)) << accent;
    if (base < 'z') {
      EXPECT_LT(w(accent), w(base + 1)) << accent;
    }
  }
  for (int c = 0; c < 256; ++c) {
    if (UpperCaseTable[c] != c) {
      EXPECT_EQ(w(c), w(UpperCaseTable[c])) << c;
    }
    // In Windows-1252, 9F is the capital of FF, so the two may share the highest weight; every
    // other byte must stay below it.
    if (c != 0xFF && c != 0x9F) {
      EXPECT_LT(w(c), w(0xFF)) << c;
    }
  }
}
