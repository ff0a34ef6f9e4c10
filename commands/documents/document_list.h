// The documents that the language's commands opened: one list of file
// numbers with the process that owns each. Only a listed number is a
// document: every command that takes a document reference treats any other
// number as unknown (-51), so no method reaches the server's own files (the
// data file, the structure, the log). A process's documents are closed when
// it ends, every document at quit.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr OSErr kUnknownDocument = -51;

// Lists a file number opened for the current process.
void ListDocument(int16_t file);
bool IsListedDocument(int16_t file);
// Closes a listed document and forgets it; -51 (nothing closed) for a
// number that is not listed. The close's own error otherwise.
OSErr CloseListedDocument(int16_t file);
// The owner's documents; process 0 stands for the server's own process.
void CloseDocumentsOfProcess(int16_t process);
void CloseAllDocuments();
int32_t ListedDocumentCount();

// Installs the closers that the end of a process and the quit call.
void InstallDocumentClosers();
