#include "app/QuenlithApp.h"

CQuenlithApp theApp;
