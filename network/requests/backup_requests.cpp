/*
 * Answers the backup requests through functions a plug-in may have installed, looked up anew for
 * each request. Both handlers test the function pointer before calling it and answer with a status
 * when it is absent. Feeding a block also moves the body out of the current request and sends back
 * the answer block the plug-in returns.
 */
#include "network/requests/backup_requests.h"

#include "network/requests/package_requests.h"
#include "network/requests/request_loop.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kStatusNoBackupPlugin = 55576;
constexpr int32_t kFullBackup = 1;
constexpr int32_t kLogBackup = 2;
constexpr int16_t kStatusNoMemory = -108;

// The request's body, taken from the request: the loop no longer frees it.
// An empty body is an empty block, never "no block".
Handle TakeRequestBody() {
  RequestBlock& request = CurrentProcessContext->request;
  if (request.requestBody == 0) return AllocEmptyHandle();
  Handle body = static_cast<Handle>(GlobalRefTable().Lookup(request.requestBody));
  GlobalRefTable().Release(request.requestBody);
  // Clearing the reference with its table entry released leaves the block with one owner, the
  // caller of this function.
  request.requestBody = 0;
  return body;
}

}  // namespace

void ServeBackupStart(int32_t full) {
  const PluginRequestServices& services = InstalledPluginRequestServices();
  const int32_t result =
      services.startClientBackup ? services.startClientBackup(full ? kFullBackup : kLogBackup) : kStatusNoBackupPlugin;
  // -(|result|) in 16 bits: the run's 55583 (-9953) answers as itself.
  int16_t status = int16_t(result);
  // 55576 narrows to -9960 and stays; a plain 108 is positive and becomes -108.
  if (status > 0) status = int16_t(-status);
  ReplyToClient(nullptr, 0, status);
}

void ServeBackupBlock(int32_t) {
  const PluginRequestServices& services = InstalledPluginRequestServices();
  // Tested before the body is taken, so a refused request leaves its body where it was.
  if (!services.feedClientBackup) return ReplyToClient(nullptr, 0, kStatusNoBackupRunning);
  Handle block = TakeRequestBody();
  if (!block) return ReplyToClient(nullptr, 0, kStatusNoMemory);
  Handle answer = nullptr;
  int16_t answerStatus = 0;
  const int16_t status = services.feedClientBackup(block, &answer, &answerStatus);
  if (status) {
    ReplyToClient(nullptr, 0, status);
  } else if (answer) {
    ReplyToClient(*answer, HandleByteSize(answer), answerStatus);
  } else {
    ReplyToClient(nullptr, 0, answerStatus);
  }
  // Freed only after the reply, which is given a pointer into this block.
  if (answer) FreeHandle(answer);
}
