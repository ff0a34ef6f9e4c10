/*
 * Carries out one client request for the current connection process: it looks the request code up
 * in a constant table and calls the handler found there with that row's fixed argument. A request
 * first passes the transaction gate, the account check and the login checks, and each of these can
 * answer in the handler's place. The short handlers written here mostly answer from a global, a
 * count or a constant. The steps share the process's request block and a few globals, which are
 * reset before the branch is chosen.
 */
#include "network/requests/request_dispatcher.h"

#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "network/component/net_registry.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/backup_requests.h"
#include "network/requests/bulk_transfer_requests.h"
#include "network/requests/client_messages.h"
#include "network/requests/engine_service_requests.h"
#include "network/requests/file_requests.h"
#include "network/requests/gate_idle_limit.h"
#include "network/requests/login_requests.h"
#include "network/requests/login_services.h"
#include "network/requests/named_selection_requests.h"
#include "network/requests/package_requests.h"
#include "network/requests/process_requests.h"
#include "network/requests/query_requests.h"
#include "network/requests/record_requests.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_loop.h"
#include "network/requests/selection_requests.h"
#include "network/requests/server_info_requests.h"
#include "network/requests/server_requests.h"
#include "network/requests/structure_file_requests.h"
#include "network/requests/structure_requests.h"
#include "network/requests/table_state_requests.h"
#include "network/requests/user_requests.h"
#include "platform/base/endian.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

// Becomes 1 with each dispatched request except RQ_NOTIFICATIONS_POLL, busy and refused ones
// included. The dispatcher does not lower it, so a reader that wants to see new activity has to
// clear it first.
uint8_t requestActivity = 0;
int16_t requestSaveError = 0;
int32_t compiledModeFlag = 0;
// requestCount runs since snapshotTick, while snapshot keeps the last closed interval: requests,
// bytes read, bytes written, in that order.
RequestStatistics requestStatistics = {};

namespace {

// The length of -1 sets this answer apart from an ordinary empty reply, which has length 0. The
// status stays 0, so the status alone does not show that nothing was served.
void DispatchReplyNotServed() { ReplyToClient(nullptr, -1, 0); }

// The answer is sent before closeRequested is raised, so the client hears back while the
// connection is not yet marked for closing. Only a flag is set, because RequestDispatch still
// writes to the process context after the handler returns.
void ServeClose(int32_t) {
  ReplyToClient(nullptr, 0, 0);
  CurrentProcessContext->closeRequested = 1;
}

// Cancels before replying, so the cancellation has run by the time the client reads the answer.
// The status is a fixed 0 and does not tell whether a transaction was open.
void ServeTransactionCancel(int32_t) {
  CancelTransaction();
  ReplyToClient(nullptr, 0, 0);
}

// The count is narrowed to 16 bits and sent low byte first: 300 tables go out as 2C 01.
void ServeTableCount(int32_t) {
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(TableCount()));
  ReplyToClient(reply, 2, 0);
}

// The reply is one less than connectionGroupCount: with 4 groups it is 03 00.
void ServeClientCount(int32_t) {
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(connectionGroupCount - 1));
  ReplyToClient(reply, 2, 0);
}

// Answers status -2 with no data and does not look at the body. A not-served answer has status 0
// and length -1 instead, so the client can tell the two apart.
void ServeRefused(int32_t) { ReplyToClient(nullptr, 0, -2); }

void ServeCompiledMode(int32_t) {
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(compiledModeFlag));
  ReplyToClient(reply, 4, 0);
}

// The row for this handler has preLogin false, so a connection whose userNumber is -1 gets a
// refusal instead of the byte 1. The byte therefore shows that the gate was passed and the
// connection has a user number, not just that the server answers.
void ServePing(int32_t) {
  const uint8_t reply = 1;
  ReplyToClient(&reply, 1, 0);
}

// Indexed by code. A handler left null answers "not served" until its
// request group is built.
const RequestEntry kRequestTable[kLastRequestCode + 1] = {
    {nullptr, nullptr, 0, false},  // 0
    {"RQ_CLOSE", ServeClose, 0, true},  // 1
    {"RQ_RECORD_LOAD", ServeRecordLoad, 0, false},  // 2
    {"RQ_RECORD_LOAD_SELECT", ServeRecordLoad, 1, false},  // 3
    {"RQ_RECORD_SAVE", ServeRecordSave, 0, false},  // 4
    {"RQ_SELECTED_RECORD", ServeSelectedRecord, 0, false},  // 5
    {"RQ_SELECTED_RECORD_SET", ServeSelectedRecordSet, 0, false},  // 6
    {"RQ_SELECTION_SIZE_SET", ServeSelectionSizeSet, 0, false},  // 7
    {"RQ_RECORD_DELETE", ServeRecordDelete, 0, false},  // 8
    {"RQ_RECORD_DELETE_CURRENT", ServeRecordDelete, 1, false},  // 9
    {"RQ_RECORD_UNLOAD", ServeRecordUnload, 0, false},  // 10
    {"RQ_TRANSACTION_START", ServeTransactionStart, 0, false},  // 11
    {"RQ_TRANSACTION_VALIDATE", ServeTransactionValidate, 0, false},  // 12
    {"RQ_TRANSACTION_CANCEL", ServeTransactionCancel, 0, false},  // 13
    {"RQ_NAMED_FLAG_SET", ServeNamedFlagSet, 0, false},  // 14
    {"RQ_NAMED_FLAG_CLEAR", ServeNamedFlagClear, 0, false},  // 15
    {"RQ_SELECTION_DELETE", ServeSelectionDelete, 0, false},  // 16
    {"RQ_SELECT_ALL", ServeSelectAll, 0, false},  // 17
    {"RQ_TABLE_RECORD_COUNT", ServeTableRecordCount, 0, false},  // 18
    {"RQ_SELECTION_FROM_BITMAP", ServeSelectionFromBitmap, 0, false},  // 19
    {"RQ_SELECTION_TO_BITMAP", ServeSelectionToBitmap, 0, false},  // 20
    {"RQ_SELECTION_FIND_RECORD", ServeSelectionFindRecord, 0, false},  // 21
    {"RQ_SELECT_ONE_RECORD", ServeSelectOneRecord, 0, false},  // 22
    {"RQ_SELECTION_STATE", ServeSelectionState, 0, false},  // 23
    {"RQ_RESOURCE_GET", ServeResourceGet, 0, true},  // 24
    {"RQ_RESOURCE_ADD", ServeResourceAdd, 0, false},  // 25
    {"RQ_RESOURCE_REPLACE", ServeResourceReplace, 0, false},  // 26
    {nullptr, nullptr, 0, false},  // 27
    {nullptr, nullptr, 0, false},  // 28
    {"RQ_RESOURCE_REMOVE", ServeResourceRemove, 0, false},  // 29
    {"RQ_RESOURCE_GET_INDEXED", ServeResourceGetIndexed, 0, true},  // 30
    {nullptr, nullptr, 0, false},  // 31
    {"RQ_RESOURCE_CATALOGUE", ServeResourceCatalogue, 0, true},  // 32
    {"RQ_RESOURCE_UNIQUE_ID", ServeResourceUniqueId, 0, false},  // 33
    {"RQ_NOTIFICATIONS_ON", ServeNotificationsOn, 0, true},  // 34
    {"RQ_QUERY_ITEMS", ServeQueryItems, 0, false},  // 35
    {"RQ_SELECTION_SORT", ServeSelectionSort, 0, false},  // 36
    {"RQ_SELECTION_RECORDS", ServeSelectionRecords, 0, false},  // 37
    {"RQ_CACHE_FLUSH", ServeCacheFlush, 0, false},  // 38
    {"RQ_SELECTION_DELETE_MARKED", ServeSelectionDeleteMarked, 0, false},  // 39
    {"RQ_SELECTION_REMOVE_POSITION", ServeSelectionRemovePosition, 0, false},  // 40
    {"RQ_NOTIFICATIONS_POLL", ServeNotificationsPoll, 0, true},  // 41
    {"RQ_RESOURCE_GET_HELD", ServeResourceGet, 1, true},  // 42
    {"RQ_RESOURCE_RELEASE", ServeResourceRelease, 0, false},  // 43
    {"RQ_LOGIN", ServeLogin, 0, true},  // 44
    {"RQ_RESOURCE_HOLDER", ServeResourceHolder, 0, false},  // 45
    {"RQ_PROCESS_INFO", ServeProcessInfo, 0, false},  // 46
    {"RQ_INDEX_DELETE", ServeIndexDelete, 0, false},  // 47
    {"RQ_INDEX_BUILD", ServeIndexBuild, 0, false},  // 48
    {"RQ_SELECTION_SET_POSITION", ServeSelectionSetPosition, 0, false},  // 49
    {"RQ_TABLE_DEFINITION", ServeTableDefinition, 0, false},  // 50
    {"RQ_TABLE_COUNT", ServeTableCount, 0, false},  // 51
    {"RQ_RECORD_FIELD_VALUES", ServeRecordFieldValues, 0, false},  // 52
    {"RQ_RECORD_UNLOCK_CURRENT", ServeRecordUnlockCurrent, 0, false},  // 53
    {"RQ_RECORD_SAVE_FIELDS", ServeRecordSaveFields, 0, false},  // 54
    {"RQ_RECORD_CREATE_FIELDS", ServeRecordSaveFields, 1, false},  // 55
    {"RQ_STRUCTURE_RESOURCE", ServeStructureResource, 0, true},  // 56
    {nullptr, nullptr, 0, false},  // 57
    {nullptr, nullptr, 0, false},  // 58
    {nullptr, nullptr, 0, false},  // 59
    {"RQ_PACKAGE_TABLE", ServePackageTable, 0, true},  // 60
    {"RQ_COMMAND_TABLE", ServeCommandTable, 0, true},  // 61
    {nullptr, nullptr, 0, false},  // 62
    {"RQ_RESOURCE_ID_OF_NAME", ServeResourceIdOfName, 0, true},  // 63
    {"RQ_CURRENT_RECORD_VALUES", ServeCurrentRecordValues, 0, false},  // 64
    {"RQ_FIELD_NUMBERS", ServeFieldNumbers, 0, false},  // 65
    {"RQ_TABLE_CREATE", ServeTableCreate, 0, false},  // 66
    {"RQ_TABLE_CREATE_DEFINED", ServeTableCreateDefined, 0, false},  // 67
    {"RQ_TABLE_DEFINITION_REBUILD", ServeTableDefinitionRebuild, 0, false},  // 68
    {"RQ_PROCESS_LIST", ServeProcessList, 0, false},  // 69
    {nullptr, nullptr, 0, false},  // 70
    {nullptr, nullptr, 0, false},  // 71
    {"RQ_PASSWORDS_IN_USE", ServePasswordsInUse, 0, true},  // 72
    {"RQ_PASSWORD_CHECK", ServePasswordCheck, 0, true},  // 73
    {"RQ_USER_GROUP_LIST", ServeUserGroupList, 0, true},  // 74
    {"RQ_USER_GROUP_STORE", ServeUserGroupStore, 0, false},  // 75
    {"RQ_USER_GET", ServeUserGet, 0, false},  // 76
    {"RQ_GROUPS_REPLACE", ServeGroupsReplace, 0, false},  // 77
    {"RQ_PASSWORD_VERSION", ServePasswordVersion, 0, true},  // 78
    {"RQ_RECORD_FIND_BY_KEY", ServeRecordFindByKey, 0, false},  // 79
    {"RQ_NEGATIVE_GROUPS_REPLACE", ServeGroupsReplace, 1, false},  // 80
    {"RQ_USERS_RESOURCE_GET", ServeUsersResourceGet, 0, false},  // 81
    {"RQ_USERS_RESOURCE_PUT", ServeUsersResourcePut, 0, false},  // 82
    {"RQ_NAMED_SELECTION_COPY", NamedSelectionCopy, 0, false},  // 83
    {"RQ_NAMED_SELECTION_USE", NamedSelectionUse, 0, false},  // 84
    {"RQ_NAMED_SELECTION_CLEAR", NamedSelectionClear, 0, false},  // 85
    {"RQ_NAMED_SELECTION_CUT", NamedSelectionCut, 0, false},  // 86
    {nullptr, nullptr, 0, false},  // 87
    {"RQ_SEQUENCE_NEXT", ServeSequenceNext, 0, false},  // 88
    {"RQ_RECORD_GOTO", ServeRecordGoto, 0, false},  // 89
    {"RQ_RECORDS_LOAD_PAGE", ServeRecordPage, 0, false},  // 90
    {"RQ_SELECTION_VALUES", ServeSelectionValues, 0, false},  // 91
    {"RQ_VALUES_TO_RECORDS", ServeValuesToRecords, 0, false},  // 92
    {"RQ_RELATE_MANY", ServeRelateMany, 0, false},  // 93
    {"RQ_DISTINCT_VALUES_TEXT", ServeDistinctValuesText, 0, false},  // 94
    {"RQ_TABLE_READ_ONLY", ServeTableReadOnly, 0, false},  // 95
    {"RQ_TABLE_READ_WRITE", ServeTableReadOnly, 1, false},  // 96
    {"RQ_QUERY_ITEMS_IN_SELECTION", ServeQueryItems, 1, false},  // 97
    {nullptr, nullptr, 0, false},  // 98
    {"RQ_TABLE_NAMES", ServeTableNames, 0, false},  // 99
    {nullptr, nullptr, 0, false},  // 100
    {"RQ_CLIENT_COUNT", ServeClientCount, 0, false},  // 101
    {"RQ_USER_PROCESS_COUNT", ServeUserProcessCount, 0, false},  // 102
    {"RQ_FIELD_SUM", ServeFieldStatistic, 1, false},  // 103
    {"RQ_FIELD_AVERAGE", ServeFieldStatistic, 2, false},  // 104
    {"RQ_FIELD_MIN", ServeFieldStatistic, 4, false},  // 105
    {"RQ_FIELD_MAX", ServeFieldStatistic, 3, false},  // 106
    {"RQ_DATABASE_FILE_GET", ServeDatabaseFileGet, 0, false},  // 107
    {"RQ_DATABASE_FILE_PUT", ServeDatabaseFilePut, 0, false},  // 108
    {"RQ_SEGMENT_READ", ServePackagePiece, 0, false},  // 109
    {"RQ_SEGMENT_WRITE", ServePackagePiece, 1, false},  // 110
    {"RQ_LOG_SELECT", ServeLogSelectGuarded, 0, false},  // 111
    {"RQ_BACKUP_START", ServeBackupStart, 1, false},  // 112
    {"RQ_BACKUP_START_ALT", ServeBackupStart, 0, false},  // 113
    {"RQ_SELECTION_RANGE_BITMAP", ServeSelectionRangeBitmap, 0, false},  // 114
    {"RQ_INDEX_BUILD_CANCEL", ServeIndexBuildCancel, 0, false},  // 115
    {"RQ_BACKUP_BLOCK", ServeBackupBlock, 0, false},  // 116
    {"RQ_STRUCTURE_STAMP", ServeStructureStamp, 0, true},  // 117
    {nullptr, nullptr, 0, false},  // 118
    {nullptr, nullptr, 0, false},  // 119
    {nullptr, nullptr, 0, false},  // 120
    {"RQ_STRUCTURE_FILE", ServeStructureFile, 0, true},  // 121
    {"RQ_RELATION_LOOKUP", ServeRelationLookup, 0, false},  // 122
    {"RQ_SELECTION_REDUCE", ServeSelectionReduce, 0, false},  // 123
    {"RQ_SELECT_BY_INDEX_RANGE", ServeSelectByIndexRange, 0, false},  // 124
    {"RQ_RECORD_LOCK_HOLDER", ServeRecordLockHolder, 0, false},  // 125
    {"RQ_SERVER_DATE", ServeServerDate, 0, false},  // 126
    {"RQ_SERVER_TIME", ServeServerTime, 0, false},  // 127
    {"RQ_AUTO_RELATIONS", ServeAutomaticRelations, 0, false},  // 128
    {"RQ_SELECTION_AS_LIST", ServeSelectionAsList, 0, false},  // 129
    {"RQ_TABLE_MASK_SET", ServeTableMaskSet, 0, false},  // 130
    {"RQ_SELECTION_ADD_RECORD", ServeSelectionAddRecord, 0, false},  // 131
    {"RQ_PACKAGE_GROUP_RELOAD", ServePackageGroupReload, 0, false},  // 132
    {"RQ_DATABASE_FILE_EXISTS", ServeDatabaseFileExists, 0, false},  // 133
    {"RQ_SEQUENCE_STATE", ServeSequenceState, 0, false},  // 134
    {"RQ_RECORD_LOCK", ServeRecordLock, 0, false},  // 135
    {"RQ_RECORD_LOCK_TO_READ", ServeRecordLockToRead, 0, false},  // 136
    {"RQ_RECORD_LOCK_TO_WRITE", ServeRecordLockToWrite, 0, false},  // 137
    {nullptr, nullptr, 0, false},  // 138
    {nullptr, nullptr, 0, false},  // 139
    {"RQ_REFUSED", ServeRefused, 0, false},  // 140
    {"RQ_CURRENT_RECORD_TEXTS", ServeCurrentRecordValues, 1, false},  // 141
    {"RQ_TRANSACTION_NEW_COUNT", ServeTransactionNewCount, 0, false},  // 142
    {"RQ_PLUGIN_FOLDER_LIST", ServePluginFolderList, 0, true},  // 143
    {"RQ_PLUGIN_FILE_GET", ServePluginFileGet, 0, true},  // 144
    {nullptr, nullptr, 0, false},  // 145
    {"RQ_PROCESS_START", StartServerProcess, 0, false},  // 146
    {"RQ_PROCESS_FIND", ServeProcessFind, 0, false},  // 147
    {"RQ_PROCESS_SET_VARIABLES", ServeProcessVariables, 0, false},  // 148
    {"RQ_PROCESS_GET_VARIABLES", ServeProcessVariables, 1, false},  // 149
    {"RQ_QUERY_LIMIT_SET", ServeQueryLimitSet, 0, false},  // 150
    {"RQ_QUERY_DESTINATION", SetQueryDestination, 0, false},  // 151
    {"RQ_SET_HAS_RECORD", ServeSetHasRecord, 0, false},  // 152
    {"RQ_SET_COUNT", ServeSetCount, 0, false},  // 153
    {"RQ_SET_FROM_SELECTION", ServeSetFromSelection, 0, false},  // 154
    {"RQ_SET_CREATE_EMPTY", ServeSetCreateEmpty, 0, false},  // 155
    {"RQ_SET_ADD_REMOVE", ServeSetAddRemove, 0, false},  // 156
    {"RQ_SET_STORE", ServeSetStore, 0, false},  // 157
    {"RQ_SET_GET", ServeSetGet, 0, false},  // 158
    {"RQ_SET_CLEAR", ServeSetClear, 0, false},  // 159
    {"RQ_SET_CURRENT", ServeSetCurrent, 0, false},  // 160
    {"RQ_SET_COMBINE", ServeSetCombine, 0, false},  // 161
    {"RQ_SET_COPY", ServeSetCopy, 0, false},  // 162
    {"RQ_BROADCAST_ITEMS", ServeBroadcastItems, 0, false},  // 163
    {"RQ_SET_LIST", ListNamedSets, 0, false},  // 164
    {"RQ_NAMED_SELECTION_LIST", ListNamedSets, 1, false},  // 165
    {"RQ_DISTINCT_VALUES_ARRAY", ServeDistinctValuesArray, 0, false},  // 166
    {"RQ_SET_TABLE", ServeSetTable, 0, false},  // 167
    {"RQ_RESOURCE_ID_BY_NAME", ServeResourceIdByName, 0, true},  // 168
    {"RQ_RESOURCE_NAME", ServeResourceName, 0, true},  // 169
    {"RQ_RESOURCE_SET_NAME", ServeResourceSetName, 0, true},  // 170
    {"RQ_RECORDS_TO_SELECTION", RecordsToSelection, 0, false},  // 171
    {"RQ_DATABASE_PARAMETER", ServeDatabaseParameter, 0, false},  // 172
    {"RQ_MESSAGE_REGISTER", RegisterMessageReceiver, 0, false},  // 173
    {"RQ_MESSAGE_UNREGISTER", ServeMessageUnregister, 0, false},  // 174
    {"RQ_MESSAGE_RECEIVERS", ServeMessageReceivers, 0, false},  // 175
    {"RQ_MESSAGE_POST", ServeMessagePost, 0, false},  // 176
    {"RQ_MESSAGE_RECEIVE", ReceiveClientMessage, 0, false},  // 177
    {nullptr, nullptr, 0, false},  // 178
    {"RQ_PASSWORD_MODULE_CALL", ServePasswordModuleCall, 0, false},  // 179
    {"RQ_PASSWORD_MODULE_IN_GROUP", ServePasswordModuleInGroup, 0, false},  // 180
    {"RQ_PASSWORD_MODULE_ENTRIES", ServePasswordModuleEntries, 0, false},  // 181
    {"RQ_PASSWORD_MODULE_PRIVILEGED", ServePasswordModulePrivileged, 0, false},  // 182
    {"RQ_NAMED_SELECTION_RECORDS", NamedSelectionRecords, 0, false},  // 183
    {"RQ_QUERY_BY_VALUE", QueryByValue, 0, false},  // 184
    {nullptr, nullptr, 0, false},  // 185
    {nullptr, nullptr, 0, false},  // 186
    {"RQ_INSTALLATION_OWNER", ServeInstallationOwner, 0, false},  // 187
    {nullptr, nullptr, 0, false},  // 188
    {"RQ_RECORDS_LOAD_PAGE_TRACKED", ServeRecordPage, 1, false},  // 189
    {"RQ_SEGMENT_FULL", ServeSegmentFull, 0, false},  // 190
    {nullptr, nullptr, 0, false},  // 191
    {"RQ_STRUCTURE_CODE_STATE", ServeStructureCodeState, 0, true},  // 192
    {"RQ_COMPILED_MODE", ServeCompiledMode, 0, true},  // 193
    {"RQ_PROCESS_SERIAL", ServeProcessSerial, 0, false},  // 194
    {"RQ_PING", ServePing, 0, false},  // 195
};

// The interval is tested only when a request arrives, so a snapshot covers more than
// kRequestSnapshotTicks, and much more after a quiet spell. Its figures are totals for that
// stretch, not rates.
void TakeStatistics() {
  RequestStatistics& s = requestStatistics;
  // Counted before the interval test, so the request that closes an interval belongs to it: if it
  // is the 41st since the last snapshot, the snapshot shows 41 and counting resumes from 0.
  ++s.requestCount;
  const uint32_t now = CurrentTicks();
  if (now - s.snapshotTick <= kRequestSnapshotTicks) return;
  // The copies must come before the counters are cleared; the other order would publish zeros. The
  // byte counters belong to netStatistics, so anything else that reads them also sees them restart
  // here.
  s.snapshot[0] = s.requestCount;
  s.snapshot[1] = int32_t(netStatistics.bytesRead);
  s.snapshot[2] = int32_t(netStatistics.bytesWritten);
  s.requestCount = 0;
  netStatistics.bytesRead = 0;
  netStatistics.bytesWritten = 0;
  // The next interval starts at the tick read above, not at the old start plus the limit, so quiet
  // time is not made up by a run of short snapshots.
  s.snapshotTick = now;
}

// A connection whose account was deleted since its login is told so at its
// next request, which is not carried out, and has no user from then on, as
// before a login.
bool AccountGoneSinceLogin() {
  RequestBlock& request = CurrentProcessContext->request;
  const LoginServices& s = InstalledLoginServices();
  // A userNumber of -1 means no login, so there is nothing to check, and 0 is exempt as well.
  // Without an installed accountLive service the question cannot be asked and the request goes on
  // as usual.
  if (request.userNumber == -1 || request.userNumber == 0 || !s.accountLive) return false;
  if (s.accountLive(request.userNumber)) return false;
  // With -1 stored, the next request falls under the before-login checks in RequestDispatch, and
  // this function returns false at its first test. A deleted user 57 thus gets kLoginUnknownUser
  // once and is then treated like a newcomer until another login sets the number.
  request.userNumber = -1;
  request.loggedIn = 0;
  // The user is recorded both in the request block and through this service, so both are given -1
  // to keep them in agreement. The service is optional.
  if (s.setProcessUser) s.setProcessUser(-1);
  return true;
}

}  // namespace

// Null is returned only for a code outside the table. A code inside it without a handler, such as
// 27, gives a row of nulls, so a caller has to test both the pointer and its handler.
const RequestEntry* RequestEntryOf(int16_t code) {
  // Negative codes must be turned away before the cast below, which would make a huge index of -1.
  if (code < 0 || code > kLastRequestCode) return nullptr;
  // Rows are found by position alone, so an unused code needs its blank row: dropping row 27 would
  // give code 28 the handler of 29 and shift each later code too. The array size comes from
  // kLastRequestCode, so too few rows still compile and leave the last ones null.
  return &kRequestTable[size_t(code)];
}

// Serves the request held in the process's request block and leaves the block idle again. The gate
// comes ahead of the changes to the block, so a process waiting there is not yet marked as in
// progress.
void RequestDispatch() {
  ProcessContext* self = CurrentProcessContext;
  // The process's own transaction was cancelled while it idled with the gate.
  const bool cancelled = TakeGateCancelNotice();
  // Another process's transaction holds the server; past the time limit the
  // request is answered busy rather than left waiting.
  const bool gateOpen = cancelled || WaitForTransactionGate();
  // Read again because other processes may have run during the wait at the gate. A cancelled
  // transaction skips that wait, since the condition above stops at its first operand.
  self = CurrentProcessContext;

  const int16_t code = self->request.requestCode;
  NoteRequestWork(code);
  self->request.requestInProgress = 1;
  // This and EngineError are globals, so an error left by an earlier request could otherwise pass
  // for one of this request. The reset stands before the branches, so it also covers requests that
  // reach no handler.
  requestSaveError = 0;
  EngineError = 0;
  // Unlike requestCode, this is not zeroed at the end, so the last code stays readable while the
  // process is idle.
  self->request.loggedRequestCode = code;

  // Counted before the request is judged, so busy, refused and unknown requests are in the figures
  // too.
  if (netMonitoring) TakeStatistics();

  const RequestEntry* entry = RequestEntryOf(code);
  // Without a login an unknown code counts as refused here; with one, the null entry is caught by
  // the later test. AccountGoneSinceLogin may still set userNumber to -1 after this is worked out,
  // but that case has its own branch.
  const bool refusedBeforeLogin =
      self->request.userNumber == -1 && (entry == nullptr || !entry->preLogin);
  // Polls are left out, so a client that does nothing but poll does not register as active.
  if (code != RQ_NOTIFICATIONS_POLL) requestActivity = 1;

  if (cancelled || !gateOpen) {
    // Busy takes precedence over the other answers. After a cancellation it is sent even if the
    // gate is open now, because the request would otherwise run outside the transaction the client
    // still believes it has. The account check is not reached, so a deleted account is noticed at
    // the first request that gets past the gate.
    ReplyToClient(nullptr, 0, kStatusTransactionBusy);
  } else if (AccountGoneSinceLogin()) {
    ReplyToClient(nullptr, 0, kLoginUnknownUser);
  } else if (self->request.userNumber == -1 && WithheldBeforeLogin(code)) {
    // No structure, user or file data for a connection without a login.
    ReplyToClient(nullptr, 0, kStatusNotLoggedIn);
  } else if (refusedBeforeLogin || entry == nullptr || entry->handler == nullptr) {
    // Three cases end here: a code outside the table, a blank row, and a row with preLogin false
    // while there is no login. Codes that WithheldBeforeLogin names were answered above with
    // kStatusNotLoggedIn, and that test ignores preLogin, so setting preLogin in a row is not
    // enough to open a withheld code.
    DispatchReplyNotServed();
  } else {
    // The argument lets one handler serve several codes: ServeFieldStatistic gets 1 for the sum, 2
    // for the average, 4 for the minimum and 3 for the maximum, which is not the order of the
    // codes. No reply is sent after this call, so the handler must send its own.
    entry->handler(entry->argument);
  }

  // Passes the same local copy of the code as the call before the work, and is reached from each
  // branch, whether or not a handler ran.
  NoteRequestWork(code);
  // A handler may yield, so the context is fetched again instead of trusting the pointer taken
  // before the call.
  self = CurrentProcessContext;
  self->request.requestInProgress = 0;
  // Code 0 is the blank first row of the table, so a block without a new request names no handler.
  self->request.requestCode = 0;
}
