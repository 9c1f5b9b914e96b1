// Private to the layer: what the last data exchange saw in one control. A pull reads every box for
// every server line; while a box holds the very text the last exchange saw (the toolkit hands out the
// same shared string until the text changes), its value is taken from here instead of converted again.
#pragma once

#include <QString>

#include "platform/CString.h"

struct ExchangeMemo {
    QString seen;  // the control's text at the last exchange
    bool hasNumber = false;
    unsigned number = 0;
    bool hasText = false;
    CString text;
    // The bad text last reported for this box by a pull the program ran in the background; forgotten
    // once the box reads well, so the next bad value is reported once too.
    bool hasReported = false;
    CString reported;
};
