// The window's connection to a test's peer: connecting as the user does, and waiting for what the peer
// sent to reach the program's socket.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/Peer.h"
#include "ui/QuenlithDlg.h"

namespace testsupport {

// How Connect is pressed: by clicking the button, as the user does, or by calling its handler, which
// runs even while the button is disabled (after the server has gone, until the user disconnects).
enum class Press { Click, Handler };

// Puts the peer's address (127.0.0.1 and its port) in the Server and Port boxes, presses Connect and
// takes the connection on the peer's side. Returns what went wrong, or an empty text when the peer has
// the connection and the window's status says "Connected".
std::string ConnectToPeer(CQuenlithDlg& dlg, Peer& peer, Press press = Press::Click);

// Waits, without running the window's handlers, until the system holds `count` bytes for the program's
// socket (and, when asked, the peer's close behind them); false if the safety limit passed first. It
// looks at the system only, so the socket's own buffer must be empty.
bool WaitForBytes(const CQuenlithDlg& dlg, size_t count, bool closed = false);

}  // namespace testsupport
