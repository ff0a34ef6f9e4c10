// Query and sort commands (SET QUERY DESTINATION, QUERY BY FORMULA, QUERY
// BY CRITERIA, QUERY BY INDEX, QUERY BY VALUE ARRAY, FIND IN INDEX, APPLY TO
// SELECTION, ORDER BY FIELDS, ORDER BY FORMULA, ORDER BY EDITOR, ORDER BY
// INDEX and the query editor of a web connection process).
#pragma once

void RegisterQueryCommands();
