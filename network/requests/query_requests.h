// Query, sort and array requests: the long operations a client has the
// server run on a table: a query by query lines, a multi-level sort of the
// selection, and the transfer of field values between the selection and
// arrays in a value stream.
//
// Contract: each handler reads the body of the current request and answers
// once. Queries and sorts report progress to a network client inside the
// reply (shell/progress): the client reads a plain reply, or a 4-byte reply
// (the maximum), progress records each answered with 2 bytes, and an end
// record; a query then sends its 8-byte answer raw. An API client gets a
// plain reply (the query: its 8 bytes as the reply). A body shorter than its
// layout answers kStatusBadBody and changes nothing; tables and fields are
// checked first (55564 bad table, 55565 bad field). 55560 refuses writing
// records during a backup outside a transaction.
#pragma once

#include <cstdint>

constexpr int32_t kQueryAnswerSize = 8;
constexpr int32_t kSelectionValuesMinBody = 20;
constexpr int32_t kValuesToRecordsMinBody = 8;
constexpr uint8_t kDescendingComparator = 5;

// Lets progress reports reach the client of the running request; the
// program installs it once at start.
void InstallRequestProgress();
// Starts the progress of a long request; true when the client hears of it
// through progress records. A stop answered to an earlier operation's end
// record is not one for this operation.
bool StartRequestProgress(uint8_t kind);

void ServeQueryItems(int32_t inSelection);  // 35 (0) and 97 (1)
void ServeSelectionSort(int32_t);           // 36
void ServeSelectionValues(int32_t);         // 91, network clients
void ServeValuesToRecords(int32_t);         // 92, network clients
