// Trigger, title and database information commands (GET TRIGGER ENTRY, SET
// AUTOMATIC RELATIONS, SET QUERY LOCK WAIT, RELEASE RECORD LOCKS, the table
// and field titles, the database parameters, PACKAGE PRESENT, SEGMENT
// FAILED, CURRENT TABLE POINTER, MODULE RESOURCE ID).
#pragma once

void RegisterTriggerTitleCommands();
