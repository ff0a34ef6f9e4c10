// The built-in TCP/IP network component of the server: its entry, and the
// server's share of a context (listeners, raw connections, discovery).
//
// Contract: TcpComponentEntry answers every selector of the network-component
// interface (network/component/net_component_block.h) in the block's result
// word. The client selectors, the context and the values shared between
// contexts are the client side's (network/tcpclient/tcp_client.h), which
// plug-ins carry on their own; this entry installs the server's parts there
// at c_Init and hands those selectors on. c_Init makes a context and reads
// "tcp.opt"; the context's token goes to +8 and every later call brings it
// back. TcpComponentEntry and TcpListenerPort are declared in
// network/network.h. The framed client/server protocol lives in
// network/tcpclient/tcp_link.h, raw connections in raw_connections.h.
// Discovery by broadcast lives in discovery.h; the selection dialog is
// server_select_dialog.h.
// Errors: -1 c_Init could not start, -10001 wrong state or no such handle,
// -10002 broken link or bind failure, -10021 no address, -10050 unknown
// option or no encryption.
#pragma once

#include <cstdint>

#include "network/component/net_component_block.h"
#include "network/tcpclient/tcp_client.h"
#include "network/tcpclient/tcp_socket.h"

// The host's bounds on links that carry no connection (see tcpShared).
void SetTcpEmptyLinkBounds(int32_t seconds, int32_t most, int32_t perAddress);
// Whether one more empty link from the address would pass a bound.
bool TcpEmptyLinksFull(const TcpComponentContext* context, uint32_t peerNetworkOrder);

// True when the ranges of 'ACPT' admit the peer (address in network order).
bool TcpAdmitted(const TcpComponentContext* c, uint32_t peerNetworkOrder);
// c_Listen with 667: 1 when an older link of the same peer took the new one
// over (its session token proven), else 0.
int32_t LinkTakeover(TcpComponentContext* context, NetComponentBlock* block);
