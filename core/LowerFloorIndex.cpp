#include "LowerFloorIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "BothAtOnce.h"

namespace madorin::floorcompare {

namespace {

// The nearest bin to degrees in [0, 180), rounded by a cast: std::lround is a call.
int binOf(double degrees) {
  const double scaled = degrees / BinDegrees;
  const int below = static_cast<int>(scaled);
  return wrapBin(scaled - below >= 0.5 ? below + 1 : below);
}

// Sorts runs by At, then Low, the first sorted of them already so: the others by the 16-bit
// digits of those two (a few passes where a comparison sort makes many), then merged in.
void sortRuns(std::vector<AxisRun>& runs, std::size_t sorted) {
  const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(sorted);
  const std::size_t count = runs.size() - sorted;
  if (count < 1024) {
    std::sort(middle, runs.end());
  } else {
    const auto keyOf = [](const AxisRun& r) { // signed values as unsigned, in the same order
      return std::uint64_t{std::uint32_t(r.at) ^ 0x80000000u} << 32 | (std::uint32_t(r.low) ^ 0x80000000u);
    };
    std::vector<AxisRun> spare(count);
    const AxisRun* const sortedRuns = radixSorted(&*middle, spare.data(), count, 0, 64, 16, keyOf);
    if (sortedRuns != &*middle)
      std::copy(sortedRuns, sortedRuns + count, middle);
  }
  std::inplace_merge(runs.begin(), middle, runs.end());
}

// Overlapping or touching runs of one axis line become one, in place: the lines along an upper
// line count once anyway, and drawings repeat walls on the grid lines thousands of times. The
// first sorted runs are in order already.
void mergeRuns(std::vector<AxisRun>& runs, std::size_t sorted = 0) {
  sortRuns(runs, sorted);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs.size();) {
    AxisRun run = runs[i];
    for (++i; i < runs.size() && runs[i].at == run.at && runs[i].low <= run.high; ++i)
      run.high = std::max(run.high, runs[i].high);
    runs[kept++] = run;
  }
  runs.resize(kept);
}

enum class Kind { Across, Down, Other, Point };

Kind kindOf(const Line& line) {
  if (line.X1 == line.X2 && line.Y1 == line.Y2)
    return Kind::Point; // no direction: covers nothing
  if (line.Y1 == line.Y2)
    return Kind::Across;
  return line.X1 == line.X2 ? Kind::Down : Kind::Other;
}

float roundedDown(double value) {
  const float key = static_cast<float>(value);
  if (!(static_cast<double>(key) > value))
    return key;
  // The next float down, by its bits (copied: the page's standard library has no bit_cast);
  // the keys are finite.
  if (key == 0)
    return -std::numeric_limits<float>::denorm_min();
  std::uint32_t bits = 0;
  std::memcpy(&bits, &key, sizeof bits);
  bits = key > 0 ? bits - 1 : bits + 1;
  float below = 0;
  std::memcpy(&below, &bits, sizeof below);
  return below;
}

} // namespace

void RunCollector::mergeBatch() {
  mergeRuns(m_runs, m_merged);
  m_merged = m_runs.size();
  m_mergeAt = std::max(MinBatch, 2 * m_runs.size());
  m_runs.reserve(m_mergeAt);
}

std::vector<AxisRun> RunCollector::take() {
  mergeRuns(m_runs, m_merged);
  m_merged = 0;
  m_runs.shrink_to_fit(); // kept while the index is asked: give the batch's room back
  return std::move(m_runs);
}

void AxisRuns::make(std::vector<AxisRun> merged) {
  runs = std::move(merged);
  steps.clear();
  if (runs.empty())
    return;
  lowAt = runs.front().at;
  const std::int64_t ats = std::int64_t{runs.back().at} - lowAt + 1;
  const auto wanted = static_cast<std::int64_t>(runs.size() / 2 + 1);
  while ((std::int64_t{1} << stepShift) * wanted < ats)
    ++stepShift;
  const auto count = static_cast<std::size_t>(((ats - 1) >> stepShift) + 1);
  steps.reserve(count);
  std::size_t at = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::int64_t bound = lowAt + (static_cast<std::int64_t>(k) << stepShift);
    while (runs[at].at < bound) // the last step's bound is at most the last At
      ++at;
    steps.push_back(static_cast<std::uint32_t>(at));
  }
}

LowerIndex::LowerIndex(const std::vector<Line>& lower) : m_lower(lower) {
  checkSize(lower);
  const bool twoThreads = lower.size() >= ThreadsFrom;
  indexSlanted(firstPass(lower, twoThreads), twoThreads);
}

LowerIndex::LowerIndex(const std::vector<Line>& lower, FirstPass&& made) : m_lower(lower) {
  indexSlanted(std::move(made), lower.size() >= ThreadsFrom);
}

void LowerIndex::binLines(const Line* begin, const Line* end, Binned& out) {
  for (const Line* line = begin; line != end; ++line) {
    switch (kindOf(*line)) {
    case Kind::Across:
      out.across.add({line->Y1, std::min(line->X1, line->X2), std::max(line->X1, line->X2)});
      break;
    case Kind::Down:
      out.down.add({line->X1, std::min(line->Y1, line->Y2), std::max(line->Y1, line->Y2)});
      break;
    case Kind::Other: {
      const double degrees = directionOf(segmentOf(*line));
      const int bin = binOf(degrees);
      out.places.push_back(static_cast<std::uint32_t>(line - begin));
      out.bins.push_back(static_cast<std::uint8_t>(bin));
      ++out.count[bin];
      const double turn = turnFromBin(bin, degrees);
      out.turns[bin] = {std::min(out.turns[bin].first, turn), std::max(out.turns[bin].second, turn)};
      break;
    }
    case Kind::Point:
      break;
    }
  }
}

// The entries of a stretch's slanted lines put at their places from next on, and the
// deepest and longest box per bin among them.
void LowerIndex::placeSlanted(const Line* begin, const Binned& binned, std::array<std::size_t, Bins> next,
                              Spans& spans) {
  for (std::size_t k = 0; k < binned.places.size(); ++k) {
    const Line& line = begin[binned.places[k]];
    const int bin = binned.bins[k];
    const Box box = boxOf(axisOf(bin), segmentOf(line), 0);
    const SlantEntry entry{bandOf(box.low.y), roundedDown(box.low.x), line.X1, line.Y1, line.X2, line.Y2};
    m_slanted[next[bin]++] = entry;
    spans.across[bin] = std::max(spans.across[bin], box.high.y - box.low.y);
    spans.along[bin] = std::max(spans.along[bin], box.high.x - double(entry.along));
  }
}

// The runs of both halves, merged.
std::vector<AxisRun> LowerIndex::joinedRuns(RunCollector& first, RunCollector& second) {
  std::vector<AxisRun> runs = first.take();
  const std::size_t sorted = runs.size();
  const std::vector<AxisRun> more = second.take();
  runs.insert(runs.end(), more.begin(), more.end());
  mergeRuns(runs, sorted);
  runs.shrink_to_fit();
  return runs;
}

void LowerIndex::checkSize(const std::vector<Line>& lower) {
  // Places in the list and among its entries are kept in 32 bits: no list that fits in
  // memory comes near.
  if (lower.size() >= UINT32_MAX)
    throw std::length_error("too many lines to compare");
}

LowerIndex::FirstPass LowerIndex::firstPass(const std::vector<Line>& lower, bool twoThreads) {
  checkSize(lower);
  FirstPass pass;
  const Line* const begin = lower.data();
  const Line* const end = begin + lower.size();
  const Line* const middle = begin + lower.size() / 2;
  bothAtOnce(twoThreads, [&] { binLines(begin, middle, pass.first); }, [&] { binLines(middle, end, pass.second); });
  // The runs are taken first: their batches' room is given back before the entries take theirs.
  pass.across = joinedRuns(pass.first.across, pass.second.across);
  pass.down = joinedRuns(pass.first.down, pass.second.down);
  return pass;
}

// The slanted lines by bin, each bin sorted, and the axis runs. The two halves of the list
// are binned and placed apart, the first half's entries of a bin before the second's, so
// that the entries stand as one pass in list order would put them, wherever it ran; then
// the bins are sorted, about half of the entries on each thread. The runs are the same
// however they were gathered.
void LowerIndex::indexSlanted(FirstPass&& pass, bool twoThreads) {
  const Line* const begin = m_lower.data();
  const Line* const middle = begin + m_lower.size() / 2;
  Binned& first = pass.first;
  Binned& second = pass.second;
  std::array<std::size_t, Bins> firstNext{}, secondNext{};
  m_first[0] = 0;
  for (int bin = 0; bin < Bins; ++bin) {
    m_first[bin + 1] = m_first[bin] + first.count[bin] + second.count[bin];
    firstNext[bin] = m_first[bin];
    secondNext[bin] = m_first[bin] + first.count[bin];
    m_turns[bin] = {std::min(first.turns[bin].first, second.turns[bin].first),
                    std::max(first.turns[bin].second, second.turns[bin].second)};
  }
  m_across.make(std::move(pass.across));
  m_down.make(std::move(pass.down));
  m_slanted.resize(m_first[Bins]);
  Spans firstSpans, secondSpans;
  bothAtOnce(twoThreads, [&] { placeSlanted(begin, first, firstNext, firstSpans); },
             [&] { placeSlanted(middle, second, secondNext, secondSpans); });
  for (int bin = 0; bin < Bins; ++bin) {
    m_acrossSpan[bin] = std::max(firstSpans.across[bin], secondSpans.across[bin]);
    m_alongSpan[bin] = std::max(firstSpans.along[bin], secondSpans.along[bin]);
  }
  for (Binned* binned : {&first, &second}) { // their room back before the sort takes more
    binned->places = {};
    binned->bins = {};
  }
  int split = 0;
  while (split < Bins && 2 * m_first[split + 1] <= m_first[Bins])
    ++split;
  bothAtOnce(twoThreads, [&] { sortBins(0, split); }, [&] { sortBins(split, Bins); });
  for (int bin = 0; bin < Bins; ++bin)
    makeDirectory(bin, m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin]),
                  m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin + 1]));
}

// Each of the bins from fromBin to toBin by band, then along. Where a bin's bands are not
// many more than its entries (its lines spread over the plan) they are counted into place,
// and the few entries of a band then sorted along it: two passes where a comparison sort
// makes many.
void LowerIndex::sortBins(int fromBin, int toBin) {
  std::vector<SlantEntry> spare;
  std::vector<std::uint32_t> count;
  for (int bin = fromBin; bin < toBin; ++bin) {
    const auto begin = m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin]);
    const auto end = m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin + 1]);
    const auto entries = static_cast<std::size_t>(end - begin);
    std::int32_t lowBand = INT32_MAX, highBand = INT32_MIN;
    for (auto it = begin; it != end; ++it)
      lowBand = std::min(lowBand, it->band), highBand = std::max(highBand, it->band);
    const std::int64_t bands = std::int64_t{highBand} - lowBand + 1;
    if (entries < 2 || bands > 4 * static_cast<std::int64_t>(entries) + 64) {
      std::sort(begin, end, [](const SlantEntry& a, const SlantEntry& b) {
        return a.band != b.band ? a.band < b.band : a.along < b.along;
      });
    } else {
      const auto slot = [lowBand](const SlantEntry& e) { return static_cast<std::size_t>(std::int64_t{e.band} - lowBand); };
      count.assign(static_cast<std::size_t>(bands), 0);
      for (auto it = begin; it != end; ++it)
        ++count[slot(*it)];
      std::uint32_t at = 0;
      for (std::uint32_t& c : count)
        at += std::exchange(c, at);
      spare.resize(entries);
      for (auto it = begin; it != end; ++it)
        spare[count[slot(*it)]++] = *it;
      // count[k] is now where band k + 1 begins.
      std::uint32_t from = 0;
      for (const std::uint32_t to : count) {
        if (to - from > 1)
          std::sort(spare.begin() + from, spare.begin() + to,
                    [](const SlantEntry& a, const SlantEntry& b) { return a.along < b.along; });
        from = to;
      }
      std::copy(spare.begin(), spare.end(), begin);
    }
  }
}

void LowerIndex::makeDirectory(int bin, SlantEntries::const_iterator begin, SlantEntries::const_iterator end) {
  Directory& d = m_directories[bin];
  d.first = m_steps.size();
  if (begin == end)
    return;
  d.lowBand = begin->band;
  const std::int64_t bands = std::int64_t{(end - 1)->band} - d.lowBand + 1;
  const auto wanted = static_cast<std::int64_t>(static_cast<std::size_t>(end - begin) / EntriesPerStep + 1);
  while ((std::int64_t{1} << d.stepShift) * wanted < bands)
    ++d.stepShift;
  d.steps = static_cast<std::size_t>(((bands - 1) >> d.stepShift) + 1);
  auto it = begin;
  for (std::size_t k = 0; k < d.steps; ++k) {
    const std::int64_t band = d.lowBand + (static_cast<std::int64_t>(k) << d.stepShift);
    while (it != end && it->band < band)
      ++it;
    m_steps.push_back(static_cast<std::uint32_t>(it - m_slanted.cbegin()));
  }
}

} // namespace madorin::floorcompare
