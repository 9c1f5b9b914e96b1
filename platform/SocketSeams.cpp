#include "platform/Seams.h"
