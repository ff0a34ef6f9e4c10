// Hierarchical lists that methods make and address by reference: the lists
// of the hierarchical list commands and those that BLOB TO LIST reads back.
//
// A reference is the list's 32-bit token (forms/lists/hlist.h); a stale
// token, or one that names no list, is no list. The blocks of the lists made
// here are ours (AllocBlock, the allocator the list disposal uses for
// sub-lists); a list that the forms made and hand to a method through a
// variable stays theirs: the commands empty it but never free its block.
//
// The 'BLLS' form of a list in a BLOB is the tag, the 44-byte header of the
// forms' list stream and the items in that same stream
// (forms/lists/choice_list.h: WriteHListItems, ReadHListItems), every number
// big-endian.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "forms/forms.h"
#include "platform/base/types.h"

constexpr int16_t kErrNoList = 68;
constexpr int16_t kLanguageListTextMax = 255;

// A new live list of ours (sub-lists disposed with it, the second display
// flag clear); null when memory is short.
HList* NewLanguageList(int16_t maxTextLength = kLanguageListTextMax);
// Disposes a live list with its items; frees the block when it is ours
// (otherwise the list is only emptied: its owner frees it). The list is
// first detached from any item of our lists that holds it as its sub-list.
void DisposeLanguageList(HList* list);
bool IsLanguageList(const HList* list);

// The live list of the longint of parameter n; null, with run-time error 68,
// for anything else.
HList* CommandParamList(CommandFrame* frame, int16_t n);

// Gives each item that holds a live sub-list that list's first item as its
// children, over the whole tree, so that walks by children see every item.
void SyncSubListChildren(HList* list);
// Whether sub may become the sub-list of an item of list: ours, not list
// itself, not holding list below it, and no item's sub-list already.
bool CanAttachSubList(HList* list, HList* sub);
// The item takes sub as its sub-list (children from its first item).
void AttachSubList(HList* list, Handle item, HList* sub, bool expanded);

// The 'BLLS' bytes of the list; null when memory is short or the tree is
// damaged (*error set).
Handle ListBlobBytes(HList* list, OSErr* error);
// Reads a list in the 'BLLS' form (or with the tag byte-reversed) from the
// bytes at offset; answers a new list of ours and the offset after it, or
// null (nothing kept) for another tag, bytes that end early or a damaged
// stream.
HList* ReadListBlob(Handle bytes, int32_t offset, int32_t* end);
