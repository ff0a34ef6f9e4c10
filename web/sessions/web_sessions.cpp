#include "web/sessions/web_sessions.h"

int16_t SessionRefusedStatus = 0;
int32_t SessionGuardDepth = 0;
uint8_t ActingForSession = 0;

int32_t FindSessionProcess(int32_t number) { return number == -2 ? -2 : 0; }
int32_t StartSessionProcess(Handle) { return 0; }
int32_t StartSessionForUrl(Handle) { return 0; }
void SessionProcessMain() {}
Handle MakeWebMethodParams(Handle, int16_t* count) {
  *count = 0;
  return nullptr;
}
void DisposeWebMethodParams(Handle, int16_t) {}
bool WebAuthenticate(ConstStringPtr, ConstStringPtr, Handle, int16_t, uint8_t* nameMatched, int16_t* user) {
  *nameMatched = 0;
  *user = 0;
  return false;
}
uint8_t LockSession(int32_t) { return 0; }
void UnlockSession(int32_t) {}
SessionUserGuard::SessionUserGuard(int32_t) {}
SessionUserGuard::~SessionUserGuard() {}
void GetSessionMarker(StringPtr marker) { marker[0] = 0; }
int16_t SelectMenuItem(Handle, int32_t*) { return 0; }
int16_t ShowRecordByNumber(Handle, int32_t*) { return 0; }
int16_t ResyncSession(Handle, int32_t*) { return 0; }
int16_t CallMethodInSession(Handle, int32_t*) { return -43; }
int16_t ShowSessionFile(Handle, int32_t*) { return 0; }
int16_t SelectTab(Handle, int32_t*) { return 0; }
int16_t RefreshSession(Handle, int32_t*) { return 0; }
int32_t SetListPage(Handle, int32_t*) { return -1; }
int16_t ClickVariableArea(Handle, int32_t*, Point) { return 0; }
int32_t LayoutNumberFromUrl(Handle, int32_t*) { return 0; }
void RunCompilerWebMethod() {}
void InstallWebSessions() {}
void RemoveWebSessions() {}
