#include "model/StringHashTable.h"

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
  EXPECT_EQ(t.NodeCount(), 1);
}

TEST(StringHashTable, PrefixRuleAndExactLookup) {
  TStringHashTable t;
  t.Add("BIRT", 1);
  t.Add("AB", 2);
  t.Add("ABCD", 3);
  t.Add("I12", 4);
  EXPECT_EQ(t.Lookup("BIRT"), 1u);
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
  EXPECT_EQ(seen, (std::vector<TStringHashTable::Value>{1, 3, 2}));
}
