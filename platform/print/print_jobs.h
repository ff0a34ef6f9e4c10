// Print jobs on a printer context (winspool.h): StartDocA opens the job's
// file, each StartPage/EndPage pair records one page and writes it through
// cairo's PDF or PostScript surface, EndDoc finishes the file. The file is
// DOCINFO's output name (a Windows path), else "spool\<job>.pdf" (".ps" for a
// PostScript printer) in the Windows folder, job being the job's number.
//
// Results as Windows gives them: StartDocA the job number (> 0) or
// SP_ERROR; the others a positive number or SP_ERROR. A context deleted in a
// job ends the job, keeping the pages written so far.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

namespace win {

constexpr int32_t SP_ERROR = -1;

struct DOCINFOA {
  int32_t cbSize;
  const char* lpszDocName;
  const char* lpszOutput;
  const char* lpszDatatype;
  uint32_t fwType;
};

int32_t StartDocA(HDC dc, const DOCINFOA* info);
int32_t StartPage(HDC dc);
int32_t EndPage(HDC dc);
int32_t EndDoc(HDC dc);
int32_t AbortDoc(HDC dc);

}  // namespace win

namespace print {

// The POSIX path of the file of the last job started (for tests and logs).
std::string LastJobFile();
// How the last page ended: true as vectors, false as its image.
bool LastPageWasVector();

}  // namespace print
