// Checking indexes against the records they describe.
//
// An index is sound when its tree walks soundly (index_tree.h TreeWalk) and
// holds exactly one entry per live record of its table, with the key that
// record holds now.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/records/verifier.h"
#include "platform/base/types.h"

// True when the index is sound. Shows the progress "Checking index". An
// index found unsound is marked damaged (one commit scope) and its rebuild
// queued; a damaged or missing index answers false.
bool CheckFieldIndex(int32_t index);

// The verifier's part, read-only: every index that is not marked damaged is
// checked as above, and every index page in use in the space map must be
// reached from the header table or a tree. Problems are appended.
void VerifyIndexes(std::vector<VerifyProblem>* problems);
