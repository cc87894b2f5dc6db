#include "sort/ExchangeOrder.h"

#include <algorithm>
#include <numeric>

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
