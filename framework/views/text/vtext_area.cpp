#include "framework/views/text/vtext_area.h"
