/*
 * Builds address records, turns them into socket addresses and compares them, passing ports and
 * addresses through without any change of byte order.
 */
#include "network/tcpclient/net_address_record.h"

NetAddressRecord MakeNetAddressRecord(uint32_t address, uint16_t port) {
  NetAddressRecord r = {};
  r.family = ws::kAfInet;
  r.port = port;
  r.address = address;
  r.protocol = ws::kIpProtoTcp;
  r.portAgain = port;
  return r;
}

ws::sockaddr_in SocketAddressOf(const NetAddressRecord& record) {
  ws::sockaddr_in a = {};
  a.sin_family = record.family;
  a.sin_port = record.port;
  a.sin_addr.s_addr = record.address;
  return a;
}

// The protocol isn't compared, so two records that differ only there count as the same.
bool SameNetAddress(const NetAddressRecord& a, const NetAddressRecord& b) {
  return a.family == b.family && a.port == b.port && a.address == b.address;
}
