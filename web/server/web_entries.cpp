/*
 * Dispatches the plug-in call-back's web codes, taking arguments from the parameter block and
 * putting answers back into the same block. Installing hooks only fills the global tables
 * externalWebTransport and webFilterHooks, while the server codes pass straight to the web
 * server's own routines. The two codes with more logic, request ids and time-out, have helpers
 * above the switch.
 */
#include "web/server/web_entries.h"

#include "engine/engine.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "shell/shell.h"
#include "web/http/http_date.h"
#include "web/server/reply_sending.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"
#include "web/sessions/web_sessions.h"

namespace {

// The block carries routines as plain integers, so the compiler cannot check them: the caller must
// pass a routine with exactly the signature of the field it lands in.
template <typename Proc>
Proc WebEntryRoutine(intptr_t word) {
  return reinterpret_cast<Proc>(word);
}

constexpr int32_t kTicksPerSecond = 60;
constexpr int32_t kTimeoutOnlyRead = -1;

// Code 176: the current request's session number and page number, and the
// marker "number.page" made of them; 0, 0 and an empty text outside a web
// connection process.
void WebRequestIds(EntryParamBlock* block) {
  // The web flag is tested first because CurrentWebFields makes a block on first use, and a
  // process that is not a web process should not get one.
  const bool web = CurrentProcessContext && CurrentProcessContext->webFlag != 0;
  const WebConnectionFields* f = web ? CurrentWebFields() : nullptr;
  block->long1 = f ? f->request.SessionNumber : 0;
  block->long2 = f ? f->request.PageNumber : 0;
  block->text[0] = 0;
  if (f) GetSessionMarker(block->text);
}

// Code 177: the web context time-out, held in ticks, read and set in
// seconds. 0 seconds or fewer, and more than the ticks can hold, is none.
void WebTimeout(EntryParamBlock* block) {
  // The old value is stored before any change, so a call that sets the time-out also returns the
  // previous one. No time-out reads as 0, and writing 0 back means none again.
  block->long2 = xtimeoutw == kNoSessionTimeout ? 0 : xtimeoutw / kTicksPerSecond;
  const auto seconds = int32_t(block->long1);  // a 32-bit argument
  if (seconds == kTimeoutOnlyRead) return;
  // The limit is compared by division, before multiplying, so the product cannot overflow. 90
  // seconds become 5400 ticks; -2 gives no time-out, while -1 has already returned above.
  xtimeoutw = seconds <= 0 || seconds > kNoSessionTimeout / kTicksPerSecond ? kNoSessionTimeout
                                                                             : int32_t(seconds * kTicksPerSecond);
}

}  // namespace

bool WebEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_WEB_HOOKS_SET:
      externalWebTransport.Accept = WebEntryRoutine<decltype(externalWebTransport.Accept)>(block->long1);
      externalWebTransport.Close = WebEntryRoutine<decltype(externalWebTransport.Close)>(block->long2);
      externalWebTransport.Read = WebEntryRoutine<decltype(externalWebTransport.Read)>(block->long3);
      externalWebTransport.Write = WebEntryRoutine<decltype(externalWebTransport.Write)>(block->long4);
      externalWebTransport.Tick = WebEntryRoutine<decltype(externalWebTransport.Tick)>(block->objectValue);
      // This word is a handle, already a pointer, so it is cast directly instead of through the
      // integer helper.
      externalWebTransport.SessionRefused = reinterpret_cast<decltype(externalWebTransport.SessionRefused)>(block->handle);
      return true;
    // Despite its name, this code installs the web filters. All four values are replaced together,
    // so a caller must pass the ones it wants to keep.
    case EX_HOST_PARAMS_SET4:
      webFilterHooks.RequestFilter = WebEntryRoutine<RequestFilterProc>(block->long1);
      webFilterHooks.ReplyFilter = WebEntryRoutine<ReplyFilterProc>(block->long2);
      webFilterHooks.FilterRelease = WebEntryRoutine<FilterReleaseProc>(block->long3);
      webFilterHooks.FilterSeesInternalText = int16_t(block->long4);
      return true;
    case EX_WEB_SERVER_START: block->flag = StartWebServer(0); return true;
    case EX_WEB_SERVER_STOP: StopWebServer(); return true;
    case EX_WEB_SERVER_INFO:
      block->long2 = webServer.ServerProcess;
      block->long1 = WebPort();
      return true;
    case EX_WEB_SETTING_SET: block->error = int16_t(SetWebPort(uint16_t(block->long1))); return true;
    case EX_WEB_REQUEST_IDS: WebRequestIds(block); return true;
    case EX_WEB_TIMEOUT: WebTimeout(block); return true;
    // False leaves the block untouched and tells the caller that the code was not handled here.
    default: return false;
  }
}
