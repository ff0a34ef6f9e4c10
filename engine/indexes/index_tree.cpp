/*
 * Keeps the (key, record) entries of an index in a balanced tree of cached pages, with the leaves
 * chained both ways for ordered walks. Inserting and deleting descend from the root, note the path
 * taken, and then work back up it to add split nodes or take out emptied ones. The caller's
 * IndexTree carries the root, height and counts, which change along with the pages. Nodes are
 * checked as they are pinned, and existing pages are marked dirty before they are changed. Sorted
 * entries can also be built into a tree level by level, and a full walk checks links, order and
 * counts.
 */
#include "engine/indexes/index_tree.h"

#include <cstring>

#include "engine/indexes/index_key.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/storage_errors.h"
#include "platform/base/endian.h"

using storage::kErrDamaged;
using storage::kPageIndexNode;
using storage::kPageSize;
using storage::PinnedPage;

// TreeBuild calls its step each time this many more leaves are made; zero or less turns the steps
// off. At 512, a build of 1200 leaves steps after leaf 512 and leaf 1024.
int32_t IndexBuildStepLeaves = 512;

namespace {

// Byte offsets within a node's page. The entries are packed from offset 32 without gaps, so a
// node's capacity follows from the entry size alone.
constexpr int32_t kNodeIndex = 16;
constexpr int32_t kNodeLevel = 20;
constexpr int32_t kNodeCount = 22;
constexpr int32_t kNodePrev = 24;
constexpr int32_t kNodeNext = 28;
constexpr int32_t kNodeEntries = 32;
// Also the size of the arrays in Path, so a height must be checked against it before a descent
// writes there.
constexpr int32_t kMaxHeight = 16;

// An entry is the key, a 4-byte record number and, in an inner node, a 4-byte child page. A key of
// 10 bytes makes entries of 14 bytes in a leaf and 18 in an inner node.
int32_t EntrySize(const IndexTree& t, bool leaf) { return t.keySize + (leaf ? 4 : 8); }
int32_t Capacity(const IndexTree& t, bool leaf) { return (kPageSize - kNodeEntries) / EntrySize(t, leaf); }

// A view of a page that someone else keeps pinned: it owns nothing and must not be used after the
// pin is released.
struct Node {
  uint8_t* page;
  int32_t size;  // bytes of an entry
  int32_t Count() const { return LoadLE16(page + kNodeCount); }
  void SetCount(int32_t n) { StoreLE16(page + kNodeCount, uint16_t(n)); }
  int32_t Level() const { return page[kNodeLevel]; }
  uint8_t* Entry(int32_t i) const { return page + kNodeEntries + i * size; }
  // The record comes last in a leaf, but in an inner node the child follows it, hence 8 bytes from
  // the end there.
  int32_t Record(int32_t i) const { return int32_t(LoadLE32(Entry(i) + size - (Level() ? 8 : 4))); }
  // Meaningful in inner nodes only; in a leaf the same bytes are the record number.
  uint32_t Child(int32_t i) const { return LoadLE32(Entry(i) + size - 4); }
  uint32_t Prev() const { return LoadLE32(page + kNodePrev); }
  uint32_t Next() const { return LoadLE32(page + kNodeNext); }
};

// Pins a node of the tree and checks that it is one at `level` (-1: any).
OSErr PinNode(const IndexTree& t, uint32_t at, int32_t level, PinnedPage* p, Node* node) {
  if (OSErr err = p->Pin(storage::PageAddress(at), kPageIndexNode)) return err;
  uint8_t* page = p->Data();
  int32_t lv = page[kNodeLevel];
  bool leaf = lv == 0;
  // A page of another index or level means a wrong link. The count is checked because the entry
  // loops trust it: a larger one would lead them past the end of the page.
  if (int32_t(LoadLE32(page + kNodeIndex)) != t.index || (level >= 0 && lv != level) ||
      LoadLE16(page + kNodeCount) > Capacity(t, leaf))
    return kErrDamaged;
  *node = Node{page, EntrySize(t, leaf)};
  // Every lookup passes the interior nodes: they stay in the cache longest.
  p->Prefer(leaf ? 1 : 3);
  return 0;
}

// (key, record) against an entry: kKeyEqual, kKeyAfter, kKeyBefore.
int16_t CompareEntry(const IndexTree& t, const uint8_t* key, int32_t record, const Node& n, int32_t i) {
  int16_t c = CompareIndexKey(key, n.Entry(i), t.keyType, t.keySize);
  // Equal keys are ordered by record number, so key 5 of record 7 comes after key 5 of record 3.
  // Each entry thus has one definite place, and a delete can find it exactly.
  if (c != kKeyEqual) return c;
  int32_t r = n.Record(i);
  return record == r ? kKeyEqual : record > r ? kKeyAfter : kKeyBefore;
}

// First entry >= (key, record) in a leaf.
int32_t LowerBound(const IndexTree& t, const Node& n, const uint8_t* key, int32_t record) {
  int32_t lo = 0, hi = n.Count();
  // Entries before lo are below the pair sought, those from hi on are not. With keys 10, 20, 30
  // and 20 sought under a lower record, mid 1 moves hi to 1, mid 0 moves lo to 1, and 1 is
  // returned. The result is Count() when all entries are smaller.
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    if (CompareEntry(t, key, record, n, mid) == kKeyAfter) lo = mid + 1; else hi = mid;
  }
  return lo;
}

// The child of an internal node whose subtree holds (key, record).
int32_t ChildSlot(const IndexTree& t, const Node& n, const uint8_t* key, int32_t record) {
  // Slot 0 is not compared: whatever lies below the separator in slot 1 belongs to child 0. With
  // separators 20 and 40 in slots 1 and 2, key 25 gives slot 1 and key 5 gives slot 0. A pair
  // equal to a separator goes to that separator's own child.
  int32_t lo = 1, hi = n.Count();
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    if (CompareEntry(t, key, record, n, mid) != kKeyBefore) lo = mid + 1; else hi = mid;
  }
  return lo - 1;
}

void InitNode(const IndexTree& t, uint8_t* page, int32_t level) {
  StoreLE32(page + kNodeIndex, uint32_t(t.index));
  page[kNodeLevel] = uint8_t(level);
  StoreLE16(page + kNodeCount, 0);
  // Address 0 stands for no neighbour; only leaves get links later.
  StoreLE32(page + kNodePrev, 0);
  StoreLE32(page + kNodeNext, 0);
}

// The path from the root to the leaf that holds (key, record).
struct Path {
  // Indexed by depth from the root: pages[0] is the root and pages[height - 1] the leaf, for which
  // no slot is set.
  uint32_t pages[kMaxHeight];
  int32_t slots[kMaxHeight];  // the child taken at each internal level
};

OSErr Descend(const IndexTree& t, const uint8_t* key, int32_t record, Path* path) {
  if (t.height < 1 || t.height > kMaxHeight) return kErrDamaged;
  uint32_t at = t.root;
  for (int32_t depth = 0; depth < t.height - 1; ++depth) {
    PinnedPage p;
    Node n;
    // Depth counts down from the root and level up from the leaves. In a tree of height 3, depth 0
    // is level 2 and depth 1 is level 1.
    if (OSErr err = PinNode(t, at, t.height - 1 - depth, &p, &n)) return err;
    if (n.Count() == 0) return kErrDamaged;
    path->pages[depth] = at;
    path->slots[depth] = ChildSlot(t, n, key, record);
    at = n.Child(path->slots[depth]);
  }
  // The leaf is noted but not pinned; callers pin it at level 0, which checks it.
  path->pages[t.height - 1] = at;
  return 0;
}

// Inserts (entry bytes) at `slot` of the node at `at`, splitting when full.
// On a split, *right gets the new right node and `separator` its first
// entry's key and record (keySize + 4 bytes); otherwise *right is 0.
// *edge: in, for an inner node, whether the split below was at the right
// edge of the tree; out, whether this node's split was.
OSErr InsertInNode(IndexTree* t, uint32_t at, int32_t level, int32_t slot, const uint8_t* entry, uint32_t* right,
                   uint8_t* separator, bool* edge) {
  *right = 0;
  // Read before *edge is cleared, since the same variable carries the answer in and out.
  const bool edgeBelow = level > 0 && *edge;
  *edge = false;
  PinnedPage p;
  Node n;
  if (OSErr err = PinNode(*t, at, level, &p, &n)) return err;
  if (OSErr err = p.Dirty()) return err;
  // The data pointer is fetched again after Dirty, so the writes below do not rest on the earlier
  // one.
  n.page = p.Data();
  int32_t count = n.Count(), size = n.size, cap = Capacity(*t, level == 0);
  if (count < cap) {
    std::memmove(n.Entry(slot + 1), n.Entry(slot), size_t((count - slot) * size));
    std::memcpy(n.Entry(slot), entry, size_t(size));
    n.SetCount(count + 1);
    return 0;
  }
  PinnedPage q;
  if (OSErr err = q.New(kPageIndexNode, 0)) return err;
  // Counted as soon as the page exists; TreeWalk later holds this figure against the pages it
  // meets.
  ++t->pages;
  Node r{q.Data(), size};
  InitNode(*t, r.page, level);
  // Split so that the new entry lands where it belongs; both halves keep at
  // least one entry. An entry past the end of the last node of its level
  // (keys growing, as numbers given in order do) starts the new node alone:
  // the full node stays full, where halves would leave every node of such
  // an index half empty.
  const bool appending = slot == count && (level > 0 ? edgeBelow : n.Next() == 0);
  *edge = appending;
  // With 9 entries in a full node, 5 stay and 4 move. A new entry for slot 5 then goes to the end
  // of the left node, one for slot 6 to place 1 of the right. When appending, 9 stay, none move
  // and the new entry takes place 0 on the right.
  int32_t keep = appending ? count : (count + 1) / 2;
  int32_t moved = count - keep;
  std::memcpy(r.Entry(0), n.Entry(keep), size_t(moved * size));
  n.SetCount(keep);
  r.SetCount(moved);
  const bool toLeft = !appending && slot <= keep;
  Node& target = toLeft ? n : r;
  int32_t place = toLeft ? slot : slot - keep;
  int32_t tc = target.Count();
  std::memmove(target.Entry(place + 1), target.Entry(place), size_t((tc - place) * size));
  std::memcpy(target.Entry(place), entry, size_t(size));
  target.SetCount(tc + 1);
  if (level == 0) {
    // The old next link is needed twice, for the new leaf and for the neighbour's back link, so it
    // is read before it is overwritten. Inner nodes have no chain.
    uint32_t next = n.Next();
    StoreLE32(r.page + kNodePrev, at);
    StoreLE32(r.page + kNodeNext, next);
    StoreLE32(n.page + kNodeNext, q.Address());
    if (next) {
      PinnedPage np;
      Node nn;
      if (OSErr err = PinNode(*t, next, 0, &np, &nn)) return err;
      if (OSErr err = np.Dirty()) return err;
      StoreLE32(np.Data() + kNodePrev, q.Address());
    }
  }
  // Taken after the insertion, because in an append the new entry itself is the first on the
  // right. The first keySize + 4 bytes have the same layout in leaves and inner nodes.
  std::memcpy(separator, r.Entry(0), size_t(t->keySize + 4));
  *right = q.Address();
  return 0;
}

OSErr NewRoot(IndexTree* t, uint32_t left, uint32_t right, const uint8_t* separator) {
  PinnedPage p;
  if (OSErr err = p.New(kPageIndexNode, 0)) return err;
  ++t->pages;
  Node n{p.Data(), EntrySize(*t, false)};
  // The old root is at level height - 1, so the new one is at level height: a tree of height 2
  // gets a root at level 2 and becomes 3 high.
  InitNode(*t, n.page, t->height);
  // Slot 0 needs no real separator, as ChildSlot does not compare it.
  std::memset(n.Entry(0), 0, size_t(n.size));
  StoreLE32(n.Entry(0) + n.size - 4, left);
  std::memcpy(n.Entry(1), separator, size_t(t->keySize + 4));
  StoreLE32(n.Entry(1) + n.size - 4, right);
  n.SetCount(2);
  t->root = p.Address();
  ++t->height;
  return 0;
}

// Removes entry `slot` of the node; *empty tells whether it is now empty.
OSErr RemoveFromNode(const IndexTree& t, uint32_t at, int32_t level, int32_t slot, bool* empty) {
  PinnedPage p;
  Node n;
  if (OSErr err = PinNode(t, at, level, &p, &n)) return err;
  // The slot may come from a noted path, so it is checked before the move below computes its
  // length from it.
  if (slot < 0 || slot >= n.Count()) return kErrDamaged;
  if (OSErr err = p.Dirty()) return err;
  n.page = p.Data();
  int32_t count = n.Count();
  std::memmove(n.Entry(slot), n.Entry(slot + 1), size_t((count - slot - 1) * n.size));
  n.SetCount(count - 1);
  *empty = count == 1;
  return 0;
}

// Takes an emptied leaf out of the leaf chain.
OSErr UnlinkLeaf(const IndexTree& t, uint32_t at) {
  PinnedPage p;
  Node n;
  if (OSErr err = PinNode(t, at, 0, &p, &n)) return err;
  uint32_t prev = n.Prev(), next = n.Next();
  // The links are copied out and the leaf let go before its neighbours are pinned.
  p.Release();
  // Side 0 mends the next link of the previous leaf, side 1 the previous link of the next. A
  // missing neighbour is skipped, so this serves the first and last leaf too.
  for (int side = 0; side < 2; ++side) {
    uint32_t other = side ? next : prev;
    if (!other) continue;
    PinnedPage o;
    Node on;
    if (OSErr err = PinNode(t, other, 0, &o, &on)) return err;
    if (OSErr err = o.Dirty()) return err;
    StoreLE32(o.Data() + (side ? kNodePrev : kNodeNext), side ? prev : next);
  }
  return 0;
}

// Touches no links or parents: the caller must already have taken the node out of the chain, or be
// dropping the whole structure around it.
OSErr FreeNode(IndexTree* t, uint32_t at) {
  --t->pages;
  return storage::FreePage(storage::PageAddress(at));
}

// While the root is an internal node with one child, that child is the root.
OSErr Collapse(IndexTree* t) {
  // Repeats because the child may itself have a single child: a root over two such levels goes
  // from height 3 to 1. A leaf as root is left alone.
  while (t->height > 1) {
    PinnedPage p;
    Node n;
    if (OSErr err = PinNode(*t, t->root, t->height - 1, &p, &n)) return err;
    if (n.Count() != 1) return 0;
    uint32_t child = n.Child(0);
    p.Release();
    if (OSErr err = FreeNode(t, t->root)) return err;
    t->root = child;
    --t->height;
  }
  return 0;
}

OSErr FreeSubtree(IndexTree* t, uint32_t at, int32_t level) {
  if (level > 0) {
    // The child addresses are copied so that no page stays pinned during the recursion, and so
    // that they outlive the page. A node is freed after its children.
    std::vector<uint32_t> children;
    {
      PinnedPage p;
      Node n;
      if (OSErr err = PinNode(*t, at, level, &p, &n)) return err;
      for (int32_t i = 0; i < n.Count(); ++i) children.push_back(n.Child(i));
    }
    for (uint32_t c : children)
      if (OSErr err = FreeSubtree(t, c, level - 1)) return err;
  }
  return FreeNode(t, at);
}

}  // namespace

namespace {

// Walks the leaf level from `place` (backward or forward) over the entries
// whose key equals `key` as the database compares them; *other gets the
// first whose record is not `record`.
OSErr OtherOfEqualKeys(const IndexTree& t, LeafPlace place, bool backward, const uint8_t* key, int32_t record,
                       int32_t* other) {
  uint8_t found[kMaxKeyItemSize];
  for (;;) {
    int32_t r;
    bool more;
    if (OSErr err = TreeReadAt(t, &place, backward, found, &r, &more)) return err;
    // The run of equal keys, or the chain, has ended: *other keeps the value the caller gave it.
    if (!more || !SameIndexKey(t.keyType, t.keySize, key, found)) return 0;
    if (r != record) {
      *other = r;
      return 0;
    }
    // May step outside the leaf; TreeReadAt then moves on to the neighbour.
    place.slot += backward ? -1 : 1;
  }
}

// Serves both inserts. With unique, another record of an equal key gives 0 with *other set and the
// tree unchanged, so the caller must look at *other as well as the error. *other must be -1 on
// entry, because the checks below read it.
OSErr InsertAt(IndexTree* t, const uint8_t* key, int32_t record, bool unique, int32_t* other) {
  uint8_t entry[kMaxKeyItemSize + 8];
  std::memcpy(entry, key, size_t(t->keySize));
  StoreLE32(entry + t->keySize, uint32_t(record));
  // An empty tree has no page at all; its first entry makes a single leaf that is also the root.
  if (t->height == 0) {
    PinnedPage p;
    if (OSErr err = p.New(kPageIndexNode, 0)) return err;
    Node n{p.Data(), EntrySize(*t, true)};
    InitNode(*t, n.page, 0);
    std::memcpy(n.Entry(0), entry, size_t(n.size));
    n.SetCount(1);
    t->root = p.Address();
    t->height = 1;
    t->pages = 1;
    t->entries = 1;
    return 0;
  }
  Path path;
  if (OSErr err = Descend(*t, key, record, &path)) return err;
  int32_t slot;
  {
    PinnedPage p;
    Node n;
    if (OSErr err = PinNode(*t, path.pages[t->height - 1], 0, &p, &n)) return err;
    slot = LowerBound(*t, n, key, record);
    // Noted while the leaf is pinned but answered after the unique check, so another record with
    // an equal key is reported in preference to kIndexEntryExists.
    const bool exists = slot < n.Count() && CompareEntry(*t, key, record, n, slot) == kKeyEqual;
    if (unique) {
      // Spellings held equal sit side by side, so another record of an
      // equal key is next to the new entry's place, mostly in this leaf.
      bool before = true, after = true;
      for (int32_t i = slot - 1; i >= 0 && before; --i) {
        before = SameIndexKey(t->keyType, t->keySize, key, n.Entry(i));
        if (before && n.Record(i) != record) *other = n.Record(i);
        if (*other >= 0) return 0;
      }
      for (int32_t i = slot; i < n.Count() && after; ++i) {
        after = SameIndexKey(t->keyType, t->keySize, key, n.Entry(i));
        if (after && n.Record(i) != record) *other = n.Record(i);
        if (*other >= 0) return 0;
      }
      // A flag still true means no differing key was met on that side, even when there was no
      // entry there to compare. The run of equal keys may then go on in the neighbouring leaf, so
      // that one is read too.
      uint32_t prev = n.Prev(), next = n.Next();
      p.Release();
      if (before && prev)
        if (OSErr err = OtherOfEqualKeys(*t, LeafPlace{prev, INT32_MAX}, true, key, record, other)) return err;
      if (*other < 0 && after && next)
        if (OSErr err = OtherOfEqualKeys(*t, LeafPlace{next, 0}, false, key, record, other)) return err;
      if (*other >= 0) return 0;
    }
    if (exists) return kIndexEntryExists;
  }
  uint8_t separator[kMaxKeyItemSize + 8];
  uint32_t right = 0;
  bool edge = false;
  if (OSErr err = InsertInNode(t, path.pages[t->height - 1], 0, slot, entry, &right, separator, &edge)) return err;
  // Climbs as long as the level below has split. The new right node goes into the slot just after
  // the child that was descended into, which keeps its own separator.
  for (int32_t depth = t->height - 2; depth >= 0 && right; --depth) {
    uint8_t up[kMaxKeyItemSize + 8];
    // Copied, since InsertInNode may write the next separator into that buffer while it is
    // inserting this entry.
    std::memcpy(up, separator, size_t(t->keySize + 4));
    StoreLE32(up + t->keySize + 4, right);
    int32_t level = t->height - 1 - depth;
    if (OSErr err = InsertInNode(t, path.pages[depth], level, path.slots[depth] + 1, up, &right, separator, &edge))
      return err;
  }
  // Still set after the climb means that the root itself has split.
  if (right) {
    if (t->height >= kMaxHeight) return kErrDamaged;
    if (OSErr err = NewRoot(t, t->root, right, separator)) return err;
  }
  // Counted last, when the entry and all its splits are in place.
  ++t->entries;
  return 0;
}

}  // namespace

OSErr TreeInsert(IndexTree* t, const uint8_t* key, int32_t record) {
  int32_t other = -1;
  return InsertAt(t, key, record, false, &other);
}

OSErr TreeInsertUnique(IndexTree* t, const uint8_t* key, int32_t record, int32_t* other) {
  *other = -1;
  return InsertAt(t, key, record, true, other);
}

// Removes exactly one pair: the same key under another record, or in a spelling that compares
// differently, is kIndexEntryMissing.
OSErr TreeDelete(IndexTree* t, const uint8_t* key, int32_t record) {
  if (t->height == 0) return kIndexEntryMissing;
  Path path;
  if (OSErr err = Descend(*t, key, record, &path)) return err;
  uint32_t leaf = path.pages[t->height - 1];
  int32_t slot;
  {
    PinnedPage p;
    Node n;
    if (OSErr err = PinNode(*t, leaf, 0, &p, &n)) return err;
    slot = LowerBound(*t, n, key, record);
    if (slot >= n.Count() || CompareEntry(*t, key, record, n, slot) != kKeyEqual) return kIndexEntryMissing;
  }
  bool empty = false;
  if (OSErr err = RemoveFromNode(*t, leaf, 0, slot, &empty)) return err;
  --t->entries;
  // Nodes are not merged when they run low; a leaf stays until its last entry goes. The separators
  // above may then name entries that are gone, which does no harm, as they only bound the
  // subtrees.
  if (!empty) return 0;
  if (t->height == 1) {
    if (OSErr err = FreeNode(t, leaf)) return err;
    t->root = 0;
    t->height = 0;
    return 0;
  }
  // The neighbours' addresses are read from the leaf's own page, so unlinking must come before
  // freeing.
  if (OSErr err = UnlinkLeaf(*t, leaf)) return err;
  if (OSErr err = FreeNode(t, leaf)) return err;
  // Take the emptied node out of its parent, upwards while parents empty.
  for (int32_t depth = t->height - 2; depth >= 0; --depth) {
    int32_t level = t->height - 1 - depth;
    // The slots noted on the way down still hold, because each parent on the path is changed once.
    // If slot 0 goes, the next child takes its place and also receives the keys below its old
    // separator.
    if (OSErr err = RemoveFromNode(*t, path.pages[depth], level, path.slots[depth], &empty)) return err;
    if (!empty) break;
    if (depth == 0) {  // cannot happen with a sound tree: the root kept another child
      return kErrDamaged;
    }
    if (OSErr err = FreeNode(t, path.pages[depth])) return err;
  }
  // Removing a child can leave the root with just one, which would be a useless level.
  return Collapse(t);
}

OSErr TreeSeek(const IndexTree& t, const uint8_t* key, int32_t record, LeafPlace* place) {
  *place = LeafPlace{};
  if (t.height == 0) return 0;
  Path path;
  if (OSErr err = Descend(t, key, record, &path)) return err;
  PinnedPage p;
  Node n;
  if (OSErr err = PinNode(t, path.pages[t.height - 1], 0, &p, &n)) return err;
  place->leaf = path.pages[t.height - 1];
  // May equal the leaf's count when the pair is above all entries there; TreeReadAt then goes on
  // to the next leaf.
  place->slot = LowerBound(t, n, key, record);
  return 0;
}

OSErr TreeEdge(const IndexTree& t, bool last, LeafPlace* place) {
  *place = LeafPlace{};
  if (t.height == 0) return 0;
  uint32_t at = t.root;
  // Takes the outermost child at each level, so no keys are compared.
  for (int32_t level = t.height - 1; level > 0; --level) {
    PinnedPage p;
    Node n;
    if (OSErr err = PinNode(t, at, level, &p, &n)) return err;
    if (n.Count() == 0) return kErrDamaged;
    at = n.Child(last ? n.Count() - 1 : 0);
  }
  PinnedPage p;
  Node n;
  if (OSErr err = PinNode(t, at, 0, &p, &n)) return err;
  place->leaf = at;
  place->slot = last ? n.Count() - 1 : 0;
  return 0;
}

// Settles *place on a real entry, then reads it. Callers step by changing the slot by one and
// calling again: slot 5 of a leaf with 5 entries becomes slot 0 of the next leaf, and slot -1 the
// last slot of the previous one.
OSErr TreeReadAt(const IndexTree& t, LeafPlace* place, bool backward, uint8_t* key, int32_t* record,
                 bool* found) {
  *found = false;
  // Bounded by the page count: a damaged chain cannot loop for ever.
  for (int32_t hops = 0; place->leaf && hops <= t.pages; ++hops) {
    PinnedPage p;
    Node n;
    if (OSErr err = PinNode(t, place->leaf, 0, &p, &n)) return err;
    if (place->slot >= n.Count()) {
      if (backward) {
        // Brings a slot past the end back to the last entry: INT32_MAX in a leaf of 5 entries
        // becomes 4.
        place->slot = n.Count() - 1;
        if (place->slot < 0) { place->leaf = n.Prev(); place->slot = INT32_MAX; }
        continue;
      }
      place->leaf = n.Next();
      place->slot = 0;
      continue;
    }
    if (place->slot < 0) {
      place->leaf = n.Prev();
      place->slot = INT32_MAX;  // its last entry, settled above
      continue;
    }
    std::memcpy(key, n.Entry(place->slot), size_t(t.keySize));
    *record = n.Record(place->slot);
    *found = true;
    return 0;
  }
  // Leaf 0 is the plain end of the chain, with *found false and no error. A leaf still set means
  // the hop limit was reached.
  return place->leaf ? kErrDamaged : OSErr(0);
}

OSErr TreeFindKey(const IndexTree& t, const uint8_t* item, int32_t notRecord, int32_t* record) {
  *record = -1;
  uint8_t sought[kMaxKeyItemSize];
  std::memcpy(sought, item, size_t(t.keySize));
  // Spellings held equal form one run, so the search starts from the lowest of them; record -1
  // places it before the run's real record numbers. The comparisons below still use the item as
  // given.
  LowestSpelling(t.keyType, sought);
  LeafPlace place;
  if (OSErr err = TreeSeek(t, sought, -1, &place)) return err;
  uint8_t found[kMaxKeyItemSize];
  for (;;) {
    int32_t r;
    bool more;
    if (OSErr err = TreeReadAt(t, &place, false, found, &r, &more)) return err;
    if (!more || !SameIndexKey(t.keyType, t.keySize, item, found)) return 0;
    // notRecord lets a caller pass over a record of its own and find another with the same key.
    if (r != notRecord) {
      *record = r;
      return 0;
    }
    ++place.slot;
  }
}

OSErr TreeFree(IndexTree* t) {
  if (t->height > 0)
    if (OSErr err = FreeSubtree(t, t->root, t->height - 1)) return err;
  // Cleared after the pages are freed; at height 0 the next insert starts a new leaf.
  t->root = 0;
  t->height = 0;
  t->entries = 0;
  t->pages = 0;
  return 0;
}

namespace {
int32_t EntriesPerBuiltLeaf(const IndexTree& t) {
  // Built leaves are filled to nine tenths, so later inserts do not split them at once: a capacity
  // of 100 gives 90. The floor of 1 keeps a very small capacity from giving 0.
  int32_t perLeaf = Capacity(t, true) * 9 / 10;
  return perLeaf < 1 ? 1 : perLeaf;
}
}  // namespace

int32_t TreeBuildLeafCount(const IndexTree& t, int32_t entries) {
  // Rounds up: at 90 entries a leaf, 181 entries need 3 leaves.
  return (entries + EntriesPerBuiltLeaf(t) - 1) / EntriesPerBuiltLeaf(t);
}

OSErr TreeFreeLeafChain(IndexTree* t, uint32_t first) {
  // Meant for leaves that have no inner nodes above them yet, as during a build. The limit is
  // taken once at the start, because FreeNode lowers t->pages as the loop runs.
  for (int32_t left = t->pages; first && left > 0; --left) {
    uint32_t next;
    {
      PinnedPage p;
      Node n;
      if (PinNode(*t, first, 0, &p, &n)) return 0;  // not ours: the chain ends here
      // Read before the page is freed.
      next = n.Next();
    }
    if (OSErr err = FreeNode(t, first)) return err;
    first = next;
  }
  return 0;
}

// Expects items to hold keySize bytes for each record, already in (key, record) order: nothing
// here sorts or checks them. What the tree held before is freed first.
OSErr TreeBuild(IndexTree* t, const std::vector<uint8_t>& items, const std::vector<int32_t>& records,
                TreeBuildStep step, void* context) {
  if (OSErr err = TreeFree(t)) return err;
  int32_t total = int32_t(records.size());
  if (total == 0) return 0;
  // One level at a time: (first key + record, page) of each node made.
  std::vector<uint8_t> firsts;
  std::vector<uint32_t> nodes;
  int32_t level = 0;
  {
    int32_t perLeaf = EntriesPerBuiltLeaf(*t);
    int32_t size = EntrySize(*t, true);
    // The leaf made before stays pinned, because its next link can be set only once the following
    // leaf has an address.
    PinnedPage prev;
    for (int32_t done = 0; done < total;) {
      PinnedPage p;
      if (OSErr err = p.New(kPageIndexNode, 0)) return err;
      ++t->pages;
      Node n{p.Data(), size};
      InitNode(*t, n.page, 0);
      int32_t take = total - done < perLeaf ? total - done : perLeaf;
      for (int32_t i = 0; i < take; ++i) {
        std::memcpy(n.Entry(i), items.data() + size_t(done + i) * size_t(t->keySize), size_t(t->keySize));
        StoreLE32(n.Entry(i) + t->keySize, uint32_t(records[size_t(done + i)]));
      }
      n.SetCount(take);
      if (prev.Address()) {
        StoreLE32(n.page + kNodePrev, prev.Address());
        // The previous leaf may belong to a scope a step committed.
        if (OSErr err = prev.Dirty()) return err;
        StoreLE32(prev.Data() + kNodeNext, p.Address());
      }
      firsts.insert(firsts.end(), n.Entry(0), n.Entry(0) + t->keySize + 4);
      nodes.push_back(p.Address());
      done += take;
      prev.Release();
      if (OSErr err = prev.Pin(p.Address(), kPageIndexNode)) return err;
      p.Release();
      // No step follows the last leaf. The step sees a tree whose pages are counted but whose root
      // and height are still 0, so it is given the first leaf as the way to the chain.
      if (step && done < total && IndexBuildStepLeaves > 0 &&
          int32_t(nodes.size()) % IndexBuildStepLeaves == 0)
        if (OSErr err = step(context, nodes[0], *t)) return err;
    }
  }
  int32_t sep = t->keySize + 4;
  // Each pass builds the level above from the first entries of the nodes below. A single leaf
  // skips this and becomes the root.
  while (nodes.size() > 1) {
    ++level;
    if (level >= kMaxHeight) return kErrDamaged;
    int32_t per = Capacity(*t, false) * 9 / 10;
    // With fewer than two children to a node, a level would be no smaller than the one below and
    // the loop would not end.
    if (per < 2) per = 2;
    int32_t size = EntrySize(*t, false);
    std::vector<uint8_t> upFirsts;
    std::vector<uint32_t> upNodes;
    int32_t count = int32_t(nodes.size());
    for (int32_t done = 0; done < count;) {
      PinnedPage p;
      if (OSErr err = p.New(kPageIndexNode, 0)) return err;
      ++t->pages;
      Node n{p.Data(), size};
      InitNode(*t, n.page, level);
      // With 90 to a node and 91 children, the first take leaves one over, so the node takes 91 if
      // it has room.
      int32_t take = count - done < per ? count - done : per;
      // A lone last child joins this node rather than stand alone.
      if (count - done - take == 1 && take < Capacity(*t, false)) ++take;
      for (int32_t i = 0; i < take; ++i) {
        std::memcpy(n.Entry(i), firsts.data() + size_t(done + i) * size_t(sep), size_t(sep));
        StoreLE32(n.Entry(i) + sep, nodes[size_t(done + i)]);
      }
      n.SetCount(take);
      upFirsts.insert(upFirsts.end(), n.Entry(0), n.Entry(0) + sep);
      upNodes.push_back(p.Address());
      done += take;
    }
    firsts.swap(upFirsts);
    nodes.swap(upNodes);
  }
  // Set at the end, so the tree points to the new pages only once all levels are complete.
  t->root = nodes[0];
  t->height = int16_t(level + 1);
  t->entries = total;
  return 0;
}

namespace {

// Carried through the whole recursion, because order and links must also hold from one leaf to the
// next.
struct WalkState {
  const IndexTree* t = nullptr;
  TreeVisit visit = nullptr;
  void* context = nullptr;
  std::vector<uint32_t>* pages = nullptr;
  const char** what = nullptr;
  int32_t entries = 0;
  uint32_t lastLeaf = 0;   // the leaf walked before, to check the links
  bool hasLast = false;
  uint8_t lastKey[kMaxKeyItemSize] = {};
  int32_t lastRecord = -1;
};

OSErr Fail(WalkState* w, const char* what) {
  *w->what = what;
  return kErrDamaged;
}

// Walks the subtree at `at`; `low` (when set) is the least (key, record)
// allowed in it.
OSErr WalkNode(WalkState* w, uint32_t at, int32_t level, const uint8_t* low, int32_t lowRecord) {
  const IndexTree& t = *w->t;
  // Stops child links that lead round in circles. A tree of 100 pages is cut off after 1,000,464
  // visits.
  if (int32_t(w->pages->size()) > 4 * (t.pages + 16) + 1000000) return Fail(w, "index pages loop");
  w->pages->push_back(at);
  PinnedPage p;
  Node n;
  if (OSErr err = PinNode(t, at, level, &p, &n)) return err == kErrDamaged ? Fail(w, "index node not sound") : err;
  // Deleting takes emptied nodes out, so only a leaf that is the root is accepted without entries.
  if (n.Count() == 0 && !(level == 0 && at == t.root)) return Fail(w, "empty index node");
  if (low && n.Count() > 0 && CompareEntry(t, low, lowRecord, n, 0) == kKeyAfter)
    return Fail(w, "index key below its separator");
  if (level > 0) {
    // Works on a copy so that the page is not pinned while its subtrees are walked; the separators
    // passed down as `low` point into this copy, which lives until the loop ends.
    std::vector<uint8_t> copy(n.page, n.page + kPageSize);
    p.Release();
    Node c{copy.data(), n.size};
    // Child 0 inherits the bound of this node, since its own separator may be a filler; the others
    // are bounded by their separators.
    for (int32_t i = 0; i < c.Count(); ++i)
      if (OSErr err = WalkNode(w, c.Child(i), level - 1, i ? c.Entry(i) : low, i ? c.Record(i) : lowRecord))
        return err;
    return 0;
  }
  // Leaves are reached from left to right, so the previous link must name the leaf just walked, or
  // 0 for the first.
  if (n.Prev() != w->lastLeaf) return Fail(w, "index leaf links broken");
  if (w->lastLeaf) {
    PinnedPage q;
    Node prev;
    if (OSErr err = PinNode(t, w->lastLeaf, 0, &q, &prev)) return err;
    if (prev.Next() != at) return Fail(w, "index leaf links broken");
  }
  w->lastLeaf = at;
  for (int32_t i = 0; i < n.Count(); ++i) {
    // Each pair must be strictly above the one before, so a repeated pair fails too. The last key
    // is kept across leaves.
    if (w->hasLast && CompareEntry(t, w->lastKey, w->lastRecord, n, i) != kKeyBefore)
      return Fail(w, "index entries out of order");
    std::memcpy(w->lastKey, n.Entry(i), size_t(t.keySize));
    w->lastRecord = n.Record(i);
    w->hasLast = true;
    ++w->entries;
    // The key points into the pinned page: a visitor that wants it later must copy it.
    if (w->visit) w->visit(w->context, n.Entry(i), n.Record(i));
  }
  return 0;
}

}  // namespace

// *what names the damage found; a page error met while pinning can come back with it still null.
// `pages` is required and gets the nodes in the order they were visited, parents before children.
OSErr TreeWalk(const IndexTree& t, TreeVisit visit, void* context, std::vector<uint32_t>* pages,
               const char** what) {
  static const char* none = nullptr;
  if (!what) what = &none;
  *what = nullptr;
  pages->clear();
  if (t.height == 0) return t.root || t.entries ? (*what = "empty index with entries", kErrDamaged) : OSErr(0);
  if (t.height > kMaxHeight) return (*what = "index too deep", kErrDamaged);
  WalkState w;
  w.t = &t;
  w.visit = visit;
  w.context = context;
  w.pages = pages;
  w.what = what;
  if (OSErr err = WalkNode(&w, t.root, t.height - 1, nullptr, -1)) return err;
  // The walk checks links between neighbours; that the last leaf ends the chain is left to check
  // here.
  if (w.lastLeaf) {
    PinnedPage q;
    Node last;
    if (OSErr err = PinNode(t, w.lastLeaf, 0, &q, &last)) return err;
    if (last.Next() != 0) return (*what = "index leaf links broken", kErrDamaged);
  }
  // The totals kept by inserts and deletes must agree with what the walk actually met.
  if (w.entries != t.entries) return (*what = "index entry count wrong", kErrDamaged);
  if (int32_t(pages->size()) != t.pages) return (*what = "index page count wrong", kErrDamaged);
  return 0;
}
