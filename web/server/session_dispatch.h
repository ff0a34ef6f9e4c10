// URL dispatch of requests bound to a session process: the session's
// actions by the URL's first path element, the page-number check, and the
// end of a session's reply (redirection, pending page, home page).
//
// Contract:
// - What the session processes provide (finding a session by number, its
//   web fields, its lock, asking it to end) comes through webSessionServices;
//   until the sessions exist it finds none. The actions that later parts
//   fill (list page, methods, files, images, menus, tabs, forms) go through
//   its one `action` hook, which answers -43 until filled.
// - A session's fields are only written while the calling process holds the
//   session's lock, except the PageRequestFlag and the Query hand-over that
//   the dispatch itself makes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct WebConnectionFields;

// The later parts' actions by the word that selects them.
enum class WebSessionAction : int16_t {
  kMenuBarLoad,    // loads and makes current the session's menu bar: 0 when it exists
  kMenuBarPage,
  kListPage,
  kCallMethod,
  kSessionFile,
  kClickArea,
  kMenuItem,
  kWebImage,
  kLayoutImage,
  kRecordByNumber,
  kTab,
  kRefresh,
  kCloseWindowPage,
  kResync,
  kFormPage,
  kAssignQuery,
};

struct WebSessionServices {
  int32_t (*findSession)(int32_t sessionNumber);     // index, 0 none
  WebConnectionFields* (*fieldsOf)(int32_t index);   // null none
  int16_t (*lockSession)(int32_t index);             // 0 held, -1 not within its wait
  void (*unlockSession)(int32_t index);
  void (*askToEnd)(int32_t index);                   // and clears its Waiting flag
  void (*resetIdle)(int32_t index);
  int16_t (*action)(WebSessionAction action, int32_t index, Handle url, Point click);
  // A project method by name: its number and access group; 0 when absent.
  int16_t (*findMethod)(ConstStringPtr name, int16_t* accessGroup);
  // The session's user belongs to the group (always for group 0).
  bool (*userInGroup)(int32_t index, int16_t group);
  // A request that names no session gets a new one (the session process
  // checks the visitor first); answers 1 when the request was answered
  // meanwhile, else 0. *url may be replaced.
  int16_t (*bindNewSession)(Handle* url, uint8_t keepUrl);
};
extern WebSessionServices webSessionServices;
void ResetWebSessionServices();

// The session marker "number.page" of a session's fields.
void GetSessionMarker(const WebConnectionFields* session, StringPtr marker);
uint8_t CheckPageNumber(uint8_t allowNewer);
int16_t DispatchSessionUrl(Handle url, Point click);
int16_t DispatchGetWithSession(Handle url, uint8_t newSession, uint8_t keepUrl, Point click);
int16_t FinishSessionReply(Handle url, int16_t startError);

// A form or method call posted to a session: the event kinds.
constexpr int16_t kSessionEventDataEntry = 3;
constexpr int16_t kSessionEventMethod = 10;
// Reads the body (as it arrives, within the size limit) and hands it to the
// session as an event. The handshake: the poster waits while the session's
// Busy is set, sets Busy, stores the event, clears Waiting (waking the
// session) and waits until the session has cleared Busy again.
int16_t DispatchPostWithSession(Handle url, int32_t* status);
void PostToSession(Handle url);
