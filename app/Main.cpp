/*
 * Hands the process's arguments to QuenlithMain and returns its exit code.
 */
#include "app/QuenlithApp.h"

int main(int argc, char** argv) {
    return QuenlithMain(argc, argv);
}
