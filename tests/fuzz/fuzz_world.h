// What the engine's fuzz targets share: one sandbox for the process (the C:
// drive in a private folder), a fresh resource-file manager for every input,
// and the seed files, made once: a structure of two tables, and a data file
// holding records and indexes with commits left in its journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fs/file_locations.h"

struct FuzzSeeds {
  std::string structure;  // Seed.QZB
  std::string data;       // Seed.QZD, checkpointed
  std::string journal;    // Seed.QZD.QZW, with commits after the checkpoint
};

// The seeds (made at the first call, in the sandbox).
const FuzzSeeds& FuzzSeedFiles();
// "C:\<name>" in the sandbox.
FileSpec FuzzSpec(const char* name);
// Writes a file of the sandbox's C: drive.
void FuzzWriteFile(const char* name, const uint8_t* bytes, size_t size);
void FuzzWriteFile(const char* name, const std::string& bytes);
// Closes whatever an input left open and starts a fresh resource manager.
void FuzzReset();
