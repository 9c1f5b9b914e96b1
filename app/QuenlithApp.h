// The application: the toolkit's set-up, the check that sockets can be used, and the main window run
// until it closes.
#pragma once

class CQuenlithApp {
public:
    // Runs the main window until it closes. False: the program then ends rather than run an event loop
    // of its own, also when sockets cannot be used (the player has been told so).
    bool InitInstance();
};

// Keeps the toolkit's debug and warning messages from the terminal unless QUENLITH_DEBUG asks for them;
// before the application object is made.
void QuietToolkitMessages();

// The program's entry point, for main: sets up the toolkit and runs the application.
int QuenlithMain(int argc, char** argv);
