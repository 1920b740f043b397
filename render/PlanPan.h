#pragma once
// A pan by whole pixels made from the picture before it: its pixels moved, and drawn again
// only what can differ from a whole redraw there, which are the strips that come into view and
// the slanted lines cut at either picture's edge (Qt cuts a line to the device before stepping
// it, and a line cut elsewhere can be stepped onto other pixels).
#include <atomic>

#include <QImage>

#include "Drawing.h"
#include "PlanRenderer.h"

namespace madorin {

// Qt steps a 2-px line whose ends lie at least this many pixels inside the picture onto the
// same pixels wherever it lies: a move by whole pixels moves them alike (the tests hold this).
constexpr int UnclippedMargin = 2;

// The items' picture of job (as drawPlanItems draws it) made from before, the items' picture
// of previous. Empty when job is no pan of previous by whole pixels less than the picture's
// size (another size, zoom, arrangement, or floors moved apart), when job has no index, when
// more than maxShare of the picture would have to be drawn again, or when cancel was set: a
// whole redraw is due then. scratch is a bitmap kept from one pan to the next to draw the
// parts in.
QImage panPlanItems(const Drawing& drawing, const PlanPictureJob& previous, const QImage& before,
                    const PlanPictureJob& job, QImage& scratch,
                    const std::atomic<bool>* cancel = nullptr, double maxShare = 0.5);

} // namespace madorin
