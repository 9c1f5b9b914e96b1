// For the window: which of its widgets cancel a socket's blocking call. Apart from the other public
// headers so that the link code, which includes those, sees no toolkit type.
#pragma once

#include <vector>

#include "net/Socket.h"

class QWidget;

namespace net {

// A left click on one of `targets` that is an enabled control (or Space or Enter on it), or closing
// one that is a top-level window, cancels the blocking call `socket` is making. Kept across its
// connections; a target that is deleted drops out.
void SetCancelTargets(Socket& socket, const std::vector<QWidget*>& targets);

}  // namespace net
