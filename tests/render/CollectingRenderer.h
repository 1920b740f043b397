#pragma once
// A renderer whose finished pictures are all kept in the order they came, for the tests of
// what the worker hands out.
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "PlanRenderer.h"

namespace madorin::test {

class CollectingRenderer {
public:
  explicit CollectingRenderer(const Drawing& drawing)
      : m_worker(drawing, [this] {
          const std::lock_guard lock(m_mutex);
          if (auto picture = m_worker.take())
            m_handed.push_back(std::move(*picture));
        }) {}

  PlanRenderer& worker() { return m_worker; }

  // Every picture handed out so far, the one not yet taken by the callback too.
  std::vector<PlanPicture> handedOut() {
    const std::lock_guard lock(m_mutex);
    if (auto picture = m_worker.take())
      m_handed.push_back(std::move(*picture));
    return m_handed;
  }

private:
  std::mutex m_mutex;
  std::vector<PlanPicture> m_handed;
  PlanRenderer m_worker; // last: stopped before what its callback uses goes
};

} // namespace madorin::test
