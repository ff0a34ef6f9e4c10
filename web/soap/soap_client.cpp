#include "web/soap/soap_client.h"

void RegisterSoapClientCommands() {}
