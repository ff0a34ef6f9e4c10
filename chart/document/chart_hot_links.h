// A chart document's published links and its subscribing objects.
//
// A link (chart_objects.h) publishes a list of the document's objects
// under an id and a name; its exchange record is the first 36 bytes of the
// block: the 32-bit id and the name as a length-prefixed string of at most
// 31 characters. An object subscribes to a source through its name record
// (GetObjectName: the source's last stamp, its type 'PICT' or 'TTR ' and
// its name).
//
// The exchange with the sources and other documents is the host's; it goes
// through ChartLinkExchange, whose defaults call the host services
// (chart_host.h) and tests replace.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/chart_host.h"
#include "platform/base/types.h"

constexpr uint32_t kLinkSourcePicture = 0x50494354;  // 'PICT'
constexpr uint32_t kLinkSourceText = 0x54545220;     // 'TTR '
constexpr int32_t kLinkNameLongest = 31;
constexpr int32_t kSubscriptionEntryBytes = 36;
// Offsets of a publication that only tells the host the link changed.
constexpr int16_t kLinkUnplaced = -32000;

struct ChartLinkExchange {
  // The publish request: the link's record, where it lies, its file (null
  // for none), what it shows (4-byte entries) and who of it subscribes
  // (36-byte entries); either list may be null.
  int16_t (*publish)(const ChartHotLink* link, int16_t h, int16_t v, int16_t volume, ConstStringPtr file,
                     Handle dependencies, Handle subscriptions);
  int16_t (*registerLink)(uint8_t flag, Handle objects, const ChartHotLink* link);
  int16_t (*read)(uint32_t type, ConstStringPtr source, uint32_t stamp);
  // The source's current stamp and, when it changed, its data (a new handle
  // the caller frees, or null).
  int16_t (*info)(uint32_t type, ConstStringPtr source, uint32_t* stamp, Handle* data);
  // A tab-separated table read into the chart's series, categories and
  // names (the caller's handles).
  int16_t (*readTextTable)(ChartDocument* document, Handle text, Handle* series, Handle* categories, Handle* names);
};
ChartLinkExchange& ChartLinks();
void ResetChartLinks();

// Links.
int16_t NewChartLink(int32_t nameLength, Handle* link);
void SetLinkName(ConstStringPtr name, Handle link);
ChartHotLink GetLinkRecord(Handle link);
void DisposeChartLink(Handle* link);
void AppendLink(ChartDocument* document, Handle link);
void RemoveLink(ChartDocument* document, Handle link);
// The first link of that id whose name has the same characters.
Handle FindLink(ChartDocument* document, const ChartHotLink* record);

// Publishing.
int16_t PublishLink(ChartDocument* document, int16_t h, int16_t v, int16_t volume, ConstStringPtr file, Handle link);
void RepublishLinks(ChartDocument* document, int16_t volume, ConstStringPtr file);
void RepublishLinksAt(ChartDocument* document, int16_t h, int16_t v);
void RegisterLinks(ChartDocument* document, uint8_t flag);
void ReadSubscriptions(ChartDocument* document, Handle list);

// Deleted objects (flag bit 15) leave the links.
void DropDeletedFromLinks(ChartDocument* document);
void SyncDeletedLinks(ChartDocument* document, bool keepCopy);

// Subscribers brought up to date; true when any changed.
bool UpdateSubscriber(Handle object, ChartDocument* document);
bool UpdateSubscribers(ChartDocument* document, Handle list);

// A picture object's picture: a copy of the data (none when the copy
// fails), or the picture itself (taken; one whose frame has no area is
// freed and none kept). With the keep-scale byte the object is scaled so
// the new picture keeps the old one's scale.
void ReplacePicture(Handle data, ChartDocument* document, Handle object);
void SetPictureData(ChartDocument* document, Handle picture, Handle object);
