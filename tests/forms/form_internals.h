// The forms' front header and the internal headers the forms' tests drive
// beside it: the stored form's codecs, the form document, the run time's
// geometry, layout and updates, drawing, entry, refresh and checks.
#pragma once

#include "forms/checks/entry_checks.h"
#include "forms/document/form_document.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/drawing/highlight.h"
#include "forms/drawing/page_controls.h"
#include "forms/entry/entry_area.h"
#include "forms/entry/entry_filter.h"
#include "forms/entry/scrollable_area.h"
#include "forms/format/form_chunks.h"
#include "forms/format/form_reader.h"
#include "forms/format/form_writer.h"
#include "forms/forms.h"
#include "forms/model/library_pictures.h"
#include "forms/refresh/event_levels.h"
#include "forms/refresh/value_refresh.h"
#include "forms/runtime/current_form_event.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_resizing.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/visible_fields.h"
