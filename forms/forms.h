// Forms: the front header of the forms subsystem.
#pragma once

#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/format/form_chunks.h"
#include "forms/format/form_reader.h"
#include "forms/format/form_writer.h"
#include "forms/elements/form_element.h"
#include "forms/elements/element_pages.h"
#include "forms/loading/form_loading.h"
#include "forms/lists/hlist.h"
#include "forms/document/form_document.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/visible_fields.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_events.h"
