// GET REGISTERED CLIENTS and EXECUTE ON CLIENT.
#pragma once

void RegisterClientCommands();
