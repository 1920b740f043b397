#include "PlanRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Canvas.h"
#include "PlanDecorations.h"
#include "PlanDraw.h"
#include "PlanPan.h"

namespace madorin {

int defaultBandCount() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

namespace {

// Rows [top, bottom) of the picture into target, a whole picture's bitmap: white, then every
// item that can touch those rows. Qt is not clipped to them (a clip moves the pixels of
// slanted lines), so it may write other rows of target too; the caller keeps only these.
void drawBand(QImage& target, const Drawing& drawing, const PlanPictureJob& job, int top,
              int bottom, const std::atomic<bool>* cancel) {
  Canvas canvas(target);
  canvas.limitSpanRows(top, bottom);
  canvas.brush.Color = clWhite;
  canvas.brush.style = BrushStyle::bsSolid;
  canvas.fillRect({0, top, job.width, bottom});
  drawVisiblePlanBand(canvas, drawing, job.view, job.width, job.height, job.index.get(),
                      *job.arrangement, top, bottom, cancel);
  canvas.release();
}

} // namespace

QImage drawPlanItems(const Drawing& drawing, const PlanPictureJob& job, int bands,
                     const std::atomic<bool>* cancel) {
  if (job.width <= 0 || job.height <= 0)
    return {};
  QImage picture(job.width, job.height, QImage::Format_RGB32);
  if (picture.isNull())
    return {};
  bands = std::clamp(bands, 1, job.height);
  const auto bandTop = [&](int band) {
    return static_cast<int>(static_cast<long long>(job.height) * band / bands);
  };
  // The first band draws into the picture itself, each other one into a bitmap of its own
  // (the same size, so that Qt rasterises every line alike), whose rows are copied after.
  std::vector<QImage> others;
  others.reserve(static_cast<std::size_t>(bands - 1));
  for (int band = 1; band < bands; ++band) {
    others.emplace_back(job.width, job.height, QImage::Format_RGB32);
    if (others.back().isNull())
      return {};
  }
  std::vector<std::thread> helpers;
  helpers.reserve(others.size());
  for (int band = 1; band < bands; ++band)
    helpers.emplace_back([&, band] {
      drawBand(others[static_cast<std::size_t>(band - 1)], drawing, job, bandTop(band),
               bandTop(band + 1), cancel);
    });
  drawBand(picture, drawing, job, 0, bandTop(1), cancel);
  for (std::thread& helper : helpers)
    helper.join();
  const auto rowBytes = static_cast<std::size_t>(job.width) * 4;
  for (int band = 1; band < bands; ++band) {
    const QImage& from = others[static_cast<std::size_t>(band - 1)];
    for (int row = bandTop(band); row < bandTop(band + 1); ++row)
      std::memcpy(picture.scanLine(row), from.constScanLine(row), rowBytes);
  }
  if (cancel && cancel->load())
    return {};
  return picture;
}

void decoratePlanPicture(QImage& picture, const Drawing& drawing, const PlanPictureJob& job) {
  // Labels, titles and the legend over the whole picture, after every item as before.
  Canvas canvas(picture);
  drawPlanDecorations(canvas, drawing, *job.arrangement, placeOnScreen(*job.arrangement, job.view),
                      job.view.zoom, job.width, job.height);
  canvas.release();
}

QImage drawPlanPicture(const Drawing& drawing, const PlanPictureJob& job, int bands,
                       const std::atomic<bool>* cancel) {
  QImage picture = drawPlanItems(drawing, job, bands, cancel);
  if (!picture.isNull())
    decoratePlanPicture(picture, drawing, job);
  return picture;
}

PlanRenderer::PlanRenderer(const Drawing& drawing, std::function<void()> finished, int bands)
    : m_drawing(drawing), m_finished(std::move(finished)), m_bands(std::max(bands, 1)),
      m_worker([this] { work(); }) {}

PlanRenderer::~PlanRenderer() {
  {
    const std::lock_guard lock(m_mutex);
    m_quit = true;
    m_pending.reset();
    m_cancel = true;
  }
  m_wake.notify_all();
  m_worker.join();
}

std::uint64_t PlanRenderer::request(PlanPictureJob job) {
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(m_mutex);
    generation = ++m_lastGeneration;
    m_pending = std::move(job);
    m_pendingGeneration = generation;
    m_cancel = true; // the one being drawn, if any, is out of date
  }
  m_wake.notify_all();
  return generation;
}

void PlanRenderer::halt() {
  std::unique_lock lock(m_mutex);
  m_pending.reset();
  m_cancel = true;
  m_forgetItems = true;
  m_done.wait(lock, [this] { return !m_busy; });
}

std::optional<PlanPicture> PlanRenderer::take() {
  const std::lock_guard lock(m_mutex);
  std::optional<PlanPicture> picture = std::move(m_picture);
  m_picture.reset();
  return picture;
}

bool PlanRenderer::waitFor(std::uint64_t generation) {
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [&] {
    return m_finishedGeneration >= generation || (!m_pending && !m_busy);
  });
  return m_finishedGeneration >= generation;
}

bool PlanRenderer::waitFor(std::uint64_t generation, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  m_done.wait_for(lock, timeout, [&] {
    return m_finishedGeneration >= generation || (!m_pending && !m_busy);
  });
  return m_finishedGeneration >= generation;
}

QImage PlanRenderer::drawItemsOrPan(const PlanPictureJob& job) {
  QImage items;
  if (!m_items.isNull())
    items = panPlanItems(m_drawing, m_itemsJob, m_items, job, m_scratch, &m_cancel);
  if (items.isNull() && !m_cancel)
    items = drawPlanItems(m_drawing, job, m_bands, &m_cancel);
  if (items.isNull())
    return {};
  QImage picture = items.copy();
  decoratePlanPicture(picture, m_drawing, job);
  m_items = std::move(items);
  m_itemsJob = job;
  return picture;
}

void PlanRenderer::work() {
  for (;;) {
    PlanPictureJob job;
    std::uint64_t generation = 0;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_quit || m_pending; });
      if (m_quit)
        return;
      job = std::move(*m_pending);
      generation = m_pendingGeneration;
      m_pending.reset();
      m_cancel = false;
      m_busy = true;
      if (m_forgetItems)
        m_items = QImage(), m_itemsJob = {};
      m_forgetItems = false;
    }
    QImage image = drawItemsOrPan(job);
    bool handed = false;
    {
      const std::lock_guard lock(m_mutex);
      m_busy = false;
      // One finished just as a newer request came is whole still: a better stand-in than
      // an older one.
      if (!image.isNull()) {
        m_picture = PlanPicture{std::move(image), job.view, job.width, job.height, generation};
        m_finishedGeneration = generation;
        handed = true;
      }
    }
    m_done.notify_all();
    if (handed && m_finished)
      m_finished();
  }
}

} // namespace madorin
