// Editing a chart document's hot links from its menus and the language:
// publishing objects under a new name, withdrawing a published link,
// adding objects to one, and deleting the objects that subscribe to a name.
//
// Links stay inside the document: a published link ('PICT') lists objects of
// the page; a subscribing object carries the link's type and name in its
// name record (chart_objects.h). Names compare by length and characters.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

constexpr int16_t kLinkNoSuchLink = 5;
constexpr int16_t kLinkNameTaken = 37;
constexpr int16_t kLinkSubscribedAlready = 22;

// The published link of that type and name, or null.
Handle FindNamedLink(ChartDocument* document, uint32_t type, ConstStringPtr name);
// True when an object of the list, or a member of a listed group, subscribes
// to the link of that type and name.
bool ListSubscribesTo(Handle list, uint32_t type, ConstStringPtr name);

// A new 'PICT' link named `name` (at most 31 characters kept) whose members
// are the list's objects, appended to the document's links and published.
// 37 when the name is taken; *link the new link (or null).
int16_t PublishObjects(ChartDocument* document, ConstStringPtr name, Handle list, Handle* link);
// The 'PICT' link of that name leaves the document and its publication is
// withdrawn; 5 when there is none.
int16_t RemovePublishedLink(ChartDocument* document, ConstStringPtr name);
// The link's members become its members and the list's objects together,
// each once, in page order (an object inside a group counts where the group
// lies unless the group itself is listed); the link is published again.
void AddObjectsToLink(ChartDocument* document, Handle link, Handle list);
// Deletes every object (members of groups too) that subscribes to a link of
// that name: out of the links, their groups and the page, disposed, with no
// undo. A group keeps its other members and their bounds; a group left
// without members goes too. False when nothing matched (nothing changes).
bool RemoveSubscribers(ChartDocument* document, ConstStringPtr name);
