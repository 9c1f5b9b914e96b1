// The program's entry point: it hands over to the application object.
#include "platform/App.h"

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
