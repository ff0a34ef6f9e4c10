// The SOAP client of a process (commands 777 to 780 and 786): arguments
// added one by one, an RPC call (or raw XML) posted to a service over the
// program's HTTP client, the results read by name, faults and errors kept
// for GetInfo.
#pragma once

void RegisterSoapClientCommands();
// Drops every process's client (tests, and the program's end).
void ForgetSoapClients();
// Drops the running process's client as the process ends.
void ForgetCurrentSoapClient();
