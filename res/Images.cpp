#include "res/Images.h"
