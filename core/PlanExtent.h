#pragma once
// How far the drawn plan reaches, and the view that shows all of it in a given area. Pure
// C++: the thumbnail mode uses it, and so can the window's "fit".
#include <cstdint>
#include <optional>

#include "Drawing.h"
#include "PlanMath.h"

// A box in drawing units, edges included; Left <= Right and Top <= Bottom.
struct TPlanBox {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const TPlanBox&, const TPlanBox&) = default;
};

// The boxes around what the plan draws of each floor (Lines1F and Rects1F, Lines2F and
// Rects2F); none for a floor with nothing drawn.
struct TPlanExtent {
  std::optional<TPlanBox> Floor1;
  std::optional<TPlanBox> Floor2;
  bool Empty() const { return !Floor1 && !Floor2; }
};

TPlanExtent PlanExtent(const TDrawing& Drawing);

// The start view shrunk or grown to fit Width x Height with Margin pixels on every side:
// floor 2 keeps its start offsets scaled by zoom / start zoom, and the pan centres the
// picture. An empty extent gives the start view.
TViewState FitView(const TPlanExtent& Extent, int Width, int Height, int Margin);

struct TPictureSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TPictureSize&, const TPictureSize&) = default;
};

// A picture of the whole start view: its longer side LongSide, the other in the plan's
// aspect (margins included, at least 1). An empty or one-point plan gives a square.
TPictureSize FitSize(const TPlanExtent& Extent, int LongSide, int Margin);
