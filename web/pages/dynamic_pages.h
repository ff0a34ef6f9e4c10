// Puts the dynamic parts of the web server in place: method URLs and posted
// forms, CGI programs, and the web commands of the language.
#pragma once

void InstallDynamicPages();
