/*
 * Defines a form event record whose three members start at zero.
 */
#include "forms/runtime/current_form_event.h"

FormEventRecord CurrentFormEvent = {0, 0, 0};
