// The demo database: a structure and data file made on first start when the
// program is given no structure. Two related tables (Customers, and Orders
// whose Customer field relates to Customers' Id), three project methods and
// a few records, the web server started with the database on port 8080, all
// from the model in demo_database.cpp, written by BuildDatabase.
//
// The files live in a folder of the caller's choice ("Demo.QZB", "Demo.QZD");
// an existing pair is left as it is. Nothing stays open afterwards.
//
// Errors: 0, or the first error of the engine or the parser (a method that
// does not parse is -1 here: the definition is ours and must be sound).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr char kDemoStructureName[] = "Demo.QZB";
constexpr char kDemoDataName[] = "Demo.QZD";
constexpr uint16_t kDemoWebPort = 8080;

// The structure's and data file's specifications in a folder (Windows path).
OSErr DemoDatabaseSpecs(const char* windowsFolder, FileSpec* structure, FileSpec* data);
// Makes the demo's two files in the folder unless the structure exists.
OSErr CreateDemoDatabase(const char* windowsFolder);
