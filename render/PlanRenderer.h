#pragma once
// The window's picture drawn away from the event loop: one render in flight on a worker
// thread, a newer request cancelling the older one at its next batch of items, and the
// picture's rows split into bands drawn side by side on the machine's cores.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QImage>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanCulling.h"
#include "PlanMath.h"

namespace madorin {

// What one picture of the plan area shows.
struct PlanPictureJob {
  ViewState view;
  int width = 0;
  int height = 0;
  // Shared: a comparison of floors in it can be large, and every request of a view has it.
  std::shared_ptr<const PlanArrangement> arrangement = std::make_shared<const PlanArrangement>();
  std::shared_ptr<const PlanIndex> index; // may be empty: every item's bounds are checked
};

// The bands a whole picture is split into by default: one per core.
int defaultBandCount();

// The plan area's picture of job (white ground, the shown lists, then the labels), drawn in
// bands horizontal strips of the bitmap at once; the pixels are those of one canvas drawing
// the whole picture. Returns an empty image when cancel was set before the end: a picture
// that was cut short is never handed out.
QImage drawPlanPicture(const Drawing& drawing, const PlanPictureJob& job, int bands,
                       const std::atomic<bool>* cancel = nullptr);

// The same without the labels, titles and legend: the items alone, which a pan can move.
QImage drawPlanItems(const Drawing& drawing, const PlanPictureJob& job, int bands,
                     const std::atomic<bool>* cancel = nullptr);
// Draws the labels, titles and legend of job over its items' picture.
void decoratePlanPicture(QImage& picture, const Drawing& drawing, const PlanPictureJob& job);

// A finished picture and what it shows.
struct PlanPicture {
  QImage image;
  ViewState view;
  int width = 0;
  int height = 0;
  std::uint64_t generation = 0; // of the request it answers
};

class PlanRenderer {
public:
  // finished is called on the worker thread after each picture that was drawn to its end;
  // take() hands it out. The drawing must stay unchanged while a render may run: halt() first.
  PlanRenderer(const Drawing& drawing, std::function<void()> finished,
               int bands = defaultBandCount());
  ~PlanRenderer();
  PlanRenderer(const PlanRenderer&) = delete;
  PlanRenderer& operator=(const PlanRenderer&) = delete;

  // Replaces any request not yet begun and cancels the one being drawn; returns its number
  // (increasing).
  std::uint64_t request(PlanPictureJob job);
  // Drops the waiting request, cancels the running one and returns once the worker is idle.
  void halt();
  // The newest finished picture not taken yet.
  std::optional<PlanPicture> take();
  // Blocks until the picture of request generation (or a newer one) is finished; false when
  // none will come (halted, or no such request).
  bool waitFor(std::uint64_t generation);
  // The same, giving up after timeout.
  bool waitFor(std::uint64_t generation, std::chrono::milliseconds timeout);

private:
  void work();
  // The picture of job: the last one's items moved where a pan allows, else drawn whole.
  QImage drawItemsOrPan(const PlanPictureJob& job);

  const Drawing& m_drawing;
  std::function<void()> m_finished;
  int m_bands;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::optional<PlanPictureJob> m_pending;
  std::uint64_t m_pendingGeneration = 0;
  std::uint64_t m_lastGeneration = 0;
  std::uint64_t m_finishedGeneration = 0;
  bool m_busy = false;
  bool m_quit = false;
  std::atomic<bool> m_cancel{false};
  std::optional<PlanPicture> m_picture;
  // The worker's alone: the last finished picture's items, which the next pan moves.
  QImage m_items;
  PlanPictureJob m_itemsJob;
  QImage m_scratch;
  bool m_forgetItems = false; // the drawing may change: its pictures are not to be moved
  std::thread m_worker; // last: started once everything above is ready
};

} // namespace madorin
