// Picture objects: a picture shown in its rectangle, scaled to it or at its
// own size (centred or at the top left), turned when the object has an
// angle, or, when the document shows its dynamic objects by name, as a
// frame holding the object's name or its picture field's reference. While a
// chart is recorded into a picture (printing, the clipboard) a picture is
// replayed through the chart's own pen: a second port whose drawing
// procedures draw each shape on the real port with the real pen.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_view.h"
#include "platform/qd/qd_types.h"

// A kind-2 object over the picture and the rectangle; on failure the
// picture is freed.
int16_t NewPictureObject(ChartDocument* document, Handle picture, const DocRect* bounds, Handle* object);
bool PictureHasField(ChartDocument* document, Handle object);
void GetPictureField(int16_t* table, int16_t* field, Handle object);
void SetPictureField(int16_t table, int16_t field, Handle object);
// A picture linked to a field takes the field's picture for the current
// record (an empty field gives none); true when the picture changed.
bool RefreshPictureField(ChartDocument* document, Handle object);
// After an object was cloned: the copy's own picture and cached image (the
// copy has no cached image when that cannot be copied).
int16_t CopyPictureData(ChartDocument* document, Handle copy);
void DisposePictureData(ChartDocument* document, Handle object);
// The current port's pen pattern.
void CurrentPenPattern(uint8_t out[8]);

void DrawPictureObject(ChartDocument* document, Handle object);
void DrawPictureContent(bool replay, ChartDocument* document, Handle object);
void DrawPictureFitted(const Rect* r, ChartDocument* document, bool replay, bool centre, Handle picture);
void DrawPictureReplayed(ChartDocument* document, Handle picture, const Rect* r);
void DrawFrameText(const Rect* r, ChartDocument* document, ConstStringPtr text);
bool ShowsFrameText(ChartDocument* document, Handle object);
