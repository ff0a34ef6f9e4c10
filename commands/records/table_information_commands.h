// Table, record and structure information commands (END SELECTION, RECORDS
// IN SELECTION, RECORD NUMBER, SEQUENCE NUMBER, TABLE, FIELD, TABLE NAME,
// GET FIELD PROPERTIES and their neighbours).
#pragma once

void RegisterTableInformationCommands();
