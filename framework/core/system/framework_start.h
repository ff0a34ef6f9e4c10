// The framework's start and stop: its global services, made once in an order
// that respects their dependencies and released in the reverse.
//
// InitFramework makes, in this order: the block pool and the memory manager
// (from the general heap, since framework objects need the pool), the text
// converter, the host bridge holding the host's entry function, the system
// object with its type map, the view layer's cursor holder and service, the
// clipboard registry (with 'TEXT' and 'PICT' registered), then the view
// layer's remaining services. EndFramework, only when the pool exists,
// stops the view layer's services, deletes the others in the reverse order
// and returns every segment of the pool to the system: objects still alive
// then lose their memory. No framework object may be made before InitFramework
// or used after EndFramework; globals read null outside that span.
//
// A service that cannot be made (memory out) leaves its global null; nothing
// raises. The host is called during the start (the bridge reads the host's
// information), so the entry function must be ready to answer.
#pragma once

#include "framework/core/host/entry_param_block.h"

void InitFramework(HostEntryProc entry);
void EndFramework();

// The services between the memory manager and the process-wide hooks (the
// window procedure, the rich-text library, the picture support), which a
// plug-in's framework start shares with the server's: from the text
// converter to the controls' service, and their stop in the reverse order.
void StartFrameworkServices(HostEntryProc entry);
void StopFrameworkServices();
