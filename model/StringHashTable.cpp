#include "model/StringHashTable.h"

#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// One weight per byte, rows of sixteen bytes. The order of the groups:
//   0; 1-29, 127 and the five unassigned bytes 81 8D 8F 90 9D; 30; 31;
//   the blank, then the no-break space;
//   punctuation and symbols in byte order (! " # ... ~, then the high ones from the euro sign
//   to the division sign);
//   digits, the superscripts and fractions beside the digit they begin with (1 1 1/4 1/2 2 2 ...);
//   letters a-z, each followed by its accented forms in byte order (a: ordinal a, a-grave ...
//   a-ring, ae; c: c-cedilla; d: eth; f: f-hook; o: ordinal o, o-grave ... o-slash, oe;
//   s: s-caron, sharp s; t: thorn; y: y-acute; z: z-caron), then the micro sign;
//   y-diaeresis (255 and its capital 9F) last.
// Capital and small letters share their weight.
const std::array<unsigned char, 256> SortWeightTable = {
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,  // 00-0F
     16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  36,  37,  // 10-1F
     38,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  // 20-2F
    115, 116, 120, 122, 125, 126, 127, 128, 129, 130,  55,  56,  57,  58,  59,  60,  // 30-3F
     61, 131, 140, 141, 143, 145, 150, 152, 153, 154, 159, 160, 161, 162, 163, 165,  // 40-4F
    174, 175, 176, 177, 180, 182, 187, 188, 189, 190, 192,  62,  63,  64,  65,  66,  // 50-5F
     67, 131, 140, 141, 143, 145, 150, 152, 153, 154, 159, 160, 161, 162, 163, 165,  // 60-6F
    174, 175, 176, 177, 180, 182, 187, 188, 189, 190, 192,  68,  69,  70,  71,  30,  // 70-7F
     72,  31,  73, 151,  74,  75,  76,  77,  78,  79, 178,  80, 173,  32, 193,  33,  // 80-8F
     34,  81,  82,  83,  84,  85,  86,  87,  88,  89, 178,  90, 173,  35, 193, 195,  // 90-9F
     39,  91,  92,  93,  94,  95,  96,  97,  98,  99, 132, 100, 101, 102, 103, 104,  // A0-AF
    105, 106, 121, 123, 107, 194, 108, 109, 110, 117, 166, 111, 118, 119, 124, 112,  // B0-BF
    133, 134, 135, 136, 137, 138, 139, 142, 146, 147, 148, 149, 155, 156, 157, 158,  // C0-CF
    144, 164, 167, 168, 169, 170, 171, 113, 172, 183, 184, 185, 186, 191, 181, 179,  // D0-DF
    133, 134, 135, 136, 137, 138, 139, 142, 146, 147, 148, 149, 155, 156, 157, 158,  // E0-EF
    144, 164, 167, 168, 169, 170, 171, 114, 172, 183, 184, 185, 186, 191, 181, 195,  // F0-FF
};

TStringHashTable::TStringHashTable() = default;

TStringHashTable::~TStringHashTable() { FreeChain(root_.child); }

void TStringHashTable::FreeChain(Node* node) {
  // Free without recursion, so that long keys cannot exhaust the stack.
  std::vector<Node*> pending;
  if (node) pending.push_back(node);
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    if (n->sibling) pending.push_back(n->sibling);
    if (n->child) pending.push_back(n->child);
    if (!n->pooled) delete n;
  }
}

void TStringHashTable::AllocPool(std::int32_t count) {
  if (pool_ || count <= 0) return;
  pool_.reset(new std::byte[static_cast<std::size_t>(count) * sizeof(Node)]);
  poolSize_ = count;
  poolFree_ = count;
}

TStringHashTable::Node* TStringHashTable::MakeNode(unsigned char character) {
  static_assert(std::is_trivially_destructible_v<Node>, "pooled nodes are never destroyed one by one");
  ++nodeCount_;
  Node* node;
  if (poolFree_ > 0) {
    node = new (&pool_[static_cast<std::size_t>(poolSize_ - poolFree_) * sizeof(Node)]) Node;
    node->pooled = true;
    --poolFree_;
  } else {
    node = new Node;
    node->pooled = false;
  }
  node->character = character;
  return node;
}

void TStringHashTable::Add(AnsiView key, Value value) {
  if (key.empty()) return;
  Node* current = &root_;
  for (char c : key) {
    unsigned char ch = AnsiByte(c);
    if (!current->child) {
      current->child = MakeNode(ch);
      current = current->child;
      continue;
    }
    Node* n = current->child;
    while (n->character != ch && n->sibling) n = n->sibling;
    if (n->character != ch) {
      n->sibling = MakeNode(ch);
      n = n->sibling;
    }
    current = n;
  }
  current->value = value;
}

TStringHashTable::Value TStringHashTable::Lookup(AnsiView key) const {
  Value result = 0;
  const Node* chain = root_.child;
  for (char c : key) {
    if (!chain) break;
    unsigned char ch = AnsiByte(c);
    const Node* n = chain;
    while (n && n->character != ch) n = n->sibling;
    if (!n) break;
    result = n->value;
    chain = n->child;
  }
  return result;
}

TStringHashTable::Value TStringHashTable::LookupPChar(const char* key) const {
  if (!key) return 0;
  return Lookup(AnsiView(key));
}

TStringHashTable::Value TStringHashTable::LookupExact(AnsiView key) const {
  if (key.empty()) return 0;
  const Node* chain = root_.child;
  const Node* n = nullptr;
  for (char c : key) {
    unsigned char ch = AnsiByte(c);
    n = chain;
    while (n && n->character != ch) n = n->sibling;
    if (!n) return 0;
    chain = n->child;
  }
  return n ? n->value : 0;
}

void TStringHashTable::Sort() {
  // Each node's chain is sorted on its own; an explicit stack keeps long keys off the call
  // stack.
  std::vector<Node*> pending{&root_};
  std::array<Node*, 256> entries;
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    std::size_t count = 0;
    for (Node* n = node->child; n && count < entries.size(); n = n->sibling) entries[count++] = n;
    if (count == 0) continue;
    // Exchange sort: entry i is swapped with every later entry j that weighs less.
    for (std::size_t i = 0; i + 1 < count; ++i) {
      for (std::size_t j = i + 1; j < count; ++j) {
        if (SortWeight(entries[i]->character) > SortWeight(entries[j]->character)) std::swap(entries[i], entries[j]);
      }
    }
    node->child = entries[0];
    for (std::size_t i = 0; i + 1 < count; ++i) entries[i]->sibling = entries[i + 1];
    entries[count - 1]->sibling = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      if (entries[i]->child) pending.push_back(entries[i]);
    }
  }
}
