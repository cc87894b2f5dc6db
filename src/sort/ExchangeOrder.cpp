#include "sort/ExchangeOrder.h"

#include <algorithm>
#include <deque>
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
// For the records of key v (their places P) this leaves one step per pass
// i = 1 ... m: when the smallest place in P is before l(i), that record moves
// to l(i). The moved records form a queue by place (each new place is the
// largest so far), the unmoved ones keep their original places, so each step
// is cheap; long runs of steps that only turn the queue round are done at
// once. Keys held by one record need no steps at all.

namespace velm {

namespace {

// Counts and finds the original places of the records of earlier keys.
class PlaceSet {
 public:
  explicit PlaceSet(std::int32_t n) : tree_(static_cast<std::size_t>(n) + 1, 0), n_(n) {
    while ((top_ << 1) <= n_) top_ <<= 1;
  }
  void Add(std::int32_t place) {
    for (std::int32_t p = place; p <= n_; p += p & -p) ++tree_[static_cast<std::size_t>(p)];
    ++size_;
  }
  std::int32_t Size() const { return size_; }
  // How many places are at or before the place.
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

struct Placed {
  std::int32_t place;   // from 1
  std::int32_t record;  // original position, from 0
};

// The records of one key (original places from 1, ascending) in the order in
// which the sort leaves them, given the places of the earlier keys.
void OrderOneKey(const std::vector<std::int32_t>& places, const PlaceSet& earlier,
                 std::vector<std::int32_t>& out) {
  const std::int32_t m = earlier.Size();
  if (places.size() < 2 || m == 0) {
    for (std::int32_t p : places) out.push_back(p - 1);
    return;
  }
  std::size_t unmoved = 0;   // places[unmoved ...] have not moved yet
  std::deque<Placed> moved;  // by place, ascending
  std::int32_t i = 1;
  while (i <= m) {
    bool haveUnmoved = unmoved < places.size();
    bool fromQueue = !moved.empty() && (!haveUnmoved || moved.front().place < places[unmoved]);
    std::int32_t smallest = fromQueue ? moved.front().place : places[unmoved];
    // Passes whose earlier-key place lies before every v record move nothing.
    i = std::max(i, earlier.CountUpTo(smallest) + 1);
    if (i > m) break;
    if (fromQueue) {
      // While the next unmoved record lies beyond l(i), every pass takes the
      // queue's front to its back: the queue turns round.
      std::int32_t last = haveUnmoved ? earlier.CountUpTo(places[unmoved]) : m;
      std::int32_t steps = last - i + 1;
      if (steps >= 2) {
        std::int32_t size = static_cast<std::int32_t>(moved.size());
        if (steps < size) {
          for (std::int32_t k = 0; k < steps; ++k) {
            Placed p = moved.front();
            moved.pop_front();
            p.place = earlier.Nth(i + k);
            moved.push_back(p);
          }
        } else {
          std::rotate(moved.begin(), moved.begin() + steps % size, moved.end());
          for (std::int32_t k = 0; k < size; ++k)
            moved[static_cast<std::size_t>(k)].place = earlier.Nth(last - size + 1 + k);
        }
        i = last + 1;
        continue;
      }
    }
    Placed p;
    if (fromQueue) {
      p = moved.front();
      moved.pop_front();
    } else {
      p = Placed{places[unmoved], places[unmoved] - 1};
      ++unmoved;
    }
    p.place = earlier.Nth(i);
    moved.push_back(p);
    ++i;
  }
  // Once the earlier keys are placed, the v records go in place order.
  auto q = moved.begin();
  while (unmoved < places.size() || q != moved.end()) {
    if (q == moved.end() || (unmoved < places.size() && places[unmoved] < q->place)) {
      out.push_back(places[unmoved++] - 1);
    } else {
      out.push_back((q++)->record);
    }
  }
}

}  // namespace

std::string SortKey(const CdRecord& rec, int field) {
  std::string key = FieldText(rec, field);
  if (key.empty() && field == 1) key = FieldText(rec, 2);
  if (key.empty() && field == 2) key = FieldText(rec, 1);
  return UpCase(key);
}

std::vector<std::int32_t> RankKeys(const std::vector<std::string>& keys, int order) {
  std::vector<std::int32_t> byKey(keys.size());
  std::iota(byKey.begin(), byKey.end(), 0);
  std::sort(byKey.begin(), byKey.end(), [&](std::int32_t a, std::int32_t b) {
    return CompareText(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]) < 0;
  });
  std::vector<std::int32_t> ranks(keys.size());
  std::int32_t rank = 0;
  for (std::size_t k = 0; k < byKey.size(); ++k) {
    if (k > 0 && CompareText(keys[static_cast<std::size_t>(byKey[k - 1])],
                             keys[static_cast<std::size_t>(byKey[k])]) != 0)
      ++rank;
    ranks[static_cast<std::size_t>(byKey[k])] = rank;
  }
  if (order == 2)
    for (auto& r : ranks) r = rank - r;
  return ranks;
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
