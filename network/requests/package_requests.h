// The requests by which a client learns the server's packages and their
// commands and exchanges pieces of data with a package (60, 61, 109, 110,
// 132), and the client-fed backup (112, 113, 116, backup_requests.cpp).
//
// Contract: each handler works on CurrentProcessContext and answers once
// with ReplyToClient (little-endian). The packages and the backup run belong
// to the plug-in host, which stands above the network: it installs what the
// handlers call. Without it there is no package and no backup plug-in.
//
// 109 and 110 hand the package an 18-byte piece block: value a (32-bit),
// value b (16-bit), the data length (32-bit: the package's for 109, the
// body's less 8 for 110), the connection's client key and the process
// number. A package id that names no package calls nothing: 109 answers no
// data, 110 status 0. A body shorter than its layout answers kStatusBadBody.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kPackagePieceBlockSize = 18;
constexpr int32_t kPackagePieceHeadSize = 8;
constexpr int16_t kPackagePieceRead = -205;
constexpr int16_t kPackagePieceWrite = -206;
constexpr int16_t kPackagePieceRelease = -207;

struct PluginRequestServices {
  // 112 (type 1) and 113 (type 2): the status of the start.
  int32_t (*startClientBackup)(int32_t type);
  // 116: takes the block whatever it answers; the answer handle is the
  // caller's to free.
  int16_t (*feedClientBackup)(Handle block, Handle* answer, int16_t* answerStatus);
  void (*clientPackageTable)(std::vector<uint8_t>* reply);
  void (*commandTable)(std::vector<uint8_t>* reply);
  // False when no package has the id.
  bool (*packagePiece)(int16_t packageId, int16_t selector, uint8_t* block, intptr_t* result);
  void (*reloadPackageGroup)(int16_t packageId);
  // Whether a backup run exists (started, not yet ended), whoever started it.
  bool (*backupRunExists)();
};
void InstallPluginRequestServices(const PluginRequestServices* services);  // null: none
const PluginRequestServices& InstalledPluginRequestServices();

void ServePackageTable(int32_t argument);        // 60
void ServeCommandTable(int32_t argument);        // 61
void ServePackagePiece(int32_t argument);        // 109 (0), 110 (1)
void ServePackageGroupReload(int32_t argument);  // 132
