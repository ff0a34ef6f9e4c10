// EXECUTE TEXT (a text run as a line of the language in the running
// method's table context) and START WEB SERVER (through the web server's
// hook; OK 0 where no web server is installed).
#pragma once

void RegisterTextExecutionCommands();
