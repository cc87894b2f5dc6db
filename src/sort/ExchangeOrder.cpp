#include "sort/ExchangeOrder.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "records/DataFile.h"
#include "tui/Text.h"

// How the exchange sort moves records, and why the order below is its order.
//
// Pass i holds the record at position i and looks at j = i + 1 ... n; when
// the record at j comes strictly first, the held record is put down at j and
// the one from j is held instead. So in one pass the records that are each
// strictly "first so far" form a chain; every chain member moves on to the
// place of the next member, and the last (the first-found record of the
// smallest key) ends at i.
//
// Take one key value v and call L the places of the records whose keys come
// before v. Only two things ever move a record of key v relative to the
// others of key v: (1) the first record of key v is in the chain exactly when
// it lies before every place of L, and then it moves to the first place of L;
// (2) once every key before v is placed, the v records are placed in the
// order in which they then lie. Records of later keys never matter to v.
// Places of L change hands only when a chain member of a key not before v
// crosses into the first place of L, and the records of L are put down at the
// front one pass each; so before pass i the places of L beyond the sorted
// front are exactly the original places l(i) < l(i+1) < ... < l(m).
//
// For the records of key v this leaves one step per pass i = 1 ... m: when a
// v record lies before l(i), the first of them moves to l(i). A v record
// "arrives" at the first pass whose l(i) lies beyond it; the arrived records,
// taken by place, are a queue: an arrival joins at the back (every place
// given out so far is before it), and each pass from the first arrival on
// takes the front to the back (l(i) is beyond every arrived record). Records
// that never arrive stay where they are, after the queue. The queue is kept
// as a ring with a front index: an arrival goes in just before the front, a
// pass moves the front on by one, so a run of passes is one addition; where
// each arrival went in is worked out at the end, last arrival first. That is
// n log n in all, ties of any size included.

namespace velm {

namespace {

// Counts of places 1 ... n: how many are at or before a place, and where the
// k-th is.
class PlaceSet {
 public:
  explicit PlaceSet(std::int32_t n) : tree_(static_cast<std::size_t>(n) + 1, 0), n_(n) {
    while ((top_ << 1) <= n_) top_ <<= 1;
  }
  // Every place 1 ... n counted once.
  static PlaceSet Full(std::int32_t n) {
    PlaceSet set(n);
    for (std::int32_t p = 1; p <= n; ++p) set.tree_[static_cast<std::size_t>(p)] = p & -p;
    set.size_ = n;
    return set;
  }
  void Add(std::int32_t place, std::int32_t delta = 1) {
    for (std::int32_t p = place; p <= n_; p += p & -p) tree_[static_cast<std::size_t>(p)] += delta;
    size_ += delta;
  }
  std::int32_t Size() const { return size_; }
  std::int32_t CountUpTo(std::int32_t place) const {
    std::int32_t count = 0;
    for (std::int32_t p = place; p > 0; p -= p & -p) count += tree_[static_cast<std::size_t>(p)];
    return count;
  }
  // The k-th smallest place (k from 1).
  std::int32_t Nth(std::int32_t k) const {
    std::int32_t p = 0;
    for (std::int32_t step = top_; step > 0; step >>= 1) {
      std::int32_t next = p + step;
      if (next <= n_ && tree_[static_cast<std::size_t>(next)] < k) {
        p = next;
        k -= tree_[static_cast<std::size_t>(next)];
      }
    }
    return p + 1;
  }

 private:
  std::vector<std::int32_t> tree_;
  std::int32_t n_;
  std::int32_t top_ = 1;
  std::int32_t size_ = 0;
};

// The records of one key (original places from 1, ascending) in the order in
// which the sort leaves them, given the places of the earlier keys.
void OrderOneKey(const std::vector<std::int32_t>& places, const PlaceSet& earlier,
                 std::vector<std::int32_t>& out) {
  const std::int64_t m = earlier.Size();
  if (places.size() < 2 || m == 0) {
    for (std::int32_t p : places) out.push_back(p - 1);
    return;
  }
  std::vector<std::int32_t> insertedAt;  // ring index of each arrival as it went in
  std::int64_t size = 0;
  std::int64_t front = 0;
  std::int64_t pending = 0;  // the pass whose turn of the queue is still to come
  for (std::int32_t place : places) {
    std::int64_t arrival = earlier.CountUpTo(place) + 1;
    if (arrival > m) break;
    if (size > 0) front = (front + (arrival - pending)) % size;
    pending = arrival;
    if (size == 0) {
      insertedAt.push_back(0);
    } else {
      insertedAt.push_back(static_cast<std::int32_t>(front));
      ++front;
    }
    ++size;
  }
  if (size > 0) front = (front + (m - pending + 1)) % size;
  // Where each arrival ended in the ring: the last one went in at its index
  // among the cells the later ones did not take.
  const std::int32_t arrived = static_cast<std::int32_t>(size);
  std::vector<std::int32_t> ring(static_cast<std::size_t>(arrived));
  if (arrived > 0) {
    PlaceSet free = PlaceSet::Full(arrived);
    for (std::int32_t j = arrived - 1; j >= 0; --j) {
      std::int32_t cell = free.Nth(insertedAt[static_cast<std::size_t>(j)] + 1);
      ring[static_cast<std::size_t>(cell - 1)] = places[static_cast<std::size_t>(j)];
      free.Add(cell, -1);
    }
  }
  for (std::int64_t t = 0; t < arrived; ++t)
    out.push_back(ring[static_cast<std::size_t>((front + t) % arrived)] - 1);
  for (std::size_t j = static_cast<std::size_t>(arrived); j < places.size(); ++j)
    out.push_back(places[j] - 1);
}

}  // namespace

void SortKeys::Reserve(std::size_t records, std::size_t bytes) {
  ends_.reserve(records);
  bytes_.reserve(bytes);
}

void SortKeys::Add(const CdRecord& rec, int field) {
  auto trimmed = [](const char* text, std::size_t n) {
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string_view(text, n);
  };
  auto first = [&] { return trimmed(rec.FirstName, sizeof rec.FirstName); };
  auto last = [&] { return trimmed(rec.LastName, sizeof rec.LastName); };
  std::string_view key;
  switch (field) {
    case 1:
      key = first();
      if (key.empty()) key = last();
      break;
    case 2:
      key = last();
      if (key.empty()) key = first();
      break;
    case 3:
      key = trimmed(rec.Title, sizeof rec.Title);
      break;
    case 4:
      key = trimmed(rec.Category, sizeof rec.Category);
      break;
    default:
      break;
  }
  // UpCase of every code, looked up: this runs for every record of a sort.
  static const std::array<char, 256> kUpper = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = UpCase(static_cast<char>(c));
    return table;
  }();
  const std::size_t at = bytes_.size();
  bytes_.resize(at + key.size());
  for (std::size_t i = 0; i < key.size(); ++i)
    bytes_[at + i] = kUpper[static_cast<unsigned char>(key[i])];
  ends_.push_back(bytes_.size());
}

void SortKeys::Add(std::string_view key) {
  bytes_.append(key);
  ends_.push_back(bytes_.size());
}

std::vector<std::int32_t> SortKeys::Ranks(int order) const {
  const SortKeys& keys = *this;
  // Each key's first sixteen bytes, as two numbers that compare as the bytes
  // do (zeros after a short key), and its length. Where the numbers differ,
  // the keys differ the same way; where they agree and one key is no longer
  // than sixteen bytes, it is a beginning of the other (whatever follows it
  // there are zeros), so the shorter comes first. Only two longer keys alike
  // that far are compared byte by byte, from the seventeenth on.
  constexpr std::size_t kPrefix = 16;
  struct Entry {
    std::uint64_t high, low;
    std::uint32_t length;
    std::int32_t index;
  };
  auto bigEndian = [](std::string_view bytes, std::size_t from) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t at = from + k;
      value = (value << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    return value;
  };
  std::vector<Entry> entries(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string_view key = keys[i];
    entries[i] = Entry{bigEndian(key, 0), bigEndian(key, 8), static_cast<std::uint32_t>(key.size()),
                       static_cast<std::int32_t>(i)};
  }
  // Text order is the order of the unsigned byte values, a shorter beginning
  // first: std::string_view's own comparison.
  auto compare = [&](const Entry& a, const Entry& b) -> int {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    if (a.length <= kPrefix || b.length <= kPrefix)
      return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
    return keys[static_cast<std::size_t>(a.index)].substr(kPrefix).compare(
        keys[static_cast<std::size_t>(b.index)].substr(kPrefix));
  };
  std::sort(entries.begin(), entries.end(),
            [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
  std::vector<std::int32_t> ranks(keys.size());
  std::int32_t rank = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (k > 0 && compare(entries[k - 1], entries[k]) != 0) ++rank;
    ranks[static_cast<std::size_t>(entries[k].index)] = rank;
  }
  if (order == 2)
    for (auto& r : ranks) r = rank - r;
  return ranks;
}

std::vector<std::int32_t> RankKeys(const std::vector<std::string>& keys, int order) {
  SortKeys all;
  for (const std::string& key : keys) all.Add(key);
  return all.Ranks(order);
}

std::vector<std::int32_t> ExchangeSortOrder(const std::vector<std::int32_t>& ranks) {
  const std::int32_t n = static_cast<std::int32_t>(ranks.size());
  std::int32_t rankCount = 0;
  for (std::int32_t r : ranks) rankCount = std::max(rankCount, r + 1);
  // The places of each key, ascending, one key after the other.
  std::vector<std::int32_t> start(static_cast<std::size_t>(rankCount) + 1, 0);
  for (std::int32_t r : ranks) ++start[static_cast<std::size_t>(r) + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<std::int32_t> byRank(static_cast<std::size_t>(n));
  {
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (std::int32_t p = 0; p < n; ++p)
      byRank[static_cast<std::size_t>(
          fill[static_cast<std::size_t>(ranks[static_cast<std::size_t>(p)])]++)] = p + 1;
  }
  std::vector<std::int32_t> out;
  out.reserve(static_cast<std::size_t>(n));
  PlaceSet earlier(n);
  std::vector<std::int32_t> places;
  for (std::int32_t r = 0; r < rankCount; ++r) {
    places.assign(byRank.begin() + start[static_cast<std::size_t>(r)],
                  byRank.begin() + start[static_cast<std::size_t>(r) + 1]);
    OrderOneKey(places, earlier, out);
    for (std::int32_t p : places) earlier.Add(p);
  }
  return out;
}

}  // namespace velm
