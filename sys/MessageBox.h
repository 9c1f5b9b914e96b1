// The modal message box.
#pragma once

#include <QString>
#include <functional>

namespace sys {

enum class MessageIcon { None, Warning };

// Shows `text` in a modal box with an OK button, over the active window, and returns when the user
// dismisses it.
void ShowMessage(const QString& text, MessageIcon icon = MessageIcon::None);

// Asks `text` in a modal box with Yes and No buttons, No the default; true for Yes.
bool AskYesNo(const QString& text);

// Each box is shown from inside `around`, which must call the function it is given once: the window
// layer holds its timer ticks and socket events there, so that none of them runs while the box waits.
// Unset, a box is shown as it is.
using AroundMessageBox = std::function<void(const std::function<void()>& show)>;
void SetAroundMessageBox(AroundMessageBox around);

}  // namespace sys
