#include "RevisionCompare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace madorin {

namespace {

constexpr std::array<const char*, RevisionPartCount> PartNames = {
    "Dim1",    "Dim2",    "Ratio",      "Base",    "HdrNum1", "HdrNum2", "HdrInt",      "Floor",
    "Titles",  "Lines1F", "Lines2F",    "Lines3F", "SubLines1F", "Rects1F", "Rects2F", "Rects3F",
    "Buzas1",  "Buzas2",  "Buzas3",     "ShortBuzas1", "ShortBuzas2", "ShortBuzas3",
};

constexpr std::array<const char*, ItemFieldCount> FieldNames = {
    "X1", "Y1", "X2", "Y2", "Color", "Attr", "Note", "Str1", "Str2", "Str3",
    "Num1", "Int1", "Num2", "Int2", "Value",
};

std::size_t partIndex(RevisionPart part) { return static_cast<std::size_t>(part); }

// Equal as --dump-json would write them: the same bits, or both not a number.
bool sameReal(double a, double b) {
  // By their bits, copied: the page's standard library has no bit_cast.
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y || (std::isnan(a) && std::isnan(b));
}

// The few small functions asked per item are always inlined: called, they cost about a tenth
// more of the comparison's time.

// An item's geometry with the order of its points or corners taken out.
using Geometry = std::array<std::int32_t, 4>;

[[gnu::always_inline]] inline Geometry geometryOf(const Line& l) {
  if (l.X2 < l.X1 || (l.X2 == l.X1 && l.Y2 < l.Y1))
    return {l.X2, l.Y2, l.X1, l.Y1};
  return {l.X1, l.Y1, l.X2, l.Y2};
}

[[gnu::always_inline]] inline Geometry geometryOf(const ColorRect& r) {
  return {std::min(r.X1, r.X2), std::min(r.Y1, r.Y2), std::max(r.X1, r.X2), std::max(r.Y1, r.Y2)};
}

// splitmix64's finaliser.
[[gnu::always_inline]] inline std::uint64_t mixBits(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

[[gnu::always_inline]] inline std::uint64_t geometryBits(const Geometry& g) {
  const auto pack = [](std::int32_t high, std::int32_t low) {
    return std::uint64_t{static_cast<std::uint32_t>(high)} << 32 | static_cast<std::uint32_t>(low);
  };
  return mixBits(pack(g[0], g[1]) ^ mixBits(pack(g[2], g[3])));
}

std::uint32_t geometryHash(const Geometry& g) { return static_cast<std::uint32_t>(geometryBits(g) >> 32); }

std::uint16_t differingFields(const Line& a, const Line& b) {
  std::uint16_t fields = 0;
  if (a.Color != b.Color)
    fields |= fieldBit(ItemField::Color);
  if (a.Attr != b.Attr)
    fields |= fieldBit(ItemField::Attr);
  if (a.Note.view() != b.Note.view())
    fields |= fieldBit(ItemField::Note);
  return fields;
}

std::uint16_t differingFields(const ColorRect& a, const ColorRect& b) {
  return a.Color != b.Color ? fieldBit(ItemField::Color) : 0;
}

std::uint16_t differingFields(const Buza& a, const Buza& b) {
  std::uint16_t fields = 0;
  const auto text = [&](const CompactText& x, const CompactText& y, ItemField field) {
    if (x.view() != y.view())
      fields |= fieldBit(field);
  };
  text(a.Str1, b.Str1, ItemField::Str1);
  text(a.Str2, b.Str2, ItemField::Str2);
  text(a.Str3, b.Str3, ItemField::Str3);
  if (!sameReal(a.Num1, b.Num1))
    fields |= fieldBit(ItemField::Num1);
  if (a.Int1 != b.Int1)
    fields |= fieldBit(ItemField::Int1);
  if (!sameReal(a.Num2, b.Num2))
    fields |= fieldBit(ItemField::Num2);
  if (a.Int2 != b.Int2)
    fields |= fieldBit(ItemField::Int2);
  return fields;
}

// An order of the fields besides the geometry, grouping identical ones: below 0, 0 or above.
[[gnu::always_inline]] inline int compareOtherFields(const Line& a, const Line& b) {
  if (a.Color != b.Color)
    return a.Color < b.Color ? -1 : 1;
  if (a.Attr != b.Attr)
    return a.Attr < b.Attr ? -1 : 1;
  return a.Note.view().compare(b.Note.view());
}

[[gnu::always_inline]] inline int compareOtherFields(const ColorRect& a, const ColorRect& b) {
  return a.Color == b.Color ? 0 : a.Color < b.Color ? -1 : 1;
}

std::uint64_t otherFieldsBits(const Line& l) {
  std::uint64_t h = std::uint64_t{static_cast<std::uint32_t>(l.Color)} << 32 | static_cast<std::uint32_t>(l.Attr);
  for (const char c : l.Note.view())
    h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return h;
}

std::uint64_t otherFieldsBits(const ColorRect& r) { return static_cast<std::uint32_t>(r.Color); }

// A hash of everything an item holds, its points' order taken out: identical items share it.
template <class Item>
std::uint32_t identityHash(const Item& item) {
  return static_cast<std::uint32_t>(mixBits(geometryBits(geometryOf(item)) ^ otherFieldsBits(item)) >> 32);
}

template <class Item>
[[gnu::always_inline]] inline int compareItems(const Item& a, const Item& b) {
  const Geometry ga = geometryOf(a), gb = geometryOf(b);
  if (ga != gb)
    return ga < gb ? -1 : 1;
  return compareOtherFields(a, b);
}

// Where a difference is listed within its part.
bool listedBefore(const RevisionDifference& a, const RevisionDifference& b) {
  const auto place = [](const RevisionDifference& d) {
    const int kindOrder = d.kind == DifferenceKind::Removed ? 0 : d.kind == DifferenceKind::Changed ? 1 : 2;
    return d.kind == DifferenceKind::Added ? std::tuple(d.newIndex, kindOrder, d.oldIndex)
                                           : std::tuple(d.oldIndex, kindOrder, d.newIndex);
  };
  return place(a) < place(b);
}

// The side and index of an item in one 32-bit word: the top bit marks the new drawing.
constexpr std::uint32_t NewSide = 1u << 31;
constexpr std::uint32_t IndexBits = NewSide - 1;
// Records looked up this many keys ahead of the walk are on their way by the time they are read.
constexpr std::size_t PrefetchAhead = 24;

// Leaves new elements of a plain type as they are: the sort's buffer is written before it is
// read, and zeroing it first would cost a pass over it.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind { // NOLINT(readability-identifier-naming): the allocator's own names
    using other = UninitializedAllocator<U>; // NOLINT(readability-identifier-naming)
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using Keys = std::vector<std::uint64_t, UninitializedAllocator<std::uint64_t>>;

// Sorts 64-bit keys by their top 32 bits, keeping the order of keys with equal tops: least
// significant digit first, 11 bits a pass, every pass's buckets counted in one read.
void sortByTopHalf(Keys& keys, Keys& spare) {
  constexpr std::array<int, 3> shifts = {32, 43, 54};
  constexpr std::size_t buckets = 2048;
  std::vector<std::array<std::size_t, buckets>> counts(shifts.size());
  for (const std::uint64_t key : keys)
    for (std::size_t pass = 0; pass < shifts.size(); ++pass)
      ++counts[pass][(key >> shifts[pass]) & (buckets - 1)];
  spare.resize(keys.size());
  for (std::size_t pass = 0; pass < shifts.size(); ++pass) {
    std::array<std::size_t, buckets>& starts = counts[pass];
    // A digit the same in every key leaves the order as it is.
    if (std::find(starts.begin(), starts.end(), keys.size()) != starts.end())
      continue;
    std::size_t at = 0;
    for (std::size_t& start : starts)
      at += std::exchange(start, at);
    const int shift = shifts[pass];
    for (const std::uint64_t key : keys)
      spare[starts[(key >> shift) & (buckets - 1)]++] = key;
    keys.swap(spare);
  }
}

// What a list comparison reuses from list to list, so that the walk allocates nothing per item.
struct Scratch {
  Keys keys;                         // per item: a hash << 32 | side and index
  Keys spare;                        // the sort's other half
  std::vector<std::uint32_t> run;    // the items of one hash, where they are not all alike
  std::vector<std::uint32_t> unpaired; // side and index of those left by the first pass
  std::vector<std::uint64_t> kind;   // the identical ones among those of one hash
};

// Matches in two passes. The first pairs identical items (the same geometry and other fields):
// most of two revisions, found by a hash of everything, k-th old copy with k-th new copy. The
// second pairs what is left by geometry alone, in file order: those pairs are changed.
template <class Item>
class ListMatcher {
public:
  ListMatcher(RevisionPart part, const std::vector<Item>& older, const std::vector<Item>& newer,
              ListCounts& counts, std::vector<RevisionDifference>& out, Scratch& scratch)
      : m_part(part), m_older(older), m_newer(newer), m_counts(counts), m_out(out), m_scratch(scratch) {}

  void run() {
    if (m_older.size() > IndexBits || m_newer.size() > IndexBits)
      throw std::length_error(std::string(revisionPartName(m_part)) + ": too many items to compare");
    const std::size_t firstDifference = m_out.size();
    pairIdentical();
    pairByGeometry();
    std::sort(m_out.begin() + static_cast<std::ptrdiff_t>(firstDifference), m_out.end(), listedBefore);
  }

private:
  static bool isNew(std::uint32_t ref) { return (ref & NewSide) != 0; }
  static std::uint32_t indexOf(std::uint32_t ref) { return ref & IndexBits; }
  static std::uint32_t refOf(std::uint64_t key) { return static_cast<std::uint32_t>(key); }
  const Item& item(std::uint32_t ref) const { return isNew(ref) ? m_newer[indexOf(ref)] : m_older[indexOf(ref)]; }

  // The keys of one hash, from Begin on.
  std::size_t runEnd(std::size_t begin) const {
    const Keys& keys = m_scratch.keys;
    std::size_t end = begin + 1;
    while (end < keys.size() && keys[end] >> 32 == keys[begin] >> 32)
      ++end;
    return end;
  }

  // The items are read in the keys' order, which is all over the lists: each is asked for a
  // while ahead of its reading so that the reads wait on memory side by side.
  void prefetchTo(std::size_t limit) {
    const Keys& keys = m_scratch.keys;
    limit = std::min(limit, keys.size());
    for (; m_prefetched < limit; ++m_prefetched) {
#if defined(__GNUC__)
      __builtin_prefetch(&item(refOf(keys[m_prefetched])));
#endif
    }
  }

  void pairIdentical() {
    Keys& keys = m_scratch.keys;
    keys.clear();
    keys.reserve(m_older.size() + m_newer.size());
    const auto add = [&keys](const std::vector<Item>& list, std::uint32_t side) {
      for (std::size_t i = 0; i < list.size(); ++i)
        keys.push_back(std::uint64_t{identityHash(list[i])} << 32 | side | static_cast<std::uint32_t>(i));
    };
    add(m_older, 0);
    add(m_newer, NewSide);
    // Old items first, each side in file order: the sort keeps that order within a hash.
    sortByTopHalf(keys, m_scratch.spare);

    m_scratch.unpaired.clear();
    m_prefetched = 0;
    for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
      end = runEnd(begin);
      const std::uint32_t first = refOf(keys[begin]);
      if (isNew(first) == isNew(refOf(keys[end - 1]))) {
        for (std::size_t i = begin; i < end; ++i)
          m_scratch.unpaired.push_back(refOf(keys[i]));
        continue;
      }
      bool alike = true;
      for (std::size_t i = begin + 1; i < end && alike; ++i) {
        prefetchTo(i + PrefetchAhead);
        alike = compareItems(item(first), item(refOf(keys[i]))) == 0;
      }
      if (alike) {
        pairCopies(std::span<const std::uint64_t>(keys.data() + begin, end - begin));
        continue;
      }
      // Items of different kinds met in one hash: sorted into their kinds, each in file order.
      std::vector<std::uint32_t>& run = m_scratch.run;
      run.clear();
      for (std::size_t i = begin; i < end; ++i)
        run.push_back(refOf(keys[i]));
      std::sort(run.begin(), run.end(), [this](std::uint32_t a, std::uint32_t b) {
        const int c = compareItems(item(a), item(b));
        return c < 0 || (c == 0 && a < b);
      });
      for (std::size_t kindBegin = 0, kindEnd = 0; kindBegin < run.size(); kindBegin = kindEnd) {
        kindEnd = kindBegin + 1;
        while (kindEnd < run.size() && compareItems(item(run[kindBegin]), item(run[kindEnd])) == 0)
          ++kindEnd;
        m_scratch.kind.assign(run.begin() + static_cast<std::ptrdiff_t>(kindBegin),
                              run.begin() + static_cast<std::ptrdiff_t>(kindEnd));
        pairCopies(m_scratch.kind);
      }
    }
  }

  // Identical items, old ones first, each side in file order: the k-th old one with the k-th
  // new one; the copies left over go on to the second pass.
  void pairCopies(std::span<const std::uint64_t> copies) {
    const auto split = static_cast<std::size_t>(
        std::partition_point(copies.begin(), copies.end(), [](std::uint64_t key) { return !isNew(refOf(key)); }) -
        copies.begin());
    const std::size_t pairs = std::min(split, copies.size() - split);
    m_counts.unchanged += pairs;
    for (std::size_t i = pairs; i < split; ++i)
      m_scratch.unpaired.push_back(refOf(copies[i]));
    for (std::size_t i = split + pairs; i < copies.size(); ++i)
      m_scratch.unpaired.push_back(refOf(copies[i]));
  }

  void pairByGeometry() {
    Keys& keys = m_scratch.keys;
    keys.clear();
    for (const std::uint32_t ref : m_scratch.unpaired)
      keys.push_back(std::uint64_t{geometryHash(geometryOf(item(ref)))} << 32 | ref);
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint32_t>& run = m_scratch.run;
    for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
      end = runEnd(begin);
      run.clear();
      for (std::size_t i = begin; i < end; ++i)
        run.push_back(refOf(keys[i]));
      // Geometries that met in one hash apart, each in file order.
      std::sort(run.begin(), run.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Geometry ga = geometryOf(item(a)), gb = geometryOf(item(b));
        return ga < gb || (ga == gb && a < b);
      });
      for (std::size_t groupBegin = 0, groupEnd = 0; groupBegin < run.size(); groupBegin = groupEnd) {
        groupEnd = groupBegin + 1;
        while (groupEnd < run.size() && geometryOf(item(run[groupBegin])) == geometryOf(item(run[groupEnd])))
          ++groupEnd;
        pairInFileOrder(std::span<const std::uint32_t>(run.data() + groupBegin, groupEnd - groupBegin));
      }
    }
  }

  // Items of one geometry, old ones first, each side in file order.
  void pairInFileOrder(std::span<const std::uint32_t> group) {
    const auto split = static_cast<std::size_t>(
        std::partition_point(group.begin(), group.end(), [](std::uint32_t ref) { return !isNew(ref); }) -
        group.begin());
    const std::size_t pairs = std::min(split, group.size() - split);
    for (std::size_t i = 0; i < pairs; ++i)
      pair(indexOf(group[i]), indexOf(group[split + i]));
    for (std::size_t i = pairs; i < split; ++i)
      unmatched(group[i]);
    for (std::size_t i = split + pairs; i < group.size(); ++i)
      unmatched(group[i]);
  }

  void pair(std::uint32_t oldIndex, std::uint32_t newIndex) {
    const std::uint16_t fields = differingFields(m_older[oldIndex], m_newer[newIndex]);
    if (fields == 0) {
      ++m_counts.unchanged;
      return;
    }
    ++m_counts.changed;
    m_out.push_back({m_part, DifferenceKind::Changed, fields, oldIndex, newIndex});
  }

  void unmatched(std::uint32_t ref) {
    RevisionDifference difference;
    difference.part = m_part;
    if (isNew(ref)) {
      ++m_counts.added;
      difference.kind = DifferenceKind::Added;
      difference.newIndex = indexOf(ref);
    } else {
      ++m_counts.removed;
      difference.kind = DifferenceKind::Removed;
      difference.oldIndex = indexOf(ref);
    }
    m_out.push_back(difference);
  }

  RevisionPart m_part;
  const std::vector<Item>& m_older;
  const std::vector<Item>& m_newer;
  ListCounts& m_counts;
  std::vector<RevisionDifference>& m_out;
  Scratch& m_scratch;
  std::size_t m_prefetched = 0;
};

// Member rows: row i of one against row i of the other, rows past the shorter list added or
// removed.
void compareRows(RevisionPart part, const std::vector<Buza>& older, const std::vector<Buza>& newer,
                 ListCounts& counts, std::vector<RevisionDifference>& out) {
  if (older.size() >= RevisionDifference::NoIndex || newer.size() >= RevisionDifference::NoIndex)
    throw std::length_error(std::string(revisionPartName(part)) + ": too many rows to compare");
  const std::size_t common = std::min(older.size(), newer.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::uint16_t fields = differingFields(older[i], newer[i]);
    if (fields == 0) {
      ++counts.unchanged;
      continue;
    }
    ++counts.changed;
    const auto index = static_cast<std::uint32_t>(i);
    out.push_back({part, DifferenceKind::Changed, fields, index, index});
  }
  for (std::size_t i = common; i < older.size(); ++i, ++counts.removed)
    out.push_back({part, DifferenceKind::Removed, 0, static_cast<std::uint32_t>(i), RevisionDifference::NoIndex});
  for (std::size_t i = common; i < newer.size(); ++i, ++counts.added)
    out.push_back({part, DifferenceKind::Added, 0, RevisionDifference::NoIndex, static_cast<std::uint32_t>(i)});
}

void compareValue(RevisionPart part, bool differs, std::vector<RevisionDifference>& out,
                  std::uint32_t index = RevisionDifference::NoIndex) {
  if (differs)
    out.push_back({part, DifferenceKind::Changed, fieldBit(ItemField::Value), index, index});
}

} // namespace

const char* revisionPartName(RevisionPart part) { return PartNames.at(partIndex(part)); }

FilePart filePartOf(RevisionPart part) {
  switch (part) {
  case RevisionPart::Titles: return FilePart::Titles;
  case RevisionPart::Lines1F: return FilePart::Lines1F;
  case RevisionPart::Lines2F: return FilePart::Lines2F;
  case RevisionPart::Lines3F: return FilePart::Lines3F;
  case RevisionPart::SubLines1F: return FilePart::SubLines1F;
  case RevisionPart::Rects1F: return FilePart::Rects1F;
  case RevisionPart::Rects2F: return FilePart::Rects2F;
  case RevisionPart::Rects3F: return FilePart::Rects3F;
  case RevisionPart::Buzas1: return FilePart::Buzas1;
  case RevisionPart::Buzas2: return FilePart::Buzas2;
  case RevisionPart::Buzas3: return FilePart::Buzas3;
  case RevisionPart::ShortBuzas1: return FilePart::ShortBuzas1;
  case RevisionPart::ShortBuzas2: return FilePart::ShortBuzas2;
  case RevisionPart::ShortBuzas3: return FilePart::ShortBuzas3;
  default: return FilePart::Header;
  }
}

bool RevisionComparison::compared(RevisionPart part) const {
  return comparedTo == FilePart::None || filePartOf(part) <= comparedTo;
}

bool isCountedList(RevisionPart part) { return partIndex(part) >= partIndex(FirstCountedList); }

bool isValuePart(RevisionPart part) { return !isCountedList(part); }

bool isGeometryList(RevisionPart part) {
  return isCountedList(part) && partIndex(part) <= partIndex(RevisionPart::Rects3F);
}

bool isLineList(RevisionPart part) {
  return isCountedList(part) && partIndex(part) <= partIndex(RevisionPart::SubLines1F);
}

const char* differenceKindName(DifferenceKind kind) {
  switch (kind) {
  case DifferenceKind::Added: return "added";
  case DifferenceKind::Removed: return "removed";
  case DifferenceKind::Changed: return "changed";
  }
  return "changed";
}

const char* itemFieldName(ItemField field) { return FieldNames.at(static_cast<std::size_t>(field)); }

const ListCounts& RevisionComparison::countsOf(RevisionPart list) const {
  if (!isCountedList(list))
    throw std::invalid_argument(std::string(revisionPartName(list)) + " is not a list");
  return counts[partIndex(list) - partIndex(FirstCountedList)];
}

RevisionComparison compareRevisions(const DrawingFields& oldDrawing, const DrawingFields& newDrawing,
                                    FilePart oldEnd, FilePart newEnd) {
  RevisionComparison comparison;
  comparison.comparedTo = oldEnd == FilePart::None ? newEnd : newEnd == FilePart::None ? oldEnd : std::min(oldEnd, newEnd);
  std::vector<RevisionDifference>& out = comparison.differences;
  const DrawingFields& o = oldDrawing;
  const DrawingFields& n = newDrawing;

  compareValue(RevisionPart::Dim1, o.Dim1 != n.Dim1, out);
  compareValue(RevisionPart::Dim2, o.Dim2 != n.Dim2, out);
  compareValue(RevisionPart::Ratio, !sameReal(o.Ratio, n.Ratio), out);
  compareValue(RevisionPart::Base, !sameReal(o.Base, n.Base), out);
  compareValue(RevisionPart::HdrNum1, !sameReal(o.HdrNum1, n.HdrNum1), out);
  compareValue(RevisionPart::HdrNum2, !sameReal(o.HdrNum2, n.HdrNum2), out);
  const std::array<std::int32_t, 6> oldInts = {o.HdrInt1, o.HdrInt2, o.HdrInt3, o.HdrInt4, o.HdrInt5, o.HdrInt6};
  const std::array<std::int32_t, 6> newInts = {n.HdrInt1, n.HdrInt2, n.HdrInt3, n.HdrInt4, n.HdrInt5, n.HdrInt6};
  for (std::uint32_t i = 0; i < oldInts.size(); ++i)
    compareValue(RevisionPart::HdrInt, oldInts[i] != newInts[i], out, i);
  compareValue(RevisionPart::Floor, o.Floor != n.Floor, out);
  for (std::uint32_t i = 0; i < o.Titles.size() && comparison.compared(RevisionPart::Titles); ++i)
    compareValue(RevisionPart::Titles, o.Titles[i] != n.Titles[i], out, i);

  Scratch scratch;
  const auto counts = [&comparison](RevisionPart list) -> ListCounts& {
    return comparison.counts[partIndex(list) - partIndex(FirstCountedList)];
  };
  const auto lines = [&](RevisionPart part, const std::vector<Line>& a, const std::vector<Line>& b) {
    if (comparison.compared(part))
      ListMatcher<Line>(part, a, b, counts(part), out, scratch).run();
  };
  const auto rects = [&](RevisionPart part, const std::vector<ColorRect>& a, const std::vector<ColorRect>& b) {
    if (comparison.compared(part))
      ListMatcher<ColorRect>(part, a, b, counts(part), out, scratch).run();
  };
  lines(RevisionPart::Lines1F, o.Lines1F, n.Lines1F);
  lines(RevisionPart::Lines2F, o.Lines2F, n.Lines2F);
  lines(RevisionPart::Lines3F, o.Lines3F, n.Lines3F);
  lines(RevisionPart::SubLines1F, o.SubLines1F, n.SubLines1F);
  rects(RevisionPart::Rects1F, o.Rects1F, n.Rects1F);
  rects(RevisionPart::Rects2F, o.Rects2F, n.Rects2F);
  rects(RevisionPart::Rects3F, o.Rects3F, n.Rects3F);
  const auto rows = [&](RevisionPart part, const std::vector<Buza>& a, const std::vector<Buza>& b) {
    if (comparison.compared(part))
      compareRows(part, a, b, counts(part), out);
  };
  rows(RevisionPart::Buzas1, o.Buzas1, n.Buzas1);
  rows(RevisionPart::Buzas2, o.Buzas2, n.Buzas2);
  rows(RevisionPart::Buzas3, o.Buzas3, n.Buzas3);
  rows(RevisionPart::ShortBuzas1, o.ShortBuzas1, n.ShortBuzas1);
  rows(RevisionPart::ShortBuzas2, o.ShortBuzas2, n.ShortBuzas2);
  rows(RevisionPart::ShortBuzas3, o.ShortBuzas3, n.ShortBuzas3);
  return comparison;
}

} // namespace madorin
