// For tests and fuzz targets that read what a multi-line box holds as it paints it: its styled lines
// and its cells. The program never includes this.
#pragma once

#include "platform/Afx.h"
#include "text/LogModel.h"

namespace seams {

// The text of the multi-line box `box` with its runs and widths, read-only.
const text::LogModel& LogModelOf(HWND box);
// The width in pixels of one cell of the box's fixed-pitch face.
double LogCellWidth(HWND box);

}  // namespace seams
