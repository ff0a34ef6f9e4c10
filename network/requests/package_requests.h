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

#include "network/network.h"
#include "platform/base/types.h"

constexpr int32_t kPackagePieceBlockSize = 18;
constexpr int32_t kPackagePieceHeadSize = 8;
constexpr int16_t kPackagePieceRead = -205;
constexpr int16_t kPackagePieceWrite = -206;
constexpr int16_t kPackagePieceRelease = -207;

// PluginRequestServices, installed by the plug-in host: network/network.h.
const PluginRequestServices& InstalledPluginRequestServices();

void ServePackageTable(int32_t argument);        // 60
void ServeCommandTable(int32_t argument);        // 61
void ServePackagePiece(int32_t argument);        // 109 (0), 110 (1)
void ServePackageGroupReload(int32_t argument);  // 132
