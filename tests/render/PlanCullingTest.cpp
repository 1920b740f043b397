// The screen's spatial index on its own: every item whose bounds meet the asked box is marked
// (it may mark a few neighbours too, never miss one), and it stays small.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "PlanCulling.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

template <class Item>
bool meets(const Item& item, double minX, double minY, double maxX, double maxY) {
  return std::max(item.X1, item.X2) >= minX && std::min(item.X1, item.X2) <= maxX &&
         std::max(item.Y1, item.Y2) >= minY && std::min(item.Y1, item.Y2) <= maxY;
}

TEST(PlanIndex, MarksEveryItemThatMeetsTheBoxAndFewOthers) {
  std::mt19937 random(22);
  int boundedChecks = 0;
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int round = 0; round < 40; ++round) {
    Drawing drawing;
    // Clusters, strays up to the 32-bit ends, and lists from empty to a few thousand.
    // Every fourth round a plan's kind of drawing: short items near one another only.
    const bool local = round % 4 == 3;
    const auto coord = [&] {
      switch (local ? 3 : below(12)) {
      case 0: return std::numeric_limits<std::int32_t>::min() + below(3);
      case 1: return std::numeric_limits<std::int32_t>::max() - below(3);
      case 2: return below(2000000000) - 1000000000;
      default: return below(5000) + (round % 3) * 100000;
      }
    };
    // A coordinate a little way from another, held within 32 bits.
    const auto near = [](int from, int by) {
      return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{from} + by,
                                                       std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
    };
    const int count = round % 10 == 0 ? round / 10 : below(4000);
    for (int i = 0; i < count; ++i) {
      const int x = coord(), y = coord();
      drawing.Lines1F.push_back(
          seg(x, y, local || below(3) ? near(x, below(300)) : coord(), near(y, below(300))));
      if (i % 3 == 0)
        drawing.Rects2F.push_back(
            box(x, y, near(x, -below(200)), near(y, below(200)), 0x0000FF));
    }
    const PlanIndex index(drawing);
    for (int box = 0; box < 20; ++box) {
      const double minX = below(7000) - 1000 + (round % 3) * 100000, minY = below(7000) - 1000;
      const int reach = local ? 400 : 3000;
      const double maxX = minX + below(reach), maxY = minY + below(reach) + (round % 3) * 100000;
      std::vector<std::uint64_t> found;
      const auto check = [&](const auto& list, PlanIndex::List which) {
        if (!index.query(which, minX, minY, maxX, maxY, found)) {
          // Only when every item lies within the box: then all are drawn.
          for (const auto& item : list)
            ASSERT_TRUE(std::min(item.X1, item.X2) >= minX && std::max(item.X1, item.X2) <= maxX &&
                        std::min(item.Y1, item.Y2) >= minY && std::max(item.Y1, item.Y2) <= maxY)
                << "round " << round << ": the whole list claimed inside a box it is not in";
          return;
        }
        ASSERT_EQ(found.size(), (list.size() + 63) / 64);
        std::size_t marked = 0, meeting = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
          const bool isMarked = found[i / 64] >> (i % 64) & 1;
          const bool isMeeting = meets(list[i], minX, minY, maxX, maxY);
          ASSERT_TRUE(isMarked || !isMeeting) << "round " << round << ", item " << i << " missed";
          marked += isMarked, meeting += isMeeting;
        }
        // In a plan, neighbours of the same run come along, not the whole list.
        if (local && list.size() > 1000 && meeting < list.size() / 20) {
          EXPECT_LT(marked, list.size() / 4) << "round " << round;
          ++boundedChecks;
        }
      };
      check(drawing.Lines1F, PlanIndex::Lines1);
      check(drawing.Rects2F, PlanIndex::Rects2);
      check(drawing.Lines2F, PlanIndex::Lines2); // empty lists are never marked
    }
  }
  EXPECT_GT(boundedChecks, 50);
}

// The index of a large drawing must not cost more than a fraction of the drawing: a few
// bytes per item (the file spends 30 to 40 on each).
TEST(PlanIndex, TakesAFewBytesPerItem) {
  std::mt19937 random(5);
  Drawing drawing;
  for (int i = 0; i < 200000; ++i) {
    const int x = static_cast<int>(random() % 100000), y = static_cast<int>(random() % 100000);
    drawing.Lines1F.push_back(seg(x, y, x + 91, y));
    if (i % 10 == 0)
      drawing.Rects1F.push_back(box(x, y, x + 182, y + 91, 0x0000FF));
  }
  const PlanIndex index(drawing);
  EXPECT_LE(index.memoryBytes(), 6u * (drawing.Lines1F.size() + drawing.Rects1F.size()));
}

// A build is stopped when the window opens another file: told before, it gives nothing; told
// while it runs, nothing or the whole index; never told, the same index as one built at once.
TEST(PlanIndex, ABuildToldToStopGivesNothingOrTheWholeIndex) {
  std::mt19937 random(9);
  Drawing drawing;
  for (int i = 0; i < 300000; ++i) {
    const int x = static_cast<int>(random() % 100000), y = static_cast<int>(random() % 100000);
    drawing.Lines1F.push_back(seg(x, y, x + 91, y + static_cast<int>(random() % 50)));
    drawing.Lines2F.push_back(seg(y, x, y, x + 91));
    if (i % 10 == 0)
      drawing.Rects2F.push_back(box(x, y, x + 182, y + 91, 0x0000FF));
  }
  const PlanIndex whole(drawing);
  const auto sameAsWhole = [&](const PlanIndex& index) {
    for (const PlanIndex::List list : {PlanIndex::Lines1, PlanIndex::Lines2, PlanIndex::Rects2}) {
      std::vector<std::uint64_t> expected, found;
      const bool partial = whole.query(list, 5000, 7000, 9000, 8000, expected);
      EXPECT_EQ(index.query(list, 5000, 7000, 9000, 8000, found), partial);
      EXPECT_EQ(found, expected) << "list " << list;
    }
    EXPECT_EQ(index.memoryBytes(), whole.memoryBytes());
  };

  std::atomic<bool> cancel{false};
  const std::unique_ptr<PlanIndex> untold = PlanIndex::build(drawing, cancel);
  ASSERT_TRUE(untold);
  sameAsWhole(*untold);

  cancel = true;
  EXPECT_FALSE(PlanIndex::build(drawing, cancel));

  for (const int afterMicroseconds : {0, 200, 2000, 20000}) {
    cancel = false;
    std::thread teller([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(afterMicroseconds));
      cancel = true;
    });
    const std::unique_ptr<PlanIndex> told = PlanIndex::build(drawing, cancel);
    teller.join();
    if (told)
      sameAsWhole(*told);
  }
}

} // namespace
