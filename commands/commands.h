// The command library as the layers above it use it. A command routine of a
// layer above (the web's, the XML DOM's, the SOAP client's) is written
// against the command frame and the parameter API (command_frame.h and
// command_parameters.h, part of this interface) and put in the one command
// table; the plug-in call-back runs commands and shares the library's
// dialogs, pictures, file types, windows and block compressors; the program
// fills the services the library asks of the layers above. Code above the
// command library includes only this header (the program's composition,
// which installs the library, and the tests reach further).
#pragma once

#include <cstdint>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_frame.h"
#include "commands/dispatch/command_parameters.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"
#include "platform/tbx/window_records.h"

// ---- Commands of the layers above.

// Null removes the routine; numbers outside 1..804 are ignored. A number
// without a routine is "not available" (run-time error 67).
void SetCommandImplementation(int16_t number, CommandImplementation implementation);
// Writes bytes as the command's text result (a fixed-length string result
// keeps its declared maximum); nothing without a result.
void SetResultTextBytes(CommandFrame* frame, const void* bytes, int32_t length);
// The file a command names: a bare name in the database's document folder,
// or, for an empty name, the user's choice in the open or save dialog under
// `filter` (pairs of texts ending in an empty one). A file to be saved may
// not exist yet. On success `name` holds the file's name. `title` (when
// given) titles the dialog.
bool NamedOrChosenFileSpec(bool forSave, const char* filter, StringPtr name, FileSpec* spec,
                           const char* title = nullptr);

// Whether the running process serves a browser connection (its commands may
// name no file outside the database folder).
bool CommandInWebProcess();

// ---- Picture files (commands/pictures/picture_files.h).

constexpr int32_t kPictureFileHeaderBytes = 512;
constexpr int32_t kPictureHeadBytes = 10;  // size word and frame
// Pictures of files longer than this are refused (-108) before they are read.
constexpr int32_t kPictureFileLongest = 256 << 20;
// Data after the header too short for the picture's head.
constexpr OSErr kPictureFileTooShort = -39;
// Turns a picture's first five 16-bit words between the machine's order and
// a file's (the same swap either way); a shorter block is left alone.
void TurnPictureHead(uint8_t* picture, int32_t size);
// Reads count bytes at the file's mark as a picture with its head in the
// machine's order. 0 or less gives no picture and 0; fewer bytes than the
// head is refused (-39), as is more than the file holds after the mark,
// before anything is allocated; a failed read leaves no picture.
OSErr ReadPictureFileData(int16_t file, int32_t count, Handle* picture);
// Writes the picture's size bytes at the mark, its head big-endian.
OSErr WritePictureBody(int16_t file, const uint8_t* picture, int32_t size);
// 512 zero bytes, then the picture as WritePictureBody writes it.
OSErr WritePictureFileData(int16_t file, const uint8_t* picture, int32_t size);

// ---- Running commands.

// The one entry of every built-in command. The caller sets
// CurrentCommandNumber (negative: run without the yield at the end) and
// CurrentCommandResult, then calls with the parameter list (an array of
// count addresses; null with count 0 for none). Count -1 runs nothing.
void DispatchCommand(void** parameters, int16_t count);
// The command library's cells of the running process (its ProcessContext's;
// one block of the library's own while no process context is current).
struct CommandProcessBlock;
CommandProcessBlock* CurrentCommandBlock();
// At start-up and at the close of the database: the next showing of the busy
// cursor loads it again.
void RequestBusyCursorLoad();

// ---- Services of the layers above, installed by the program (each table is
// copied; null restores none).

// Import and export. Without them every import and export answers OK 0.
struct ImportExportService {
  // documentName: a PString; kind: 0 text, 2 DIF, 3 SYLK.
  void (*importFromCommand)(ConstStringPtr documentName, int16_t table, uint8_t kind);
  void (*exportFromCommand)(ConstStringPtr documentName, int16_t table, uint8_t kind);
  // Commands 665 and 666: settings is the BLOB parameter's handle (null when
  // it gave none); true when the command ran to its end.
  uint8_t (*importData)(ConstStringPtr documentName, Handle settings, uint8_t interactive);
  uint8_t (*exportData)(ConstStringPtr documentName, Handle settings, uint8_t interactive);
};
void InstallImportExportService(const ImportExportService* service);

// The picture encoders (import and export's GIF encoder, the debugger's WBMP
// one): each answers a new handle of data, or null. Null entries give no data.
struct PictureEncoders {
  Handle (*pictureToGif)(Handle picture);
  Handle (*pictureToWbmp)(Handle picture);
};
void InstallPictureEncoders(const PictureEncoders* encoders);
// The WBMP encoder alone, kept whatever table is installed before or after
// (the table's own WBMP entry, when it has one, goes first).
void InstallPictureWbmpEncoder(Handle (*encoder)(Handle picture));

// Who starts the process of a new-process command: the user-process entry of
// the import/export support layer, which every user process shares. It
// answers the process number (0 none) and takes the parameter block
// (*parameters becomes null) once the process started; its user-entered flag
// tells apart "no process" from "started and ended". Null: the language's
// own method entry.
using ProcessStarter = int16_t (*)(int16_t methodNumber, Handle* parameters, int16_t count, ConstStringPtr name,
                                   int32_t stackSize, bool* entered);
void InstallProcessStarter(ProcessStarter starter);

// The plug-in host's package window list. Until it is installed no key names
// a window and no window is a package window.
struct PackageWindowKeys {
  // The window registered under the key; null when no entry has it.
  WindowPtr (*windowOfKey)(int32_t key);
  bool (*isPackageWindow)(WindowPtr window);
};
void InstallPackageWindowKeys(const PackageWindowKeys* keys);

// ---- What the plug-in call-back shares with the commands.

// The request box: the first 80 characters of the message; answer holds the
// default answer on entry and the answer (at most 80 characters) on return,
// when accepted; only titles that are not empty (null: none) replace the
// buttons'. True when accepted.
bool RequestDialog(ConstStringPtr message, StringPtr answer, ConstStringPtr acceptTitle,
                   ConstStringPtr cancelTitle);
// The installed GIF encoder: a new handle the caller owns, or null when no
// encoder is installed or the encoding failed.
Handle EncodePictureAsGif(Handle picture);
// Each 40-byte 'ExtW' record of the current resource file into the file-type
// table, last resource first (a plug-in's file as it is loaded).
void AddFileTypesOfCurrentFile();
// The window a window reference names: a live window's token, else a
// package window's key; null for 0, -1, a stale token and an unknown key.
WindowPtr WindowOfReference(int32_t reference);
// Hands a window to the shell's window list with its entry kind (nothing
// while the shell's services are not installed).
void RegisterShellWindow(WindowRecord* window, int32_t kind);

// The two block compressors: LZRW3-A (2-byte copy items over a 4096-entry
// hash table) and -lh5- (LZSS over an 8192-byte window with static Huffman
// blocks). The packed data carries no plain size: the caller keeps both
// sizes. Expanders trust nothing in the packed data; damaged data answers
// kPackedDataDamaged and may leave part-written bytes in the destination,
// never bytes outside it.
constexpr int32_t kPackedDataDamaged = -1;
constexpr int32_t kCompressorMemoryShort = -108;
// Room an LZRW3-A destination needs beyond the source size.
constexpr int32_t kLzrw3aDestinationSlack = 32;
// LZRW3-A: the destination must hold sourceSize + 32 bytes. Answers the
// packed size; data that does not shrink gives the copy-flag form
// (sourceSize + 4). kCompressorMemoryShort when the hash table cannot be had.
int32_t Lzrw3aCompressBlock(const uint8_t* source, uint8_t* destination, int32_t sourceSize);
// Answers the plain size produced (at most destinationSize), or
// kPackedDataDamaged, or kCompressorMemoryShort.
int32_t Lzrw3aExpandBlock(const uint8_t* packed, uint8_t* destination, int32_t packedSize,
                          int32_t destinationSize);
// -lh5-: stops and answers 0 when the output would pass destinationSize;
// else the packed size, or kCompressorMemoryShort.
int32_t LzhCompressBlock(const uint8_t* source, uint8_t* destination, int32_t sourceSize,
                         int32_t destinationSize);
// Produces exactly plainSize bytes: answers plainSize, kPackedDataDamaged
// (also when the stream ends before plainSize bytes were decoded) or
// kCompressorMemoryShort.
int32_t LzhExpandBlock(const uint8_t* packed, uint8_t* destination, int32_t plainSize,
                       int32_t packedSize);
