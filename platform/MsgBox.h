// Modal message boxes.
#pragma once

#include "platform/Afx.h"

// Shows `text` in a modal box with an OK button and returns when the user dismisses it.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
