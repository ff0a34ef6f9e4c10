// The SSL language commands 688 to 691: key pairs, encryption and decryption
// of BLOBs, certificate requests. They reach the SSL library through the
// installed port (ssl_port.h).
//
// Each sets OK to 0 first and to 1 when it succeeds; a failure, and any
// command while the library is not loaded, raises error message 113, code 1.
// Their parameters are values: BLOBs are read from and stored into them.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "language/language.h"

constexpr int16_t kSslCommandErrorMessage = 113;
constexpr int16_t kSslCommandErrorCode = 1;

// Runs command 688 to 691 on the frame's parameters; false (nothing done)
// for another number.
bool RunSslCommand(CommandFrame* frame);

// The commands on a block, for the SSL service object's entries 11 to 14: a
// block without a frame is read as the parameters of a frame of its own.
void GenerateKeyPairOnBlock(CommandParameterBlock* params);
void EncryptBlobOnBlock(CommandParameterBlock* params);
void DecryptBlobOnBlock(CommandParameterBlock* params);
void CertificateRequestOnBlock(CommandParameterBlock* params);
