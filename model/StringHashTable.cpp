#include "model/StringHashTable.h"

#include <vector>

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
  pool_ = std::make_unique<Node[]>(static_cast<std::size_t>(count));
  poolSize_ = count;
  poolFree_ = count;
}

TStringHashTable::Node* TStringHashTable::MakeNode(unsigned char character) {
  ++nodeCount_;
  Node* node;
  if (poolFree_ > 0) {
    node = &pool_[static_cast<std::size_t>(poolSize_ - poolFree_)];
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
