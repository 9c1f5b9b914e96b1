// The application: it starts the sockets layer and runs the main window.
#pragma once

#include "platform/App.h"

class CQuenlithApp : public CWinApp {
public:
    CQuenlithApp();
    BOOL InitInstance() override;
    const MessageMap* GetMessageMap() const override;
};

extern CQuenlithApp theApp;
