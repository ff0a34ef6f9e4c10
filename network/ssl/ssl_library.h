// The binding of the SSL library QZSLI: its module and its twelve entry
// points, bound by name in their order.
//
// Contract: BindSslLibrary loads the module and binds every name; when one is
// missing it frees the module again and binds nothing. `loaded` is set by
// LoadSslLibrary once the service object exists; UnbindSslLibrary frees the
// module and clears everything.
#pragma once

#include "network/ssl/ssl_objects.h"
#include "platform/mod/modules.h"

struct SslLibrary {
  bool loaded;
  win::HMODULE module;
  SLInitializeProc initialize;
  SLReleaseProc release;
  SLCTRSAKeyProc ctRsaKey;
  SLDTRSAKeyProc dtRsaKey;
  SLCTx509CSRProc ctRequest;
  SLDTx509CSRProc dtRequest;
  SLCTDigestProc ctDigest;
  SLDTDigestProc dtDigest;
  SLCTSSLSocketProc ctSocket;
  SLDTSSLSocketProc dtSocket;
  SLCTx509Proc ctCertificate;
  SLDTx509Proc dtCertificate;
};

bool BindSslLibrary(SslLibrary* library, const char* windowsPath);
void UnbindSslLibrary(SslLibrary* library);
// The program's binding (the one LoadSslLibrary fills).
SslLibrary& LoadedSslLibrary();
