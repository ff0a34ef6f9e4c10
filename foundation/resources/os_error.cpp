/*
 * Defines the shared error code, which starts at 0.
 */
#include "foundation/resources/os_error.h"

OSErr LastOSError = 0;
