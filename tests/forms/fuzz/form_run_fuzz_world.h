// What the fuzz targets of forms at run time share: one world for the
// process, the form run-time tests' structure (People with its subtable
// Kids, field 6; Notes) with a data file, three Notes records selected,
// People's current record with three Kids, the layer started, and a form
// window over People in a layer window. A target stores its form's bytes as
// 'FOQZ' 1000 and its rows' form as 'FOQZ' 1001 (the form "Row" of the form
// lists of Notes and of Kids), opens the form through the form loader,
// works on it and closes it.
//
// Each input is checked for what it leaves behind (handles and their
// memory) as the forms' other targets check it (forms_fuzz_world.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct FormWindow;

constexpr int16_t kFuzzFormId = 1000;
constexpr int16_t kFuzzRowFormId = 1001;
constexpr int16_t kFuzzPeople = 1;
constexpr int16_t kFuzzNotes = 2;
constexpr int16_t kFuzzKids = 6;

// Sets the world up on the first call; then notes the input and what is in
// use.
void FormRunFuzzBegin(const uint8_t* bytes, size_t size);
// Notes what is in use again: once the input's resources are stored, so
// that the structure file's own records of their space are not counted.
void FormRunFuzzMark();
// Aborts when handles are not back where the last mark found them.
void FormRunFuzzEnd();

// The form window, its record cleared but for the window, People's table,
// record and page 1 (the port is the window's).
FormWindow* FormRunFuzzWindow();

// Stores the bytes as 'FOQZ' id of the structure, replacing what was there;
// the row form's list entries get the header, detail and footer markers.
void FormRunFuzzStoreForm(int16_t id, const std::string& bytes);
void FormRunFuzzSetRowMarkers(int16_t header, int16_t detail, int16_t footer);
// Takes the form out of the structure again.
void FormRunFuzzRemoveForm(int16_t id);

// Loads 'FOQZ' 1000 as the run time loads a form (null when it does not
// load); Close disposes the header with every page.
Handle FormRunFuzzOpen();
void FormRunFuzzClose(Handle header);

// The form compiled from text (aborts when it does not compile).
std::string FormRunFuzzCompile(const char* text);
