#include "web/server/web_entries.h"

#include "engine/engine.h"
#include "framework/core/host/entry_param_block.h"
#include "web/server/reply_sending.h"
#include "web/server/web_server.h"

namespace {

template <typename Proc>
Proc WebEntryRoutine(intptr_t word) {
  return reinterpret_cast<Proc>(word);
}

}  // namespace

bool WebEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case 170:
      externalWebTransport.Accept = WebEntryRoutine<decltype(externalWebTransport.Accept)>(block->long1);
      externalWebTransport.Close = WebEntryRoutine<decltype(externalWebTransport.Close)>(block->long2);
      externalWebTransport.Read = WebEntryRoutine<decltype(externalWebTransport.Read)>(block->long3);
      externalWebTransport.Write = WebEntryRoutine<decltype(externalWebTransport.Write)>(block->long4);
      externalWebTransport.Tick = WebEntryRoutine<decltype(externalWebTransport.Tick)>(block->objectValue);
      externalWebTransport.SessionRefused = reinterpret_cast<decltype(externalWebTransport.SessionRefused)>(block->handle);
      return true;
    case 171:
      webFilterHooks.RequestFilter = WebEntryRoutine<RequestFilterProc>(block->long1);
      webFilterHooks.ReplyFilter = WebEntryRoutine<ReplyFilterProc>(block->long2);
      webFilterHooks.FilterRelease = WebEntryRoutine<FilterReleaseProc>(block->long3);
      webFilterHooks.FilterSeesInternalText = int16_t(block->long4);
      return true;
    case 172: block->flag = StartWebServer(0); return true;
    case 173: StopWebServer(); return true;
    case 174:
      block->long2 = webServer.ServerProcess;
      block->long1 = WebPort();
      return true;
    case 175: block->error = int16_t(SetWebPort(uint16_t(block->long1))); return true;
    default: return false;
  }
}
