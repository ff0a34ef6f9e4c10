// Fills the command library's shell and network services with the shell's
// and the network's own routines, its SSL port with the SSL library's, and
// joins the SSL service object's command entries and parameter reading to
// the command library. The server's main calls it before the
// command library registers its commands; test programs that run commands
// call it at their start too. It stands above every layer, as the main does.
#pragma once

void InstallCommandServices();
